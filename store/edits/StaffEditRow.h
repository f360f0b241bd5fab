#pragma once
// A cursor row standing on a staff, as the signature, barline and mark edits
// use it: the staff's geometry, whole-record access by offset, and the small
// steps every edit shares (placing the row on an element, deleting one
// record, switching MIDI synchronisation off, bringing the MIDI rendering of
// a span up to date). Internal to the record edits.
//
// Offsets found through the view lie inside the used bytes; every other
// offset is checked before it is followed.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/Rect16.h"
#include "store/records/StaffStream.h"

namespace lyr {

// The low half of a failed edit's answer.
inline constexpr int kEditFailed = 0xFFFF;

// Halves of a packed point (x low, y high), sign-extended.
constexpr int PointX(std::int32_t point) {
    return static_cast<std::int16_t>(static_cast<std::uint32_t>(point) & 0xFFFFu);
}
constexpr int PointY(std::int32_t point) { return static_cast<std::int16_t>(static_cast<std::uint32_t>(point) >> 16); }

constexpr bool IsStructuralType(int type) { return type >= 0 && type <= kTypeVrte; }
constexpr bool IsMarkType(int type) { return type >= kTypeDyns && type < kRecordTypeCount; }
constexpr bool IsChordRecordType(int type) { return type == kTypeVrte || type == kTypeGrcn; }
constexpr bool IsSignatureType(int type) { return type == kTypeClef || type == kTypeKysg || type == kTypeTmsg; }

struct EditStaff {
    CursorRow row;
    std::span<std::uint8_t> block;
    StaffStreamView view;

    explicit operator bool() const { return static_cast<bool>(view); }

    int Current() const { return row.CurEntry(layout::cursor::kCurRecord) & 0xFFFF; }
    int Send() const { return view.SendOffset(); }
    int TypeAt(int offset) const { return view.TypeAt(offset); }
    CShortRect BoxAt(int offset) const { return view.BoxAt(offset); }
    int PositionAt(int offset) const { return view.PositionAt(offset); }
    // The whole record at `offset` (writable), or empty.
    std::span<std::uint8_t> Record(int offset) const;
    int Field(int offset, RecordField field) const { return GetField(Record(offset), field); }
    void SetRecordField(int offset, RecordField field, int value) const { SetField(Record(offset), field, value); }
    void SetRecordField(int offset, NumberedField field, int value) const { SetField(Record(offset), field, value); }
    // Moves the record's box by dx, keeping its size.
    void MoveBox(int offset, int dx) const;

    // The staff rectangle (page coordinates) and its measures.
    CShortRect Rect() const;
    int Height() const;
    int Width() const;
    // The height of the "sbeg" box.
    int StartHeight() const;

    // The element holding `offset` (a chord group's chord) and the element
    // before that one (-1 when it is the first).
    int ElementOf(int offset, int* previous = nullptr) const;
    // The record before `offset` by record walking; -1 for the first.
    int RecordBefore(int offset) const;
    // The structural elements (types 0 to 15) of the stream, in order.
    std::vector<int> StructuralElements() const;
};

// Below staff depth the result tests false.
EditStaff OpenEditStaff(ScoreData data, int row);

// Leaves the row on a top-level record as an element walk would.
void StandOnElement(CursorRow& row, int offset, int previous);

// Deletes the one record at `offset` (a chord with its whole group) and
// leaves the row's current record there; answers the bytes removed, 0 when
// nothing could be deleted.
int DeleteRecordAt(ScoreData data, int row, int offset);

// Byte 3 of the locked score part block (signature alignment and key
// re-derivation switches), byte 0 (mark binding switches).
int PartModeByte(ScoreData data, int row);
int PartFlagsByte(ScoreData data, int row);
// Mode bits that make the signature inserts skip the alignment.
inline constexpr int kModeNoAlignInsert = 0x10 | 0x40 | 0x80;
inline constexpr int kModeNoAlignChange = 0x40 | 0x80;
inline constexpr int kModeKeepRedundantKeys = 0x20;
inline constexpr int kFlagsLooseMarks = 0x08;
// Aligns the signatures of row 0's system unless the score part's mode byte
// has one of `modeBits` set.
void AlignSignaturesUnless(ScoreData data, int modeBits);

// The part number of a staff of the row's system (byte 1 of its staff-table
// entry when below 37, else the staff index).
int PartNumberOfStaff(ScoreData data, int row, int staffIndex);
// A part number as an index into a table of one entry per staff (0 when out of range).
inline int PartSlot(int partNumber) { return partNumber >= 0 && partNumber < layout::kMaxStaves ? partNumber : 0; }
// The staff index of the part number in the row's system, or -1.
int StaffOfPartNumber(ScoreData data, int row, int partNumber);

// Switches MIDI synchronisation off for its lifetime and restores the state it found.
class MidiSyncOff {
public:
    MidiSyncOff();
    ~MidiSyncOff();
    MidiSyncOff(const MidiSyncOff&) = delete;
    MidiSyncOff& operator=(const MidiSyncOff&) = delete;

private:
    int m_nPrevious;
};

// Updates the MIDI rendering of row 0's staff line from the record at
// `offset` (a deleted record's place when `deleted`) to the next record of
// `type` along the part, which row 3 looks for. True when there is one; its
// place goes to `end` when given.
struct PartPlace;
bool UpdateSpanToNextOfType(ScoreData data, int offset, int type, bool deleted, PartPlace* end = nullptr);

// A row's position and all 36 of its per-staff entries (which a system seek clears).
struct SavedRow {
    SavedCursor position{};
    std::array<std::uint8_t, layout::kMaxStaves * layout::cursor::kStaffEntrySize> entries{};
};
SavedRow SaveRow(ScoreData data, int row);
void RestoreRow(ScoreData data, int row, const SavedRow& saved);

// Re-renders, through row 3, the staves above and below row 0's staff that
// its header marks as linked (notes of theirs are written on it).
void RenderLinkedNeighbours(ScoreData data);

}  // namespace lyr
