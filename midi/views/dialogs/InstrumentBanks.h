#pragma once
// The rules of the INSTRUMENT SETTINGS dialog over its copies of the output
// slots' records: the naming a port's bank shows, and where OK stores it
// (one bank, made when missing, or every existing bank of a port).

#include <cstdint>
#include <optional>
#include <vector>

#include "midi/sequencer/InstrumentNames.h"

namespace lyr {

inline constexpr int kAllBanks = -1;
inline constexpr int kHighestBank = 16383;
inline constexpr int kFirstDrumSystem = 6;

struct BankNaming {
    int instrumentSystem = 0;  // 0 to 5
    int drumSystem = kGeneralMidiDrumSet;  // 6 to 11
    std::uint16_t drumChannels = 0;  // bit k: channel k + 1 plays drums
};

// The naming of the port's bank (all banks: the default entry); nothing
// when the port is no slot or the bank lies beyond its table, so that the
// controls keep what they show.
std::optional<BankNaming> ShownBank(const std::vector<CMidiOutDeviceSettings>& slots, int port, int bank);
// Stores the naming into the port's bank, the table growing to hold it, or
// with kAllBanks into every existing bank; a port that is no slot is left.
void StoreBank(std::vector<CMidiOutDeviceSettings>& slots, int port, int bank, const BankNaming& naming);
// The bank a typed text names (digits only), at most kHighestBank.
int BankOfText(unsigned value);

}  // namespace lyr
