/*
 * Resolves which text fields stand for a part and switches a part between its own text and an
 * instrument's. The instrument index in the part entry decides: partentry::kOwnName selects the
 * fields inside the entry, another value is looked up in the instrument table. The row forms find
 * both tables and pass them to the "Of" forms, which do the work in place on the block bytes.
 * Index wrapping is a separate pass that goes from the score parts down through pages to systems,
 * since staff tables at both levels hold instrument indices.
 */
#include "store/parts/PartNames.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "store/blocks/BlockFields.h"
#include "store/cursor/CursorRow.h"
#include "store/parts/PartTables.h"
#include "store/parts/VoiceLayout.h"

namespace lyr {

using namespace layout;
using parts::Bytes;

namespace {

// The view borrows the field's bytes. The search is bounded by the field, so text that fills it
// without a terminating zero is taken whole.
std::string_view FieldText(Bytes field) {
    const auto* chars = reinterpret_cast<const char*>(field.data());
    const void* end = std::memchr(chars, 0, field.size());
    return {chars, end ? static_cast<std::size_t>(static_cast<const char*>(end) - chars) : field.size()};
}

Bytes OwnName(Bytes entry) { return entry.subspan(partentry::kName, partentry::kNameSize); }
Bytes OwnAbbreviation(Bytes entry) { return entry.subspan(partentry::kAbbreviation, partentry::kAbbreviationSize); }

// The voice instrument bytes of a staff table.
bool WrapStaffTable(Bytes table, int count) {
    // Covers the full table, not just the staves in use. The count must be above zero, because it
    // is the divisor.
    bool changed = false;
    if (table.size() < stafftable::kSize) return false;
    for (int entry = 0; entry < kPartsPerScorePart; ++entry) {
        for (int voice = 0; voice < kVoicesPerPart; ++voice) {
            std::uint8_t& index = table[stafftable::Entry(entry) + stafftable::kInstruments + static_cast<std::size_t>(voice)];
            if (index >= count) {
                // With 5 instruments, index 12 becomes 2 and index 5 becomes 0.
                index = static_cast<std::uint8_t>(index % count);
                changed = true;
            }
        }
    }
    return changed;
}

bool WrapScorePart(Bytes partBlock, int count) {
    Bytes table = parts::PartTableOfBlock(partBlock);
    bool changed = false;
    for (int part = 0; part < kPartsPerScorePart; ++part) {
        Bytes entry = parts::PartEntry(table, part);
        const int index = fld::I16(entry, partentry::kInstrument);
        // The own-name marker is not an index and must survive, or the part would lose its own
        // text.
        if (index != partentry::kOwnName && index >= count) {
            fld::SetI16(entry, partentry::kInstrument, static_cast<std::int16_t>(index % count));
            changed = true;
        }
    }
    // The |= still calls WrapStaffTable when changed is already true; a short-circuiting || would
    // leave later tables unwrapped.
    changed |= WrapStaffTable(table.subspan(parttable::kStaffTable, stafftable::kSize), count);
    ChildTable pages = ChildrenOfBlock(partBlock, kLevelPage);
    for (int page = 0; page < pages.Count(); ++page) {
        ChildTable systems = ChildrenOfBlock(pages.Child(page).Bytes(), kLevelSystem);
        for (int system = 0; system < systems.Count(); ++system) {
            Bytes systemBlock = systems.Child(system).Bytes();
            if (systemBlock.size() < layout::system::kSize) continue;
            changed |= WrapStaffTable(systemBlock.subspan(layout::system::kStaffTable, stafftable::kSize), count);
        }
    }
    return changed;
}

}  // namespace

// The spans handed out point into the part or instrument table, so writing through them changes
// the score. Either output may be null, and on 0 neither is written.
int EmfPartNameOf(Bytes partTable, Bytes instruments, int part, Bytes* name, Bytes* abbreviation) {
    Bytes entry = parts::PartEntry(partTable, part);
    if (entry.empty()) return 0;
    const int index = fld::I16(entry, partentry::kInstrument);
    Bytes nameField;
    Bytes abbreviationField;
    if (index == partentry::kOwnName) {
        nameField = OwnName(entry);
        abbreviationField = OwnAbbreviation(entry);
    } else {
        Bytes source = parts::InstrumentEntry(instruments, index);
        if (source.empty()) return 0;
        nameField = source.subspan(instrument::kName, instrument::kNameSize);
        abbreviationField = source.subspan(instrument::kAbbreviation, instrument::kAbbreviationSize);
    }
    if (name) *name = nameField;
    if (abbreviation) *abbreviation = abbreviationField;
    return 1;
}

int EmfSetPartNameOf(Bytes partTable, Bytes instruments, int part, const char* name, const char* abbreviation) {
    Bytes entry = parts::PartEntry(partTable, part);
    if (entry.empty()) return 0;
    const int index = fld::I16(entry, partentry::kInstrument);
    // Both fields are filled from the instrument first, and the text that was given then
    // overwrites its own field below. When both texts are given the instrument is not consulted,
    // so a part with an invalid index can still be named.
    if (index != partentry::kOwnName && (!name || !abbreviation)) {
        // The text not given stays as the part showed it: its instrument's.
        Bytes source = parts::InstrumentEntry(instruments, index);
        if (source.empty()) return 0;
        StoreFixedText(OwnName(entry), FieldText(source.subspan(instrument::kName, instrument::kNameSize)));
        StoreFixedText(OwnAbbreviation(entry),
                       FieldText(source.subspan(instrument::kAbbreviation, instrument::kAbbreviationSize)));
    }
    // Set after the instrument lookup, so a failed lookup leaves the part as it was.
    fld::SetI16(entry, partentry::kInstrument, partentry::kOwnName);
    if (name) StoreFixedText(OwnName(entry), name);
    if (abbreviation) StoreFixedText(OwnAbbreviation(entry), abbreviation);
    return 1;
}

int EmfSetPartInstrumentOf(Bytes partTable, Bytes instruments, int part, int index) {
    Bytes entry = parts::PartEntry(partTable, part);
    // The lookup serves as the range check on the index; nothing is written before it passes.
    if (entry.empty() || parts::InstrumentEntry(instruments, index).empty()) return 0;
    fld::SetI16(entry, partentry::kInstrument, static_cast<std::int16_t>(index));
    // The part's own text no longer applies. Clearing the whole fields, not just the first byte,
    // leaves no remains of it in the block.
    std::ranges::fill(OwnName(entry), 0);
    std::ranges::fill(OwnAbbreviation(entry), 0);
    return 1;
}

int EmfGetPartName(ScoreData data, int row, int part, Bytes* name, Bytes* abbreviation) {
    return EmfPartNameOf(parts::PartTableOfRow(data, row), parts::InstrumentsOf(parts::DataBytesOf(data)), part, name,
                         abbreviation);
}

int EmfSetPartName(ScoreData data, int row, int part, const char* name, const char* abbreviation) {
    return EmfSetPartNameOf(parts::PartTableOfRow(data, row), parts::InstrumentsOf(parts::DataBytesOf(data)), part,
                            name, abbreviation);
}

int EmfSetPartInstrument(ScoreData data, int row, int part, int index) {
    return EmfSetPartInstrumentOf(parts::PartTableOfRow(data, row), parts::InstrumentsOf(parts::DataBytesOf(data)),
                                  part, index);
}

int EmfWrapInstrumentIndices(ScoreData data) {
    Bytes dataBytes = parts::DataBytesOf(data);
    // An empty instrument table has no index to wrap to.
    const int count = parts::InstrumentCount(parts::InstrumentsOf(dataBytes));
    bool changed = false;
    bool inUse = false;
    ChildTable scoreParts = ChildrenOfBlock(dataBytes, kLevelPart);
    for (int i = 0; i < scoreParts.Count(); ++i) {
        Bytes partBlock = scoreParts.Child(i).Bytes();
        Bytes table = parts::PartTableOfBlock(partBlock);
        if (table.empty()) continue;
        // Taken before wrapping and independent of it, so a score with parts answers 1 even when
        // its instrument table is empty.
        if (parts::PartCount(table) > 0) inUse = true;
        if (count > 0) changed |= WrapScorePart(partBlock, count);
    }
    return changed || inUse ? 1 : 0;
}

}  // namespace lyr
