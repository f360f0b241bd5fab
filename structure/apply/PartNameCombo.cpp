/*
 * Builds display text from copies of the part and instrument tables: the list of names to choose
 * from, and tab-separated rows for the dialogs' lists. Part names and abbreviations are resolved
 * against the instrument table each time, so the texts follow whatever the copies hold at the
 * call. The longer row extends the shorter one with a column per voice and two staff measures. The
 * case-blind comparison that finds repeated parts also serves the lookup of an item by its text.
 */
#include "structure/apply/PartNameCombo.h"

#include <algorithm>
#include <cctype>
#include <ranges>

#include "model/score/ProgramNames.h"
#include "model/score/VoiceTable.h"
#include "model/setup/PartNameStrings.h"
#include "store/parts/PartTableForms.h"
#include "store/parts/VoiceLayout.h"

namespace lyr {

namespace {

// Texts of different length never match. The bytes are taken as unsigned because tolower is
// undefined for negative values other than EOF.
bool SameLetters(std::string_view left, std::string_view right) {
    return std::ranges::equal(left, right, [](unsigned char a, unsigned char b) {
        return std::tolower(a) == std::tolower(b);
    });
}

bool SameTemplates(const CStaffTable& staves, int left, int right) {
    for (int voice = 0; voice < layout::kVoicesPerPart; ++voice) {
        if (staves.Instrument(left, voice) != staves.Instrument(right, voice)) return false;
    }
    return true;
}

}  // namespace

// Two parts named "Violin" and "violin" give one item if their four templates agree, two if any
// differs. Template names are added without a check for repeats, so a template can appear beside a
// part of the same name.
std::vector<std::string> FillPartNameCombo(std::span<std::uint8_t> partTable, const CInstrumentTable& instruments) {
    std::vector<std::string> items{std::string(kAddNewPartItem)};
    const CVoiceTable parts(partTable);
    const CStaffTable staves = parts.Staves();
    std::vector<std::string> names;
    for (int part = 0; part < parts.Count(); ++part) {
        // Repeated names are kept here too, so that an index into names stays a part number.
        names.push_back(PartNameToCString(partTable, part, instruments));
        const bool repeated = std::ranges::any_of(std::views::iota(0, part), [&](int earlier) {
            return SameLetters(names[static_cast<std::size_t>(earlier)], names.back()) &&
                   SameTemplates(staves, earlier, part);
        });
        if (!repeated) items.push_back(names.back());
    }
    for (int index = 0; index < instruments.Count(); ++index) items.emplace_back(instruments.Name(index));
    return items;
}

// The first match wins, so where a part and a template share a name the index is the part's.
int FindPartNameItem(const std::vector<std::string>& items, std::string_view text) {
    const auto found = std::ranges::find_if(items, [&](const std::string& item) { return SameLetters(item, text); });
    return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

std::string RelinkRowText(std::span<std::uint8_t> partTable, const CInstrumentTable& instruments, int part) {
    return PartNameToCString(partTable, part, instruments) + '\t' + PartAbbrevToCString(partTable, part, instruments);
}

std::string VoiceProgramText(std::span<std::uint8_t> partTable, const CInstrumentTable& instruments, int part,
                             int voice, bool hasNotes) {
    std::string text;
    if (!hasNotes) return text;
    const int program = EmfPartProgramOf(part, voice, instruments.Bytes(), partTable);
    if (EmfIsDrumVoiceOf(part, voice, partTable) != 0) return GetDrumDisplayName(text, program, kGeneralMidiDrums);
    return GetProgramDisplayName(text, program, kGeneralMidiNaming);
}

std::string SystemManagerRowText(std::span<std::uint8_t> partTable, const CInstrumentTable& instruments, int part,
                                 const CStaffTable& rowsTable, const CStaffTypeTable& staffTypes,
                                 const std::array<bool, 4>& voicesWithNotes) {
    std::string text = '\t' + RelinkRowText(partTable, instruments, part);
    for (int voice = 0; voice < layout::kVoicesPerPart; ++voice) {
        // The tab is added even when the voice's text is empty, which keeps the later columns in
        // place.
        text += '\t';
        text += VoiceProgramText(partTable, instruments, part, voice, voicesWithNotes[static_cast<std::size_t>(voice)]);
    }
    text += '\t' + std::to_string(staffTypes.Size(rowsTable.StaffType(part)));
    text += '\t' + std::to_string(rowsTable.Distance(part));
    return text;
}

}  // namespace lyr
