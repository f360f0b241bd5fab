#pragma once
// Following a part from record to record and from staff to staff across the
// systems and pages of a score, and stepping back in a staff's stream.
//
// Row functions take the score data block (null: the active one of the
// current score) and a cursor row 0..3; they move that row.

#include <cstdint>
#include <span>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// A record's place in the score. With the map flag of the functions below,
// `staff` holds a part number, mapped in each system to the staff of that
// part (byte 1 of its staff-table entry).
struct PartPlace {
    int part = 0;    // score part
    int page = 0;
    int system = 0;
    int staff = 0;
    int offset = 0;  // record offset in the staff's stream
    friend bool operator==(const PartPlace&, const PartPlace&) = default;
};

// Moves the row to the place, keeping the levels it already holds there.
// The record at the offset, or null when an index is negative, a seek fails,
// no staff of the part is in the system (map) or no record starts at the offset.
std::uint8_t* EmfGotoPosition(ScoreData data, int row, const PartPlace& place, bool map);

// Steps `place` to the next record; past the stream's last record to the
// first record of the same part's staff in the next system (systems without
// one are passed over), then of the first system of the next page, then,
// only when `fixedPart` is -1, of the next score part. Null at the end, with
// `place` unchanged.
std::uint8_t* EmfNextRecordAlongPart(ScoreData data, int row, int fixedPart, PartPlace& place, bool map);

// One step along the staff line of `place`'s score part: the next record,
// continuing into the part's staff of the next system and page, never into
// the next score part. Null at the line's end, with `place` unchanged.
std::uint8_t* EmfStepStaffLine(ScoreData data, int row, PartPlace& place, bool map);

// The next record of `type` along the part (the record at `place` itself
// first when `startHere`); null with `place` unchanged when there is none.
std::uint8_t* EmfFindNextOfTypeAlongPart(ScoreData data, int row, int fixedPart, PartPlace& place, int type,
                                         bool startHere, bool map);

// The row steps back to the element (record) before its current one, found
// by walking from the stream's start; null when the current one is the first.
std::uint8_t* EmfStepBackElement(ScoreData data, int row);
std::uint8_t* EmfStepBackRecord(ScoreData data, int row);

// Copies up to 4 bytes of the staff-table entry of the row's staff; the
// bytes copied, 0 when there is no entry.
int EmfStaffTableEntryBytes(ScoreData data, int row, std::span<std::uint8_t> buffer);

}  // namespace lyr
