/*
 * Holds the names of both tabs in one array, apart from the sequencer's tables until Store writes
 * them back. Load and TakeFrom read through the same lookup and differ only in the naming system
 * they ask for.
 */
#include "midi/views/dialogs/CustomNameSheet.h"

#include <algorithm>

#include "midi/sequencer/InstrumentNames.h"

namespace lyr {
namespace {

// Both arrays are indexed by 0 for instruments and 1 for drums; a tab's sources have consecutive
// system numbers from the first one on.
constexpr int kSourceCount[2] = {5, 4};
constexpr int kFirstSource[2] = {kGeneralMidiSystem, kGeneralMidiDrumSet};

std::string NameIn(int tab, int line, int row) {
    std::string text;
    if (tab == CustomNameSheet::kDrums) {
        GetDrumNameText(line, text, kCustomNameSize, row);
    } else {
        GetInstrumentNameText(line, text, kCustomNameSize, row);
    }
    return text;
}

std::size_t Index(int tab, int line) {
    return static_cast<std::size_t>((tab == CustomNameSheet::kDrums ? CustomNameSheet::kLines : 0) + line);
}

}  // namespace

void CustomNameSheet::Load() {
    for (int line = 0; line < kLines; ++line) {
        m_names[Index(kInstruments, line)] = NameIn(kInstruments, line, kCustomInstrumentSystem);
        m_names[Index(kDrums, line)] = NameIn(kDrums, line, kCustomDrumSet);
    }
}

void CustomNameSheet::Store() const {
    for (int line = 0; line < kLines; ++line) {
        SetCustomInstrumentName(line, m_names[Index(kInstruments, line)]);
        SetCustomDrumName(line, m_names[Index(kDrums, line)]);
    }
    // Drum names typed outside the named keys are shown too.
    SetCustomDrumRange();
}

const std::string& CustomNameSheet::Name(int tab, int line) const {
    static const std::string none;
    return line >= 0 && line < kLines ? m_names[Index(tab, line)] : none;
}

void CustomNameSheet::SetName(int tab, int line, std::string_view name) {
    if (line < 0 || line >= kLines) return;
    // The limit counts bytes and can fall inside a UTF-8 character: with a limit of 63 and a
    // two-byte character at offsets 62 and 63, the loop below backs up to 62.
    std::size_t length = std::min<std::size_t>(name.size(), kCustomNameSize - 1);
    // A character cut in two is left out whole.
    while (length < name.size() && length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
    m_names[Index(tab, line)] = std::string(name.substr(0, length));
}

void CustomNameSheet::ClearAll(int tab) {
    for (int line = 0; line < kLines; ++line) m_names[Index(tab, line)].clear();
}

void CustomNameSheet::TakeFrom(int tab, int source) {
    const int which = tab == kDrums ? 1 : 0;
    // An index outside the tab's sources, such as the -1 of an empty combo box, leaves the names
    // as they are.
    if (source < 0 || source >= kSourceCount[which]) return;
    for (int line = 0; line < kLines; ++line) m_names[Index(tab, line)] = NameIn(tab, line, kFirstSource[which] + source);
}

std::vector<std::string> CustomNameSheet::Sources(int tab) {
    const int which = tab == kDrums ? 1 : 0;
    std::vector<std::string> names;
    for (int n = 0; n < kSourceCount[which]; ++n) {
        std::string name;
        GetNamingSystemName(name, kCustomNameSize, kFirstSource[which] + n);
        names.push_back(name);
    }
    return names;
}

}  // namespace lyr
