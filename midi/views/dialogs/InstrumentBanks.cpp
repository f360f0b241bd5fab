/*
 * Looks up and changes the naming held in a port's bank table, working on a vector of slots that
 * the caller owns. Both entry points first test the port against the vector, so a port number that
 * is no slot has no effect.
 */
#include "midi/views/dialogs/InstrumentBanks.h"

#include <algorithm>

namespace lyr {
namespace {

bool IsSlot(const std::vector<CMidiOutDeviceSettings>& slots, int port) {
    return port >= 0 && static_cast<std::size_t>(port) < slots.size();
}

void Put(MidiBankEntry& entry, const BankNaming& naming) {
    entry.namingSystem = naming.instrumentSystem;
    entry.drumSet = naming.drumSystem;
    entry.drumChannels = naming.drumChannels;
}

}  // namespace

std::optional<BankNaming> ShownBank(const std::vector<CMidiOutDeviceSettings>& slots, int port, int bank) {
    if (!IsSlot(slots, port)) return std::nullopt;
    const CMidiOutDeviceSettings& slot = slots[static_cast<std::size_t>(port)];
    if (bank >= slot.EntryCount()) return std::nullopt;
    // kAllBanks is -1, so it passes the test above and is raised to entry 0.
    const MidiBankEntry& entry = slot.Entry(std::max(bank, 0));
    return BankNaming{entry.namingSystem, entry.drumSet, entry.drumChannels};
}

void StoreBank(std::vector<CMidiOutDeviceSettings>& slots, int port, int bank, const BankNaming& naming) {
    if (!IsSlot(slots, port)) return;
    CMidiOutDeviceSettings& slot = slots[static_cast<std::size_t>(port)];
    if (bank == kAllBanks) {
        for (int n = 0; n < slot.EntryCount(); ++n) Put(slot.Entry(n), naming);
        return;
    }
    if (bank < 0 || bank > kHighestBank) return;
    while (slot.EntryCount() <= bank) slot.AddEntry(MidiBankEntry{});
    // Storing bank 3 in a table of one entry appends entries 1 to 3; 1 and 2 keep default values
    // and only 3 gets the naming.
    Put(slot.Entry(bank), naming);
}

// The limit is applied while the value is still unsigned, so a huge number cannot turn negative in
// the cast: 20000 gives 16383.
int BankOfText(unsigned value) { return static_cast<int>(std::min<unsigned>(value, kHighestBank)); }

}  // namespace lyr
