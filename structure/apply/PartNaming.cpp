/*
 * Turns the text of a name or abbreviation cell into changes in copies of the part and instrument
 * tables. A committed name is trimmed, then looked up in the offered list: a match is resolved
 * again against the tables, parts before templates, and anything else becomes the part's own name.
 * Both lookups build their names in table order and share the combo's case-blind search, so the
 * index found is directly a part or template number.
 */
#include "structure/apply/PartNaming.h"

#include <algorithm>
#include <cctype>

#include "model/score/InstrumentTable.h"
#include "model/score/VoiceTable.h"
#include "model/setup/PartNameStrings.h"
#include "store/parts/PartNames.h"
#include "store/parts/PartTableForms.h"
#include "store/parts/VoiceLayout.h"
#include "structure/apply/PartNameCombo.h"

namespace lyr {

namespace {

// The cut length is one below the limit to leave room for the full stop: a 16-character name
// becomes 14 characters and ".", 15 in all.
constexpr std::size_t kAbbreviationLimit = 15;
constexpr std::size_t kCutAbbreviation = 14;
constexpr std::size_t kShortAbbreviation = 3;

bool InTable(std::span<std::uint8_t> partTable, int part) { return part >= 0 && part < CVoiceTable(partTable).Count(); }

bool Blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Part `to`'s voices choose their programs as part `from`'s do.
void CopyVoicePrograms(const CVoiceTable& parts, int from, int to) {
    const auto source = parts.MidiRecord(from);
    const auto target = parts.MidiRecord(to);
    for (int voice = 0; voice < layout::kVoicesPerPart; ++voice) {
        const std::size_t at = static_cast<std::size_t>(voice) * layout::voiceentry::kSize;
        // The flag and the program number travel together, since the number alone does not tell
        // whether the voice follows its template. The other bytes of each voice entry stay as the
        // target had them.
        target[at + layout::voiceentry::kProgramFromInstrument] = source[at + layout::voiceentry::kProgramFromInstrument];
        target[at + layout::voiceentry::kProgram] = source[at + layout::voiceentry::kProgram];
    }
}

// Every part is listed, repeated names included, so the position found is the part number. Of
// several parts with one name the lowest is taken.
int FindPart(std::span<std::uint8_t> partTable, const CInstrumentTable& instruments, std::string_view name) {
    std::vector<std::string> names;
    for (int part = 0; part < CVoiceTable(partTable).Count(); ++part)
        names.push_back(PartNameToCString(partTable, part, instruments));
    return FindPartNameItem(names, name);
}

int FindTemplate(const CInstrumentTable& instruments, std::string_view name) {
    std::vector<std::string> names;
    for (int index = 0; index < instruments.Count(); ++index) names.emplace_back(instruments.Name(index));
    return FindPartNameItem(names, name);
}

}  // namespace

std::string TrimmedCellText(std::string_view text) {
    const auto first = std::ranges::find_if_not(text, Blank);
    // base() turns the reverse position into the end just past the last nonblank. For " Va " the
    // range is 1 to 3. For a text of blanks only, first is the end and last the beginning, so the
    // result is empty.
    const auto last = std::find_if_not(text.rbegin(), text.rend(), Blank).base();
    return first < last ? std::string(first, last) : std::string();
}

std::string AbbreviationOfName(std::string_view name) {
    if (name.size() <= kAbbreviationLimit) return std::string(name);
    return std::string(name.substr(0, kCutAbbreviation)) + ".";
}

// Parts are tried before templates, so a name held by both copies the part, with its own voice
// choices, rather than resetting the voices to the template.
int AssignPartByName(std::span<std::uint8_t> partTable, std::span<std::uint8_t> instrumentBytes, int part,
                     std::string_view name) {
    const CVoiceTable parts(partTable);
    const CInstrumentTable instruments(instrumentBytes);
    if (!InTable(partTable, part)) return 0;
    const CStaffTable staves = parts.Staves();
    const int other = FindPart(partTable, instruments, name);
    if (other >= 0) {
        // The search found the part itself, so there is nothing to copy.
        if (other == part) return 1;
        // Both texts are taken as separate strings before the call below writes into the same part
        // table.
        const std::string otherName = PartNameToCString(partTable, other, instruments);
        const std::string otherAbbreviation = PartAbbrevToCString(partTable, other, instruments);
        EmfSetPartNameOf(partTable, instrumentBytes, part, otherName.c_str(), otherAbbreviation.c_str());
        const auto from = staves.EntryBytes(other);
        const auto to = staves.EntryBytes(part);
        std::copy_n(from.begin() + layout::stafftable::kInstruments, layout::kVoicesPerPart,
                    to.begin() + layout::stafftable::kInstruments);
        CopyVoicePrograms(parts, other, part);
        return 1;
    }
    const int index = FindTemplate(instruments, name);
    if (index >= 0) {
        EmfSetPartInstrumentOf(partTable, instrumentBytes, part, index);
        staves.SetInstruments(part, index);
        for (int voice = 0; voice < layout::kVoicesPerPart; ++voice) EmfUseInstrumentDefaultsOf(part, voice, partTable);
        return 1;
    }
    // Neither a part nor a template has this name, so "Kazoo" only sets the abbreviation "Kaz".
    // The null argument stands for no new name.
    const std::string shortened(name.substr(0, std::min(name.size(), kShortAbbreviation)));
    return EmfSetPartNameOf(partTable, instrumentBytes, part, nullptr, shortened.c_str());
}

// The items only decide which way the text goes. AssignPartByName searches the tables afresh, so
// an item's index is never used as a part number.
int CommitPartName(std::span<std::uint8_t> partTable, std::span<std::uint8_t> instruments, int part,
                   std::string_view text, const std::vector<std::string>& items) {
    if (!InTable(partTable, part)) return 0;
    const std::string name = TrimmedCellText(text);
    if (FindPartNameItem(items, name) >= 0) return AssignPartByName(partTable, instruments, part, name);
    return EmfSetPartNameOf(partTable, instruments, part, name.c_str(), AbbreviationOfName(name).c_str());
}

int CommitPartAbbreviation(std::span<std::uint8_t> partTable, std::span<std::uint8_t> instruments, int part,
                           std::string_view text) {
    if (!InTable(partTable, part)) return 0;
    // An emptied cell is passed on as an empty abbreviation, not as null.
    return EmfSetPartNameOf(partTable, instruments, part, nullptr, TrimmedCellText(text).c_str());
}

}  // namespace lyr
