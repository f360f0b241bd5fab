/*
 * Allocates the score's blocks, sets up a header with its first version, copies whole-score
 * settings between versions, and gives access to fields of the block tree. A header from
 * EmfAllocScoreHeader is locked but has no version until EmfInitScoreHeader puts one in slot 1.
 * Most accessors take a version and a cursor row and return a view into the block itself, so
 * writing through it changes the score; an empty view means the row does not reach that level. A
 * null version passed to ResolveScoreData stands for the active version of the current score.
 */
#include "store/blocks/ScoreBlocks.h"

#include <algorithm>
#include <cstring>

#include "platform/core/MessageSink.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/blocks/PageScale.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/MeasureNumberMarks.h"
#include "store/parts/VoiceDefaults.h"

namespace lyr {

using namespace layout;

namespace {

ScoreHeader g_currentScore;

// The same words as "Can't allocate memory for score header buffer" serve every block kind.
constexpr std::string_view kAllocFailureText = "Can't allocate memory for score header buffer";

MemBlock AllocLevelBlock(std::size_t size) {
    MemBlock block = MemBlock::Alloc(size);
    if (!block) ReportStoreAllocFailure();
    return block;
}

// Gives the whole field or nothing, never a shortened view. Bytes of a level the row does not
// reach are empty, so accessors can pass them in without a check of their own.
std::span<std::uint8_t> Sub(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t size) {
    if (bytes.size() < offset + size) return {};
    return bytes.subspan(offset, size);
}

bool FrameIsSet(std::span<std::uint8_t> frame) { return !frame.empty() && fld::U16(frame, frame::kSet) != 0; }

}  // namespace

ScoreHeader SetCurrentScore(ScoreHeader header) {
    g_currentScore = header;
    return header;
}

ScoreHeader GetCurrentScore() { return g_currentScore; }

ScoreData ResolveScoreData(ScoreData data) { return data ? data : EmfActiveScore(g_currentScore); }

void ReportStoreAllocFailure() {
    EngineMessageBox(kAllocFailureText, kCaptionMessage, MsgIcon::None, MsgButtons::YesNo);
}

ScoreHeader EmfAllocScoreHeader() {
    MemBlock block = MemBlock::Alloc(header::kSize);
    if (!block) {
        ReportStoreAllocFailure();
        return {};
    }
    // The header stays locked after this, as its bytes are read and written directly from here on.
    // A failed lock frees the block, so the caller has nothing to clean up.
    if (!block.Lock()) {
        block.Free();
        ReportStoreAllocFailure();
        return {};
    }
    auto bytes = block.Bytes();
    fld::SetHandle(bytes, header::kOwnHandle, block);
    fld::SetU32(bytes, header::kUndoEnabled, 0);
    fld::SetU32(bytes, header::kUndoArmed, 0);
    EmfSetPageResolution(300);
    return ScoreHeader{block};
}

MemBlock EmfAllocScoreData() { return AllocLevelBlock(data::kSize); }

// On failure the handle still belongs to the caller, which has to free it, as EmfInitScoreHeader
// does.
ScoreData EmfLockScoreData(MemBlock handle) {
    if (!handle.Lock()) {
        ReportStoreAllocFailure();
        return {};
    }
    // A new block owes no numbers, whatever block had its handle before.
    ForgetOwedNumbers(ScoreData{handle});
    return ScoreData{handle};
}

MemBlock EmfAllocPartBlock() { return AllocLevelBlock(part::kSize); }
MemBlock EmfAllocPageBlock() { return AllocLevelBlock(page::kSize); }
MemBlock EmfAllocSystemBlock() { return AllocLevelBlock(system::kSize); }
MemBlock EmfAllocStaffBlock() { return AllocLevelBlock(staff::kInitialSize); }

ScoreData EmfInitScoreHeader(ScoreHeader header) {
    auto h = header.Bytes();
    if (h.size() < header::kSize) return {};
    // Clears the run of 16-bit ring positions from kVerScratch up to and including kVerNewest; the
    // starting values are set only once a version exists.
    for (std::size_t at = header::kVerScratch; at <= header::kVerNewest; at += 2) fld::SetU16(h, at, 0);

    MemBlock handle = EmfAllocScoreData();
    if (!handle) return {};
    ScoreData data = EmfLockScoreData(handle);
    if (!data) {
        handle.Free();
        return {};
    }
    // Handles take four bytes each, so offset 4 is slot 1, the one kVerActive and kVerNewest name
    // below.
    fld::SetHandle(h, header::kDataHandles + 4, handle);
    fld::SetHandle(h, header::kDataLocked + 4, handle);

    // Each ring starts with entry 1 as its current and newest. The oldest position lies just
    // before the first live one: with oldest 0 and newest 1, a walk over the live versions visits
    // slot 1 alone.
    fld::SetU16(h, header::kOpCurrent, 1);
    fld::SetU16(h, header::kOpNewest, 1);
    fld::SetU16(h, header::kOpKinds + 2, 16);
    fld::SetU16(h, header::kVerOldest, 0);
    fld::SetU16(h, header::kVerScratch, 0);
    fld::SetU16(h, header::kVerActive, 1);
    fld::SetU16(h, header::kVerNewest, 1);
    fld::SetU16(h, header::kFileOldest, 0);
    fld::SetU16(h, header::kFileCurrent, 1);
    fld::SetU16(h, header::kFileNewest, 1);
    fld::SetU16(h, header::kCurSnapCurrent, 1);
    fld::SetU16(h, header::kCurSnapNewest, 1);
    fld::SetU16(h, header::kBlkCurrent, 1);
    fld::SetU16(h, header::kBlkNewest, 1);
    // Entry 1 of the block ring holds no block: a zero handle and slot -1. The offsets differ
    // because handles take four bytes and slots two.
    fld::SetU32(h, header::kBlkHandles + 4, 0);
    fld::SetI16(h, header::kBlkSlots + 2, -1);

    for (int row = 0; row < kCursorRows; ++row) EmfResetCursor(data, row);
    auto d = data.Bytes();
    fld::SetU16(d, data::kCtrlSize, 0);
    fld::SetU32(d, data::kCtrlHandle, 0);
    fld::SetU32(d, data::kCtrlLocked, 0);
    // A new score starts with default voice settings and no channels.
    EmfResetVoiceChannels(data);
    EmfClearVoiceChannels(data);
    return data;
}

// Expects row 0 on the system to fill and adds one staff for each entry of the staff table in
// force. Returns 1 even when there is no row or table and nothing was added.
int EmfCreateSystemStaves(ScoreData data) {
    CursorRow row(data, kEditRow);
    auto table = EmfCurrentStaffTable(data, kEditRow);
    auto types = EmfStaffTypeTable(data);
    if (!row || table.empty()) return 1;
    const int count = std::min<int>(fld::I16(table, stafftable::kCount), kMaxStaves);
    int y = 0;
    for (int i = 0; i < count; ++i) {
        const std::size_t entry = stafftable::Entry(i);
        const int type = fld::U8(table, entry + stafftable::kStaffType);
        // The staff's own size is added before it is placed and its distance after. With sizes of
        // 40 and a distance of 60, the first staff gets y 40 and the second 40 + 60 + 40 = 140. A
        // type outside the table adds no size.
        if (type < stafftypes::kMaxEntries) y += fld::I16(types, stafftypes::Entry(type) + stafftypes::kTypeSize);
        // Appended after the last staff; the table stays put (system blocks never move).
        const int staves = EmfStaffCount(data, kEditRow);
        // Standing on the last staff makes the insert an append. In an empty system there is
        // nothing to seek to, and the insert goes to index 0 whatever position is asked for.
        if (staves > 0) EmfSeekStaff(data, kEditRow, staves - 1);
        EmfInsertStaff(data, kSeekNext, CShortRect{0, 0, 0, static_cast<std::int16_t>(y)});
        y += fld::I16(table, entry + stafftable::kDistance);
        fld::SetU8(table, entry + stafftable::kEntryNumber, static_cast<std::uint8_t>(i));
    }
    return 1;
}

// Nothing to copy counts as success with a null handle, so a caller must check both the result and
// the handle. The new block belongs to the caller and is not locked here.
int EmfDuplicateBlock(MemBlock* newHandle, MemBlock handle, std::size_t size) {
    if (!newHandle) return 0;
    *newHandle = MemBlock{};
    if (!handle || size == 0) return 1;
    auto source = handle.Bytes();
    MemBlock copy = MemBlock::Alloc(size);
    if (!copy) return 0;
    auto target = copy.Bytes();
    // The smaller size limits the copy, so a larger `size` never reads past the end of the source.
    std::memcpy(target.data(), source.data(), std::min(size, source.size()));
    *newHandle = copy;
    return 1;
}

void EmfFreeControllerBlock(ScoreData data) {
    auto d = data.Bytes();
    if (d.size() < data::kSize) return;
    MemBlock ctrl = fld::Handle(d, data::kCtrlHandle);
    if (!ctrl) return;
    // The lock field tells whether a lock is held, and that lock is given back before the block is
    // freed. Clearing all three fields afterwards makes a second call do nothing.
    if (fld::U32(d, data::kCtrlLocked) != 0) ctrl.Unlock();
    ctrl.Free();
    fld::SetU32(d, data::kCtrlHandle, 0);
    fld::SetU32(d, data::kCtrlLocked, 0);
    fld::SetU16(d, data::kCtrlSize, 0);
}

// Copies what the score level itself holds: instruments, staff types, frame, titles, settings,
// controller data and MIDI state. Score parts and the blocks below them are not copied. The
// source's scratch row is reset as a side effect.
int EmfCopyScoreData(ScoreData destination, ScoreData source) {
    auto dst = destination.Bytes();
    auto src = source.Bytes();
    if (dst.size() < data::kSize || src.size() < data::kSize) return 0;
    EmfResetCursor(source, kScratchRow);
    EmfResetCursor(destination, kEditRow);
    std::memcpy(dst.data() + data::kInstruments, src.data() + data::kInstruments, data::kInstrumentsSize);
    std::memcpy(dst.data() + data::kStaffTypes, src.data() + data::kStaffTypes, stafftypes::kSize);
    std::memcpy(dst.data() + data::kFrame, src.data() + data::kFrame, frame::kSize);
    // Twice the title size, so the equally long field right after the title goes along.
    std::memcpy(dst.data() + data::kTitle, src.data() + data::kTitle, 2 * data::kTitleSize);
    // All three whole-score settings: tempo, measure-number offset, beat unit.
    std::memcpy(dst.data() + data::kTempo, src.data() + data::kTempo, data::kCtrlSize - data::kTempo);

    // The destination gets its own copy of the controller data.
    EmfFreeControllerBlock(destination);
    MemBlock ctrlCopy;
    const std::uint16_t ctrlSize = fld::U16(src, data::kCtrlSize);
    // If the source has no controller data or the copy fails, the destination keeps the zeroed
    // fields left by EmfFreeControllerBlock, and the function still returns 1.
    if (EmfDuplicateBlock(&ctrlCopy, fld::Handle(src, data::kCtrlHandle), ctrlSize) && ctrlCopy) {
        // The copy is locked before its handle goes into kCtrlLocked, because
        // EmfFreeControllerBlock unlocks whenever that field is not zero.
        ctrlCopy.Lock();
        fld::SetHandle(dst, data::kCtrlHandle, ctrlCopy);
        fld::SetHandle(dst, data::kCtrlLocked, ctrlCopy);
        fld::SetU16(dst, data::kCtrlSize, ctrlSize);
    }
    std::memcpy(dst.data() + data::kMidiState, src.data() + data::kMidiState, data::kMidiStateSize);
    std::memcpy(dst.data() + data::kPortBytes, src.data() + data::kPortBytes, data::kPortBytesSize);

    // Rows 0 to 2 start afresh; every row ends at score depth with no index.
    EmfResetCursor(destination, kEditRow);
    std::memset(dst.data() + data::Cursor(0), 0, 3 * cursor::kSize);
    // Row 3 is not wiped like the others; only its depth is cleared before the reset below.
    fld::SetU8(dst, data::Cursor(3) + cursor::kDepth, 0);
    for (int row = 0; row < kCursorRows; ++row) {
        EmfResetCursor(destination, row);
        CursorRow r(destination, row);
        // Index -1 means no entry; 0 would name the first child.
        for (Level level : {kLevelPart, kLevelPage, kLevelSystem, kLevelStaff}) r.SetIndex(level, -1);
    }
    return 1;
}

// The work slot is the highest one accepted. A slot whose handle is zero gives a null ScoreData,
// which callers test for.
ScoreData EmfScoreSlot(ScoreHeader header, int slot) {
    auto h = header.Bytes();
    if (h.size() < header::kSize || slot < 0 || slot > kWorkSlot) return {};
    return ScoreData{fld::Handle(h, header::kDataHandles + 4 * static_cast<std::size_t>(slot))};
}

ScoreData EmfActiveScore(ScoreHeader header) {
    auto h = header.Bytes();
    if (h.size() < header::kSize) return {};
    return EmfScoreSlot(header, fld::U16(h, header::kVerActive) % kMaxVersions);
}

// Adding kMaxVersions before subtracting 1 keeps the value from going negative: active slot 0
// gives slot kMaxVersions - 1. The slot is not checked against the oldest live version.
ScoreData EmfPreviousScore(ScoreHeader header) {
    auto h = header.Bytes();
    if (h.size() < header::kSize) return {};
    return EmfScoreSlot(header, (fld::U16(h, header::kVerActive) + kMaxVersions - 1) % kMaxVersions);
}

ScoreData EmfWorkScore(ScoreHeader header) { return EmfScoreSlot(header, kWorkSlot); }

void EmfSetWord4(ScoreHeader header, std::uint32_t value) { fld::SetU32(header.Bytes(), header::kUndoEnabled, value); }
void EmfSetWord8(ScoreHeader header, std::uint32_t value) { fld::SetU32(header.Bytes(), header::kUndoArmed, value); }

std::span<std::uint8_t> EmfStaffTypeTable(ScoreData data) {
    return Sub(ResolveScoreData(data).Bytes(), data::kStaffTypes, stafftypes::kSize);
}

std::span<std::uint8_t> EmfInstrumentTable(ScoreData data) {
    return Sub(ResolveScoreData(data).Bytes(), data::kInstruments, data::kInstrumentsSize);
}

// Returns the page's frame, else the score part's, else the score's, whether or not it has been
// set. EmfCurrentFrameInfo is the one that passes over unset records.
std::span<std::uint8_t> EmfLevelFrameInfo(ScoreData data, int rowNumber) {
    CursorRow row(data, rowNumber);
    if (!row || row.Depth() < kDepthScore) return {};
    if (auto pageBytes = row.LevelBytes(kLevelPage); !pageBytes.empty()) return Sub(pageBytes, page::kFrame, frame::kSize);
    if (auto partBytes = row.LevelBytes(kLevelPart); !partBytes.empty()) return Sub(partBytes, part::kFrame, frame::kSize);
    return Sub(row.DataBytes(), data::kFrame, frame::kSize);
}

// Searches upwards from the page to the score part and the score and returns the first record with
// its set word on. An empty result means that none is set.
std::span<std::uint8_t> EmfCurrentFrameInfo(ScoreData data, int rowNumber) {
    CursorRow row(data, rowNumber);
    if (!row) return {};
    if (auto f = Sub(row.LevelBytes(kLevelPage), page::kFrame, frame::kSize); FrameIsSet(f)) return f;
    if (auto f = Sub(row.LevelBytes(kLevelPart), part::kFrame, frame::kSize); FrameIsSet(f)) return f;
    if (auto f = Sub(row.DataBytes(), data::kFrame, frame::kSize); FrameIsSet(f)) return f;
    return {};
}

// Chooses by depth alone: a row on a system gets the system's own table even when it is not in
// force, while a row on a staff gets the score part's. Use EmfCurrentStaffTable for the table that
// applies.
std::span<std::uint8_t> EmfLevelStaffTable(ScoreData data, int rowNumber) {
    CursorRow row(data, rowNumber);
    if (!row) return {};
    const int depth = row.Depth();
    if (depth == kDepthSystem) return Sub(row.LevelBytes(kLevelSystem), system::kStaffTable, stafftable::kSize);
    if (depth == kDepthPart || depth == kDepthPage || depth == kDepthStaff) {
        return Sub(row.LevelBytes(kLevelPart), part::kStaffTable, stafftable::kSize);
    }
    return {};
}

std::span<std::uint8_t> EmfCurrentStaffTable(ScoreData data, int rowNumber) {
    CursorRow row(data, rowNumber);
    if (!row) return {};
    auto own = Sub(row.LevelBytes(kLevelSystem), system::kStaffTable, stafftable::kSize);
    // The system's table counts only while its in-force word is set; otherwise the score part's
    // table applies to the system too.
    if (!own.empty() && fld::U16(own, stafftable::kInForce) != 0) return own;
    return Sub(row.LevelBytes(kLevelPart), part::kStaffTable, stafftable::kSize);
}

std::span<std::uint8_t> EmfCurrentStaffHeader(ScoreData data, int rowNumber) {
    CursorRow row(data, rowNumber);
    auto staffBytes = row ? row.LevelBytes(kLevelStaff) : std::span<std::uint8_t>{};
    // The view runs from the header word up to where the staff's stream begins, so the stream is
    // not part of it.
    return Sub(staffBytes, staff::kHeaderWord, staff::kStream - staff::kHeaderWord);
}

std::span<std::uint8_t> EmfSystemRect(ScoreData data, int rowNumber) {
    CursorRow row(data, rowNumber);
    return row ? Sub(row.LevelBytes(kLevelSystem), system::kRect, 8) : std::span<std::uint8_t>{};
}

std::span<std::uint8_t> EmfStaffRect(ScoreData data, int rowNumber) {
    CursorRow row(data, rowNumber);
    return row ? Sub(row.LevelBytes(kLevelStaff), staff::kRect, 8) : std::span<std::uint8_t>{};
}

std::span<std::uint8_t> EmfPartName(ScoreData data, int rowNumber) {
    CursorRow row(data, rowNumber);
    return row ? Sub(row.LevelBytes(kLevelPart), part::kName, part::kNameSize) : std::span<std::uint8_t>{};
}

std::span<std::uint8_t> EmfPartAbbreviation(ScoreData data, int rowNumber) {
    CursorRow row(data, rowNumber);
    return row ? Sub(row.LevelBytes(kLevelPart), part::kAbbreviation, part::kAbbreviationSize)
               : std::span<std::uint8_t>{};
}

// Packs one byte per index, score part highest: 1, 2, 3, 4 gives 0x01020304. Only the low eight
// bits survive, so 256 packs as 0 and -1 as 0xFF.
std::uint32_t PackStaffPosition(int part, int page, int system, int staff) {
    return static_cast<std::uint32_t>(part & 0xFF) << 24 | static_cast<std::uint32_t>(page & 0xFF) << 16 |
           static_cast<std::uint32_t>(system & 0xFF) << 8 | static_cast<std::uint32_t>(staff & 0xFF);
}

void StoreFixedText(std::span<std::uint8_t> field, std::string_view text) {
    if (field.empty()) return;
    // One byte is kept back for the terminating zero: an 8-byte field takes at most 7 characters.
    // The rest is zeroed so that nothing of a longer earlier text remains.
    const std::size_t n = std::min(text.size(), field.size() - 1);
    if (n > 0) std::memcpy(field.data(), text.data(), n);
    std::memset(field.data() + n, 0, field.size() - n);
}

}  // namespace lyr
