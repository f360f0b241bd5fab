#pragma once
// A cursor row with its locked staff block, as the chord, stem and note
// functions walk it. Internal to the record edits.
//
// Every offset read from the row or the stream is checked against the used
// bytes of the stream before it is followed.

#include <cstdint>
#include <span>

#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/Rect16.h"
#include "store/records/StaffStream.h"

namespace lyr {

constexpr bool IsChordType(int type) { return type == kTypeVrte || type == kTypeGrcn; }

struct ChordStaffRow {
    CursorRow row;
    std::span<std::uint8_t> block;
    StaffStreamView view;

    explicit operator bool() const { return static_cast<bool>(view); }

    // Offsets are kept in 16-bit entry fields; read them unsigned so streams
    // past 32K stay reachable.
    int Offset(std::size_t field) const { return row.CurEntry(field) & 0xFFFF; }
    void SetOffset(std::size_t field, int offset) { row.SetCurEntry(field, offset); }
    // Previous and current record both on `offset`.
    void StandOn(int offset) {
        row.SetCurEntry(layout::cursor::kPrevRecord, offset);
        row.SetCurrentRecord(offset);
    }

    int TypeAt(int offset) const { return view.TypeAt(offset); }
    // A one-byte field of the record at `offset`; 0 outside the used bytes.
    std::uint8_t ByteAt(int offset, RecordField field) const;

    // The record after `offset` by its length byte; -1 when `offset` is the
    // last record or beyond, its length byte is 0, or the step would pass the
    // stream's last record.
    int Step(int offset) const;
    // The first stem of the chord at `chord`, passing over records in front of
    // it; -1 when another chord or the last record comes first. `previous`
    // gets the record before the stem.
    int FirstStem(int chord, int* previous = nullptr) const;
    // The first note of the stem at `stem`, passing over its attachments; -1
    // when the next stem, a chord or the last record comes first.
    int FirstNote(int stem, int* previous = nullptr) const;
    // The stem after the stem group at `stem`, or -1; `end` gets the offset
    // just past that group (0 for a damaged stem).
    int NextStem(int stem, int* end = nullptr) const;

    // Height of the staff (bottom-line y minus top-line y) and its page rectangle.
    CShortRect StaffRect() const;
    int StaffHeight() const;
};

// Below staff depth the result tests false.
ChordStaffRow OpenChordStaff(ScoreData data, int row);

}  // namespace lyr
