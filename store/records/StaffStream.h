#pragma once
// The record stream of a staff block: walking, positioning, inserting and
// deleting records through a cursor row, growing the block, and building the
// stream of a new staff.
//
// Records start at byte 44 of the staff block and follow each other without
// gaps: an "sbeg" first, a "send" last. The staff header keeps the bytes used
// by the stream, the offset of the "send", the free bytes and the size of the
// text pool at the end of the block. Offsets are relative to the start of the
// stream; -1 means none. Record pointers point into the staff block and stay
// valid until the block grows or is freed.
//
// Every row function takes the score data block (null: the active one of the
// current score) and a cursor row, and acts on the row's locked staff and its
// per-staff entry. Below staff depth they answer null or -1 and change nothing.
// Stream contents are never trusted: every offset and length byte read from a
// block is checked against the used bytes before use.

#include <cstdint>
#include <span>

#include "platform/core/ByteFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/records/Rect16.h"
#include "store/records/RecordTypeTable.h"

namespace lyr {

// Read access to the stream of one staff block with every offset checked.
class StaffStreamView {
public:
    StaffStreamView() = default;
    explicit StaffStreamView(std::span<const std::uint8_t> staffBlock);

    // False when the block is too short to hold a stream header.
    explicit operator bool() const { return !m_block.empty(); }
    std::span<const std::uint8_t> Block() const { return m_block; }
    // The used bytes of the stream, cut to what the block really holds.
    std::span<const std::uint8_t> Stream() const { return m_stream; }
    int Used() const { return static_cast<int>(m_stream.size()); }
    // The "send" offset as the header keeps it (not checked against the used bytes).
    int SendOffset() const;

    // 0 when the four bytes do not lie inside the used bytes.
    std::uint32_t TagAt(int offset) const;
    // The type number of a record whose tag and length byte lie inside the used bytes, else -1.
    int TypeAt(int offset) const;
    bool IsKnownAt(int offset) const { return TypeAt(offset) >= 0; }
    // The length byte, 0 when it lies outside the used bytes.
    int LengthAt(int offset) const;
    // The box; all zero for a record without one or outside the used bytes.
    CShortRect BoxAt(int offset) const;
    // Box left + anchor for a boxed record, start box left + distance for a
    // '^' record (-1 when its start is missing), -1 for a '~' record.
    int PositionAt(int offset) const;
    // The chord's extent for "vrte" and "grcn", else the length byte.
    int ElementLengthAt(int offset) const;

    // The next record after the one at `offset`, or -1 at or past the "send".
    // When no known tag stands where the length byte leads, the following
    // bytes are tried one by one up to the "send".
    int NextRecord(int offset) const;
    // The same, with the type of the record found in `type` (-1 with none).
    int NextRecord(int offset, int& type) const;
    // The same stepping over a whole element (a chord with everything in its extent).
    int NextElement(int offset) const;

private:
    int NextKnownFrom(int offset, int step) const;

    std::span<const std::uint8_t> m_block;
    std::span<const std::uint8_t> m_stream;
};

// Every walk steps through these for each record it passes: inline.

inline int StaffStreamView::SendOffset() const {
    return ReadLE<std::uint16_t>(m_block, layout::staff::kSendOffset).value_or(0);
}

inline std::uint32_t StaffStreamView::TagAt(int offset) const {
    if (offset < 0) return 0;
    return ReadLE<std::uint32_t>(m_stream, static_cast<std::size_t>(offset)).value_or(0);
}

inline int StaffStreamView::TypeAt(int offset) const {
    if (offset < 0 || offset + 5 > Used()) return -1;
    return TypeOfTag(TagAt(offset));
}

inline int StaffStreamView::LengthAt(int offset) const {
    if (offset < 0 || offset + 5 > Used()) return 0;
    return m_stream[static_cast<std::size_t>(offset) + 4];
}

// A sound stream's length byte leads to the next record: that is tried first.
inline int StaffStreamView::NextRecord(int offset, int& type) const {
    type = -1;
    const int send = SendOffset();
    if (offset < 0 || offset >= send) return -1;
    const int step = LengthAt(offset);
    const int at = offset + (step > 0 ? step : 1);
    if (at <= send) {
        type = TypeAt(at);
        if (type >= 0) return at;
    }
    const int found = NextKnownFrom(offset, step);
    type = TypeAt(found);
    return found;
}

inline int StaffStreamView::NextRecord(int offset) const {
    int type = -1;
    return NextRecord(offset, type);
}

// The stream of the row's locked staff; an empty view below staff depth.
StaffStreamView EmfStaffStreamView(ScoreData data, int row);

// A staff-relative point: x in the low and y in the high 16 bits.
constexpr std::int32_t PackStaffPoint(int x, int y) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(y) & 0xFFFFu) << 16 |
                                     (static_cast<std::uint32_t>(x) & 0xFFFFu));
}

// Table and record functions. A record pointer must point at a whole record.
int EmfRecordType(const std::uint8_t* record);
void EmfStampRecord(std::uint8_t* record, int type);
int EmfRecordLength(const std::uint8_t* record);
int EmfElementLength(std::span<const std::uint8_t> stream, int offset);
// The position; -1 for '~' and '^' records (a '^' needs its stream, see EmfRecordPositionAt).
int EmfRecordPosition(const std::uint8_t* record);
int EmfRecordPositionAt(ScoreData data, int row, int offset);
// Box left of the first boxed record whose first three tag characters are
// those of `tag` and whose word at 16 is `id`; -1 when none.
int EmfSpanStartX(std::span<const std::uint8_t> staffBlock, std::uint32_t tag, std::uint16_t id);
// The tag value of a type, 0 for a number outside the table.
std::uint32_t EmfTypeTag(int type);

// Record ids: one process-wide counter, never 0.
std::uint16_t EmfNextId();
std::uint16_t EmfCurrentId();
void EmfSetCurrentId(std::uint16_t id);

// Group lengths of chords, stems and notes in the used bytes of a stream; 0
// when the record at `offset` is not of the group's kind. They never read
// past the end of `stream`.
// A "not~" with the "tieb"/"tie-" records after it.
int EmfNoteLength(std::span<const std::uint8_t> stream, int offset);
// A "stem" with its beam, tie and tuplet members and its notes.
int EmfStemGroupLength(std::span<const std::uint8_t> stream, int offset);
// A "vrte" or "grcn" with everything up to the end of its last stem group.
int EmfChordGroupLength(std::span<const std::uint8_t> stream, int offset);

// Access and walking.
std::uint8_t* EmfStaffRecords(ScoreData data, int row);
std::span<std::uint8_t> EmfCurrentStaffBlock(ScoreData data, int row);
std::uint8_t* EmfCurRecord(ScoreData data, int row);
std::uint8_t* EmfFirstRecord(ScoreData data, int row);
std::uint8_t* EmfNextRecord(ScoreData data, int row);
std::uint8_t* EmfNextElement(ScoreData data, int row);
int EmfNextRecordOffset(ScoreData data, int row);
int EmfNextElementOffset(ScoreData data, int row);
int EmfSeekRecordAtOffset(ScoreData data, int row, int offset);
int EmfNearestRecordStart(ScoreData data, int row, int offset);
int EmfChordOfStem(ScoreData data, int row, int offset);
int EmfCurRecordOffset(ScoreData data, int row);
int EmfCurChordOffset(ScoreData data, int row);
int EmfCurStemOffset(ScoreData data, int row);
int EmfCurNoteOffset(ScoreData data, int row);
int EmfSetChordNote(ScoreData data, int row, int chord, int stem, int note);

// Finding records by place (staff-relative unless said otherwise). When
// nothing is found the row is left as it was.
std::uint8_t* EmfSeekRecordAtX(ScoreData data, int row, int x);
std::uint8_t* EmfFindChordNearX(ScoreData data, int row, int x);
// `x` comes in relative to the page and goes out relative to the staff.
int EmfSeekChordAtX(ScoreData data, int row, int& x);
std::uint8_t* EmfRecordAtPoint(ScoreData data, int row, std::int32_t point);
// Any type when `type` is above 47.
std::uint8_t* EmfRecordOfTypeAtPoint(ScoreData data, int row, std::int32_t point, int type);
int EmfStartClef(ScoreData data, int row);
int EmfStartSignatureLength(ScoreData data, int row);

// The MIDI time of the first record at or after the row's current record
// that has one (a chord counted from its owning barline, "sbeg" or "send",
// or a boundary record's own anchor time), or -1 when none has. The word at
// 16 of `out` (the barline insert passes the record it is making) gets the
// anchor id of the next arpeggio, barline, "sbeg" or "send" from there on,
// 0 when none.
std::int32_t EmfTimeAtCursor(ScoreData data, int row, std::span<std::uint8_t> out);

// Changing the stream. Only the acting row's current record is refreshed;
// other offsets are the business of the editors that keep them.
std::uint8_t* EmfReserveRecordSpace(ScoreData data, int row, int n);
// Reserves `size` zeroed bytes in front of the first element at or right of
// the staff-relative x (the row's current record is left on them); null when
// the row holds no staff or no place exists.
std::uint8_t* EmfInsertRecordAtX(ScoreData data, int row, int x, int size);
std::uint8_t* EmfInsertRecord(ScoreData data, int row, int n, int type);
std::uint8_t* EmfDeleteRecordBytes(ScoreData data, int row, int n);
int EmfGrowStaffBlock(ScoreData data, int row);

// The part number of the row's staff: byte 1 of its entry in the staff table
// in force when below 37, else the staff index; -1 below staff depth.
int EmfPartOfStaff(ScoreData data, int row);
// Byte 1 of a staff's entry in the row's staff table in force, as stored (37
// or more: the staff has no part number); -1 when the row holds no table or
// the index is not one of its staves (those of its system, or the table's
// count when it holds none).
int EmfStaffPartNumber(ScoreData data, int row, int staffIndex);
// Builds the stream of the new staff locked in row 0; answers the offset
// after the two records written, or 0 when row 0 holds no usable staff.
int EmfInitStaffStream(ScoreData data);
// Row 0's staff, a staff just inserted, takes a copy of another staff's
// block (an image of its allocated size, grown or shrunk to it) but keeps
// the identity and the system begin and end anchor events it was given as a
// staff of its own: the copied ones are the other staff's. 1, or 0 (nothing
// changed) when row 0 holds no staff or the image is no whole staff block
// whose stream begins and ends as a stream must.
int EmfAdoptStaffImage(ScoreData data, std::span<const std::uint8_t> image);

}  // namespace lyr
