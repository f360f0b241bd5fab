// The built-in name strings by id, from the lists in resources/midi.

#include <array>

#include "midi/sequencer/InstrumentNames.h"
#include "midi/sequencer/InstrumentNameLists.inc"

namespace lyr {
namespace {

// Indexed by row, so the order must match the rows of the naming-system table.
constexpr std::array<const char*, kNamingSystemRows> kRowNames = {
    "General Midi",       "MT32",            "Roland GS",       "Yamaha XG", "Numeric", "Custom",
    "No Drums",           "General Midi Drums", "Roland GS Drums", "Yamaha XG Drums", "Numeric", "Custom"};

// An id outside the list gives an empty view: 22305 with first 22301 reads entry 4.
template <std::size_t N>
std::string_view FromList(const char* const (&list)[N], int id, int first) {
    const int index = id - first;
    return index >= 0 && index < static_cast<int>(N) ? std::string_view(list[index]) : std::string_view();
}

}  // namespace

// The bases are tested from the highest down, so each list needs only its lower bound here: 22130
// is below 22301 but not below 22129, and reads MT-32 entry 1.
std::string_view NameString(int id) {
    if (id >= kNamingSystemNameId && id < kNamingSystemNameId + kNamingSystemRows) return kRowNames[static_cast<std::size_t>(id - kNamingSystemNameId)];
    if (id >= kDrumNameId) return FromList(k_general_midi_drums, id, kDrumNameId);
    if (id >= kMt32NameId) return FromList(k_mt32_programs, id, kMt32NameId);
    return FromList(k_general_midi_programs, id, kGeneralMidiNameId);
}

}  // namespace lyr
