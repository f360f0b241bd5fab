// Reading a ".vov" byte stream: the file head, the score data and the score
// parts, pages and systems (the staves are in VovStaffReader.cpp), then the
// conversions older versions need.

#include "model/vov/VovReader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "model/score/DeclaredStaffSizes.h"
#include "model/score/DocumentSettings.h"
#include "model/vov/VovFile.h"
#include "model/vov/VovFormat.h"
#include "platform/core/MessageSink.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/ChordRecords.h"
#include "store/parts/VoiceChannels.h"
#include "store/parts/VoiceDefaults.h"
#include "store/records/StaffStream.h"
#include "store/undo/UndoRing.h"

namespace lyr {

namespace vov {

using namespace layout;

// Both ends of a range count: 265 and 271 pass, 266 to 270 and 277 to 280 do not. A test such as
// `< 267` further down therefore only parts 264 and 265 from 271 and later.
bool IsReadableVersion(int version) {
    static constexpr int kRanges[][2] = {{264, 265}, {271, 276}, {281, 299}};
    return std::any_of(std::begin(kRanges), std::end(kRanges),
                       [&](const int (&r)[2]) { return r[0] <= version && version <= r[1]; });
}

namespace {

constexpr std::size_t kStaffTableEntryBytes = 11;     // 3 bytes, 4 voice bytes, 2 words
constexpr std::size_t kOldStaffTableEntryBytes = 15;  // files before 273: 8 voice bytes
constexpr int kMaxDrumSegments = 1000;

// The bound is inclusive, so the work slot is looked at too. One filled slot is enough for
// NewScoreData to clear the undo ring.
bool AnyVersionHeld(ScoreHeader header) {
    for (int slot = 0; slot <= kWorkSlot; ++slot) {
        if (EmfScoreSlot(header, slot)) return true;
    }
    return false;
}

}  // namespace

// The file's own size counts as spent from the start, because its bytes are already in memory
// beside the blocks that the read will allocate.
VovReader::VovReader(CEMFScore& score, std::span<const std::uint8_t> bytes, DrumSegmentList* plan,
                     ProgressScope& progress, std::string name)
    : m_score(score), m_in(bytes, Endian::Big), m_nTotal(bytes.size()), m_pPlan(plan), m_progress(progress),
      m_name(std::move(name)), m_nSpent(bytes.size()) {
    m_records.settings = &DocumentSettings();
}

// The shift by 20 turns bytes into whole MB. An empty `where` leaves the place out, for a file
// refused by its size before any of it was read.
std::string TooLargeCause(const std::string& where) {
    return "Score too large: reading it would take more than " + std::to_string(kMaxScoreReadMemory >> 20) +
           " MB of memory" + (where.empty() ? std::string() : " (reached in " + where + ")") + ".";
}

// The floor decides for files under 256 KB: 100 KB x 64 would give only 6.25 MB, so 16 MB holds. A
// file of 1 MB may declare 64 MB.
std::size_t DeclaredSizeBound(std::size_t fileSize) {
    constexpr std::size_t kFloor = std::size_t{16} << 20;
    constexpr std::size_t kPerFileByte = 64;
    return std::max(kFloor, fileSize * kPerFileByte);
}

// Callers ask before they allocate, so a block over the limit is never made. The sum is not formed
// but compared with what is left, which cannot overflow; the inner min keeps what is left at 0,
// rather than wrapping round, when the file alone exceeds the limit. With 10 bytes left, 10 pass
// and 11 are refused.
bool VovReader::Spend(std::size_t bytes) {
    if (bytes > kMaxScoreReadMemory - std::min(m_nSpent, kMaxScoreReadMemory)) {
        return Refuse(TooLargeCause(Place()));
    }
    m_nSpent += bytes;
    return true;
}

// Keeps a running total over the whole read, so many modest sizes are caught as well as one huge
// one. `allocated` must not be negative, since the cast to an unsigned size would upset the total.
bool VovReader::Declare(int allocated) {
    m_nDeclared += static_cast<std::size_t>(allocated);
    if (m_nDeclared <= DeclaredSizeBound(m_nTotal)) return true;
    // The file size is rounded up, so that a file of 1 byte is shown as 1 KB and not as 0.
    return Refuse("File corrupted: its staves ask for more than " + std::to_string(DeclaredSizeBound(m_nTotal) >> 20) +
                  " MB of memory, far more than a file of " + std::to_string((m_nTotal + 1023) / 1024) +
                  " KB can fill (reached in " + Place() + ").");
}

// Indices count from 0 and are shown from 1; -1 means the level has not been entered. With part 0,
// page 2 and system -1 the result is "score part 1, page 3". This relies on each level's method
// setting the deeper indices back to -1 when it starts.
std::string VovReader::Place() const {
    if (m_part < 0) return "the score's own data, before its first score part";
    std::string place = "score part " + std::to_string(m_part + 1);
    const std::pair<const char*, int> levels[] = {{"page", m_page}, {"system", m_system}, {"staff", m_staff}};
    for (const auto& [level, index] : levels) {
        if (index < 0) break;
        place += std::string(", ") + level + " " + std::to_string(index + 1);
    }
    return place;
}

std::string VovReader::FileName() const { return m_name.empty() ? std::string("the score") : m_name; }

// ---- Fields ----

bool VovReader::Raw(std::span<std::uint8_t> field) {
    // Tested before the copy, so a field is either filled whole or left as it was.
    if (!Has(field.size())) return false;
    auto bytes = m_in.Bytes(field.size());
    if (!field.empty()) std::memcpy(field.data(), bytes.data(), field.size());
    return true;
}

// Reads a length word and then that many bytes. The length is tested as stored, not as cut to the
// field, because all of those bytes are taken from the input.
bool VovReader::Text(std::span<std::uint8_t> field) {
    const std::size_t length = m_in.U16();
    if (!Has(length)) return false;
    auto bytes = m_in.Bytes(length);
    // A longer text than its field is cut to the field (and stays terminated);
    // the rest is skipped, so the next field lines up.
    const std::size_t n = std::min(length, field.size());
    if (n > 0) std::memcpy(field.data(), bytes.data(), n);
    // Only a text that fills its field needs this: in a field of 32 bytes, a stored length of 32
    // or 40 keeps 31 characters and a zero. After a shorter text the field's remaining bytes stay
    // untouched.
    if (n == field.size() && n > 0) field[n - 1] = 0;
    return true;
}

// Input that ends early is noticed only after the loop, so the words may be relied on only when
// the result is true.
bool VovReader::Words(std::span<std::uint8_t> bytes, std::size_t at, int count) {
    for (int i = 0; i < count; ++i) fld::SetU16(bytes, at + 2 * static_cast<std::size_t>(i), m_in.U16());
    return Ok();
}

// Byte 2 is word 1: the 11 stored words fill bytes 2 to 23, and word 0 is set here because the
// file does not hold it.
bool VovReader::Frame(std::span<std::uint8_t> frame) {
    fld::SetU16(frame, frame::kSet, 1);
    return Words(frame, 2, kFrameWords);
}

// Reads a staff table into `table`, or, when `table` is empty, only moves past it with the same
// checks. Files before 276 have such tables in the score data and in each score part, whose
// contents are dropped.
bool VovReader::StaffTable(std::span<std::uint8_t> table) {
    const std::uint16_t left = m_in.U16();
    const std::uint16_t right = m_in.U16();
    const int count = m_in.I16();
    if (!Ok() || count < 0 || count > kMaxStaves) return Corrupt();
    const std::size_t voiceBytes = m_nVersion < 273 ? 8 : 4;
    // The size of all entries is tested at once, before the table is touched: 10 staves need 110
    // bytes, or 150 before version 273. A table cut short thus leaves no half-filled entries.
    if (!Has(static_cast<std::size_t>(count) * (m_nVersion < 273 ? kOldStaffTableEntryBytes : kStaffTableEntryBytes))) {
        return false;
    }
    if (!table.empty()) {
        fld::SetU16(table, stafftable::kInForce, 1);
        fld::SetU16(table, stafftable::kLeftIndent, left);
        fld::SetU16(table, stafftable::kRightIndent, right);
        fld::SetI16(table, stafftable::kCount, static_cast<std::int16_t>(count));
    }
    for (int i = 0; i < count; ++i) {
        const std::uint8_t partNumber = m_in.U8();
        const std::uint8_t entryNumber = m_in.U8();
        const std::uint8_t staffType = m_in.U8();
        auto voices = m_in.Bytes(voiceBytes);
        const std::uint16_t distance = m_in.U16();
        const std::uint16_t flags = m_in.U16();
        if (!Ok()) return false;
        // Skipped only after the entry's fields were read, so the input stands at the next entry
        // either way.
        if (table.empty()) continue;
        auto entry = table.subspan(stafftable::Entry(i), stafftable::kEntrySize);
        // Undoes KindWord: flags of 0x8005 give kind 1 and group flags 5. Only zero or non-zero is
        // stored of the kind, so any other non-zero value comes back as 1.
        entry[stafftable::kKindByte] = static_cast<std::uint8_t>(flags >> 15);
        entry[stafftable::kPartNumber] = partNumber;
        entry[stafftable::kEntryNumber] = entryNumber;
        entry[stafftable::kStaffType] = staffType;
        // Of the 8 voice bytes in files before 273 the first 4 are kept; the entry has no use for
        // the others here.
        std::memcpy(entry.data() + stafftable::kInstruments, voices.data(), 4);
        fld::SetU16(entry, stafftable::kDistance, distance);
        fld::SetU16(entry, stafftable::kGroupFlags, static_cast<std::uint16_t>(flags & 0x7FFF));
    }
    return true;
}

// ---- File head and score data ----

bool VovReader::Head(int* fileVersion) {
    auto magic = m_in.Bytes(4);
    if (magic.size() != 4 || (!std::equal(magic.begin(), magic.end(), kMagic.begin()) &&
                              !std::equal(magic.begin(), magic.end(), kOldMagic.begin()))) {
        return Refuse("Incorrect file format: it is not a Lyrandelle score (.vov) file.");
    }
    m_nVersion = m_in.U16();
    if (!Ok()) return false;
    // Handed out before the version is judged, so the caller learns it even when the file is
    // refused.
    if (fileVersion) *fileVersion = m_nVersion;
    if (!IsReadableVersion(m_nVersion)) {
        return Refuse("Incorrect file version: it was written in format version " + std::to_string(m_nVersion) +
                      ", which this version of Lyrandelle cannot read.");
    }
    m_records.version = m_nVersion;
    return true;
}

// Replaces the score's content, which is why Read calls it only once Head has accepted the file.
// The score lets go of its data before the undo ring is cleared and gets the new data only when
// that exists, so a failure in between leaves it without data rather than with the old one.
bool VovReader::NewScoreData() {
    const ScoreHeader header = m_score.GetHeader();
    m_score.SetScoreData({});
    // What the header held would be left without an owner.
    if (AnyVersionHeld(header)) EmfClearUndoRing(header);
    m_data = EmfInitScoreHeader(header);
    if (!m_data) return Reported();
    m_score.SetScoreData(m_data);
    m_score.DeclaredSizes().Clear();
    EmfResetCursor(m_data, kScratchRow);
    if (m_pPlan) m_pPlan->DeleteAll();
    return true;
}

// The list is built aside and copied into the score at the end, so a count that the file cannot
// fill leaves the score's styles alone.
bool VovReader::TextStyles() {
    if (m_nVersion < 267) return true;  // the score keeps its styles
    const int count = m_in.U16();
    if (!Has(static_cast<std::size_t>(count) * kStyleSize)) return false;
    // Before 298 the styles kept at 2, 3 and 4 did not exist: the file's
    // first two are styles 0 and 1, the others move up by 3.
    const bool old = m_nVersion < 298;
    CTextStyleLib styles;
    // Five old styles need 8 places: 0 and 1 stay, 2 to 4 go to 5 to 7. The size never falls below
    // the standard styles, and those the file does not supply keep the defaults set next.
    styles.SetSize(std::max(old ? count + 3 : count, CTextStyleLib::kStandardStyles));
    const CTextStyleLib defaults;
    for (int i = 0; i < CTextStyleLib::kStandardStyles; ++i) styles.ElementAt(i) = defaults.GetAt(i);
    for (int i = 0; i < count; ++i) {
        auto bytes = m_in.Bytes(kStyleSize);
        TextStyle& style = styles.ElementAt(old && i >= 2 ? i + 3 : i);
        std::memcpy(style.bytes.data(), bytes.data(), kStyleSize);
    }
    // Only the names of the first two styles go back to the defaults; their other values stay as
    // the file has them.
    if (old) {
        styles.ElementAt(0).SetName(defaults.GetAt(0).Name());
        styles.ElementAt(1).SetName(defaults.GetAt(1).Name());
    }
    m_score.TextStyles().Copy(styles);
    return Ok();
}

bool VovReader::StaffTypes() {
    auto types = EmfStaffTypeTable(m_data);
    const int count = m_in.U16();
    // The table has a fixed number of places, so the count must be within them before any entry is
    // written.
    if (!Ok() || count > stafftypes::kMaxEntries) return Corrupt();
    fld::SetU16(types, stafftypes::kCount, static_cast<std::uint16_t>(count));
    for (int i = 0; i < count; ++i) {
        // The line spacing is not stored: 0, derived from size and line count.
        if (!Words(types, stafftypes::Entry(i), 2)) return false;
    }
    return true;
}

bool VovReader::Instruments() {
    auto table = EmfInstrumentTable(m_data);
    const int count = m_in.U16();
    if (!Ok() || count > instruments::kMaxEntries) return Corrupt();
    fld::SetU16(table, instruments::kCount, static_cast<std::uint16_t>(count));
    fld::SetU16(table, instruments::kWord, m_in.U16());
    for (int i = 0; i < count; ++i) {
        auto entry = table.subspan(instruments::Entry(i), instruments::kEntrySize);
        const std::uint16_t index = m_in.U16();
        // The counterpart of KindWord: a stored 0x8003 gives own index 3 and staff kind 1.
        fld::SetU16(entry, instruments::kOwnIndex, static_cast<std::uint16_t>(index & 0x7FFF));
        entry[instruments::kStaffKind] = static_cast<std::uint8_t>(index >> 15);
        if (!Text(entry.subspan(instruments::kName, instruments::kNameSize)) ||
            !Text(entry.subspan(instruments::kAbbreviation, instruments::kAbbreviationSize))) {
            return false;
        }
        fld::SetU16(entry, instruments::kProgram, m_in.U16());
        // Older entries have 4 more bytes between program and transposition; without the skip
        // every later field would be read from the wrong place.
        if (m_nVersion < 276) m_in.Skip(4);
        fld::SetU16(entry, instruments::kTransposition, m_in.U16());
        fld::SetU32(entry, instruments::kColour, m_in.U32());
        if (!Ok()) return false;
    }
    return true;
}

// `m_pPlan` may be null, when the caller wants no plan. The styles are read all the same, since
// the score's frame follows them in the file.
bool VovReader::DrumPlan() {
    if (m_nVersion < 292) return true;
    auto name = [&](std::size_t length) -> std::string {
        auto bytes = m_in.Bytes(length);
        return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    };
    if (m_nVersion < 296) {
        // One style, from the second measure on (as the program has always
        // placed an older file's style).
        const std::size_t length = m_in.U16();
        if (!Has(length)) return false;
        std::string style = name(length);
        if (length > 0 && m_pPlan) m_pPlan->Append(std::move(style));
        return true;
    }
    const int count = m_in.U16();
    for (int i = 0; i < count; ++i) {
        const auto first = static_cast<std::int32_t>(m_in.U32());
        const auto last = static_cast<std::int32_t>(m_in.U32());
        const std::size_t length = m_in.U16();
        if (!Has(length)) return false;
        std::string style = name(length);
        // The program never makes more segments than a score has measures
        // to choose from; a damaged count is not worth the time of placing
        // tens of thousands of segments one by one.
        if (m_pPlan && i < kMaxDrumSegments) m_pPlan->Insert(std::move(style), first, last);
    }
    return Ok();
}

bool VovReader::ControllerData() {
    if (m_nVersion < 271) return true;  // no block
    const std::size_t size = m_in.U16();
    if (!Has(size)) return false;
    if (size == 0) return true;
    // Counted before the allocation. The size comes from a 16-bit word, so a block takes 65535
    // bytes at most.
    if (!Spend(size)) return false;
    const MemBlock block = MemBlock::Alloc(size);
    if (!block || !block.Lock()) {
        block.Free();
        ReportStoreAllocFailure();
        return Reported();
    }
    std::memcpy(block.Bytes().data(), m_in.Bytes(size).data(), size);
    auto d = m_data.Bytes();
    // The block stays locked, and both the handle and the locked field are set to it. From here on
    // it is reached through the score data; until this point a failure has to free it here.
    fld::SetHandle(d, data::kCtrlHandle, block);
    fld::SetHandle(d, data::kCtrlLocked, block);
    fld::SetU16(d, data::kCtrlSize, static_cast<std::uint16_t>(size));
    return true;
}

// Versions 276 to 286 hold the allocation state and the use table of 32 x 16 = 512 bytes; from 287
// the port bytes follow. Files before 276 hold neither, and AfterRead assigns their channels.
bool VovReader::ChannelAllocation() {
    auto d = m_data.Bytes();
    if (m_nVersion >= 276) {
        const std::size_t at = data::kMidiState;
        d[at + midistate::kAllocPort] = m_in.U8();
        d[at + midistate::kAllocChannel] = m_in.U8();
        fld::SetU16(d, at + midistate::kAllocStep, m_in.U16());
        d[at + midistate::kSoloPort] = m_in.U8();
        d[at + midistate::kSoloChannel] = m_in.U8();
        if (!Ok() || !Raw(d.subspan(at + midistate::kUseCounts, kChannelTableSize))) return false;
    }
    if (m_nVersion >= 287) {
        if (!Raw(d.subspan(data::kPortBytes, portbytes::kCount))) return false;
        d[data::kPortBytes + portbytes::kExtra] = m_in.U8();
    }
    return Ok();
}

// The calls follow the order of the fields in the file, and each starts where the one before it
// stopped, so none can be moved or left out.
bool VovReader::ScoreFields() {
    auto d = m_data.Bytes();
    if (!StaffTypes() || !Instruments() || !DrumPlan() || !Frame(d.subspan(data::kFrame, frame::kSize))) return false;
    if (m_nVersion < 276 && !StaffTable({})) return false;
    // The number of score parts stands well ahead of the parts themselves, so it is checked here
    // and kept until the loop. A score needs at least one; pages, systems and staves may be zero.
    const int parts = m_in.I16();
    if (!Ok() || parts < 1 || parts > kMaxParts) return Corrupt();
    if (!Text(d.subspan(data::kTitle, data::kTitleSize)) || !Text(d.subspan(data::kTitle2, data::kTitleSize))) {
        return false;
    }
    if (m_nVersion >= 286) fld::SetU16(d, data::kMeasureOffset, m_in.U16());
    fld::SetU16(d, data::kTempo, m_in.U16());
    // Version 264 stores no unit and gets 4.
    fld::SetU16(d, data::kTempoUnit, m_nVersion >= 265 ? m_in.U16() : 4);
    if (!Ok() || !ControllerData() || !ChannelAllocation()) return false;
    for (int j = 0; j < parts; ++j) {
        if (!Part(j)) return false;
    }
    return true;
}

// ---- Levels ----

bool LinkChild(ScoreData data, Level level, int index, MemBlock block) {
    // Expects the scratch row to stand on the parent. On success the block belongs to the parent's
    // child table and the row stands on the new child, ready for the next level down. Without a
    // child table nothing else would hold the block, so it is freed.
    ChildTable children = ChildrenOf(CursorRow(data, kScratchRow), level);
    if (!children) {
        block.Free();
        return false;
    }
    children.SetChild(index, block);
    // The count becomes index + 1, so children have to be linked in order from 0; a lower index
    // later on would shorten the list.
    children.SetCount(index + 1);
    // Indexed by `level`, so the order must match the values of Level, from part at 0 to staff at
    // 3.
    static constexpr int (*kSeeks[])(ScoreData, int, int) = {EmfSeekPart, EmfSeekPage, EmfSeekSystem, EmfSeekStaff};
    return kSeeks[level](data, kScratchRow, index) != 0;
}

// Entering a part sets the deeper indices to -1; otherwise a fault in this part's own fields would
// be reported with the last page, system and staff of the part before it.
bool VovReader::Part(int index) {
    m_part = index;
    m_page = -1;
    m_system = -1;
    m_staff = -1;
    if (!Spend(part::kSize)) return false;
    const MemBlock block = EmfAllocPartBlock();
    if (!block || !LinkChild(m_data, kLevelPart, index, block)) return Reported();
    // Fetched only after LinkChild, whose seek has put the scratch row on the new part; earlier
    // the row would not lead to it.
    auto p = CursorRow(m_data, kScratchRow).LevelBytes(kLevelPart);
    if (!Raw(p.first(4)) || !Frame(p.subspan(part::kFrame, frame::kSize))) return false;
    if (m_nVersion < 276 && !StaffTable({})) return false;
    if (!PartTable(p)) return false;
    if (m_nVersion >= 282) {
        fld::SetU16(p, part::kTitlePos, m_in.U16());
        p[part::kShowFlags] = m_in.U8();
    }
    // Bit 7 stays as it is and the other seven come from the file: 0x80 here and 0x05 in the file
    // give 0x85, which NormalisedPartLimit below turns into 0x84.
    if (m_nVersion >= 283) p[part::kLimit] = static_cast<std::uint8_t>((p[part::kLimit] & 0x80) | (m_in.U8() & 0x7F));
    if (!Text(p.subspan(part::kName, part::kNameSize)) ||
        !Text(p.subspan(part::kAbbreviation, part::kAbbreviationSize))) {
        return false;
    }
    p[part::kLimit] = NormalisedPartLimit(p[part::kLimit]);
    const int pages = m_in.I16();
    if (!Ok() || pages < 0 || pages > kMaxPages) return Corrupt();
    for (int i = 0; i < pages; ++i) {
        if (!Page(i)) return false;
    }
    return true;
}

bool VovReader::PartTable(std::span<std::uint8_t> p) {
    auto table = p.subspan(part::kStaffTable, stafftable::kSize);
    if (!StaffTable(table)) return false;
    // StaffTable has already held this count to kMaxStaves, which bounds the name entries written
    // below.
    const int entries = fld::I16(table, stafftable::kCount);
    for (int i = 0; i < entries; ++i) {
        auto entry = p.subspan(part::kNameEntries + static_cast<std::size_t>(i) * partentry::kSize, partentry::kSize);
        // Before 276 an entry has no instrument number and is marked as having its own name.
        fld::SetI16(entry, partentry::kInstrument,
                    m_nVersion >= 276 ? m_in.I16() : static_cast<std::int16_t>(partentry::kOwnName));
        if (!Text(entry.subspan(partentry::kName, partentry::kNameSize)) ||
            !Text(entry.subspan(partentry::kAbbreviation, partentry::kAbbreviationSize))) {
            return false;
        }
    }
    // Older files keep the entries the reset after reading gives them.
    if (m_nVersion >= 288) return Raw(p.subspan(part::kVoiceEntries, kVoiceEntriesSize));
    // These files hold 32 x 4 = 128 of the 144 entries; the last 16 stay as the new block has
    // them. Below 287 the reset in AfterRead still follows.
    if (m_nVersion >= 276) return Raw(p.subspan(part::kVoiceEntries, kOldVoiceEntriesSize));
    return Ok();
}

// Works as Part does one level up: indices first, then the memory count, the block and its link,
// and only then the fields, written through the scratch row.
bool VovReader::Page(int index) {
    m_page = index;
    m_system = -1;
    m_staff = -1;
    if (!Spend(page::kSize)) return false;
    const MemBlock block = EmfAllocPageBlock();
    if (!block || !LinkChild(m_data, kLevelPage, index, block)) return Reported();
    auto p = CursorRow(m_data, kScratchRow).LevelBytes(kLevelPage);
    if (!Raw(p.first(2)) || !Frame(p.subspan(page::kFrame, frame::kSize)) ||
        !Text(p.subspan(page::kImagePath, page::kImagePathSize))) {
        return false;
    }
    fld::SetU16(p, page::kPageFlags, m_in.U16());
    const int systems = m_in.I16();
    if (!Ok() || systems < 0 || systems > kMaxSystems) return Corrupt();
    for (int i = 0; i < systems; ++i) {
        if (!System(i)) return false;
    }
    return true;
}

bool VovReader::System(int index) {
    m_system = index;
    m_staff = -1;
    if (!Spend(system::kSize)) return false;
    const MemBlock block = EmfAllocSystemBlock();
    if (!block || !LinkChild(m_data, kLevelSystem, index, block)) return Reported();
    auto s = CursorRow(m_data, kScratchRow).LevelBytes(kLevelSystem);
    if (!Raw(s.first(2)) || !StaffTable(s.subspan(system::kStaffTable, stafftable::kSize)) ||
        !Words(s, system::kRect, 4)) {
        return false;
    }
    const int staves = m_in.I16();
    if (!Ok() || staves < 0 || staves > kMaxStaves) return Corrupt();
    // Counted as the staves were read: the neighbours' counts need no walk.
    std::array<CrossStaffNotes, kMaxStaves> notes{};
    for (int i = 0; i < staves; ++i) {
        if (!Staff(i)) return false;
        // Copied at once, because `m_staffRead` is shared by all staves and holds the latest one
        // only.
        notes[static_cast<std::size_t>(i)] = m_staffRead.notes;
    }
    EmfReleaseStaff(m_data, kScratchRow);
    // Done after the loop, since a staff's lower neighbour is not yet known while that staff is
    // read. Only the first `staves` places are passed, as the rest of the array was never filled.
    EmfSetNeighbourNotes(m_data, kScratchRow, std::span(notes).first(static_cast<std::size_t>(staves)));
    return true;
}

// ---- After the last score part ----

bool VovReader::AfterEnd() {
    // Yes keeps the score as read. No counts as a failure already reported, so Read adds no second
    // message to the question just answered.
    const std::size_t rest = m_in.Remaining();
    if (rest == 0) return true;
    // A doubled file or garbage appended: what was read may be all there is.
    const std::string text = "Unknown data after the end of the score in " + FileName() + " (" + std::to_string(rest) +
                             (rest == 1 ? " byte" : " bytes") + ", not read) or file is corrupted.\nOpen the score anyway?";
    if (EngineMessageBox(text, kCaptionWarning, MsgIcon::Exclamation, MsgButtons::YesNo) == MsgAnswer::Yes) return true;
    return Reported();
}

// Runs only after a complete read. Files before 276 get both steps, those from 276 to 286 the
// reset alone, and later ones keep what they stored.
void VovReader::AfterRead() {
    if (m_nVersion < 287) EmfResetAllParts(m_data);
    if (m_nVersion < 276) EmfAssignMidiChannels(m_data);
    m_score.AttachTempoBuffer();
}

// The id is only ever raised: with a highest group id of 80, a current id of 50 becomes 80 and one
// of 90 stays.
void VovReader::RaiseIds() {
    // New record ids start above every group id the file holds, and new
    // group ids, always taken above the record ids, follow.
    if (EmfCurrentId() < m_records.maxGroupId) EmfSetCurrentId(m_records.maxGroupId);
}

int VovReader::Read(int* fileVersion) {
    m_score.SelectContext();
    bool read = Head(fileVersion) && NewScoreData();
    // Skipped when Head or NewScoreData failed, as there is then no new score data to work on.
    if (read) {
        read = TextStyles() && ScoreFields() && AfterEnd();
        // Also runs after a failed read, because the part of the score read so far stays in place
        // with its group ids.
        RaiseIds();
        if (read) AfterRead();
        EmfResetCursor(m_data, kScratchRow);
    }
    // Reported means the user has already been told, so the error stays empty. A refusal brings
    // its own cause; otherwise the damage is placed by `m_where`, or by the level reached when
    // that is empty.
    if (!read && m_stop != Stop::Reported) {
        const std::string cause = m_stop == Stop::Refused
                                      ? m_cause
                                      : "File corrupted: the file is damaged in " +
                                            (m_where.empty() ? Place() : m_where) + ".";
        m_error = "Cannot open " + FileName() + ":\n" + cause;
    }
    return read ? 1 : 0;
}

}  // namespace vov

// Returns 1 when the score was read and 0 when not. The message text is copied out of the reader
// because both the reader and the progress box end with the inner block.
int ReadScoreBytes(CEMFScore& score, std::span<const std::uint8_t> bytes, DrumSegmentList* plan, int* fileVersion,
                   const std::string& name) {
    int read = 0;
    std::string error;
    {
        ProgressScope progress("Loading VOV file, please wait...");
        progress.SetRange(0, 1000);
        vov::VovReader reader(score, bytes, plan, progress, name);
        read = reader.Read(fileVersion);
        error = reader.Error();
    }
    // Once the progress box has gone.
    if (!error.empty()) ShowErrorMessage(error);
    return read;
}

}  // namespace lyr
