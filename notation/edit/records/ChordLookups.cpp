/*
 * Answers questions about a staff by walking its records in order: a chord, stem or note owns what
 * follows until the next of its kind. FindChordAt does this from the start of the staff and
 * SetCursorToRecord stores its answer in the cursor row. The measure ranges use the same kind of
 * walk, with barlines giving the current measure and selected records widening a span. Functions
 * that move a row for their own use hold a RowKeeper, which puts it back.
 */
#include "notation/edit/records/ChordLookups.h"

#include <climits>
#include <cstdint>

#include "model/elements/RecordAccess.h"
#include "model/elements/RowKeeper.h"
#include "model/score/EMFScore.h"
#include "notation/edit/records/RowWalks.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/ChordRecords.h"
#include "store/edits/MarksAtPoint.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

bool IsChordTag(std::uint32_t tag) { return tag == tag::kVrte || tag == tag::kGrcn; }

// Lets callers pass null for an output they do not need.
void Put(int* out, int value) {
    if (out) *out = value;
}

// The lowest and highest measure met.
struct MeasureSpan {
    // The limits start crossed, so the first measure sets both, and a span never widened is
    // recognised by high < low.
    int low = INT_MAX;
    int high = INT_MIN;
    void Widen(int measure) {
        if (measure < low) low = measure;
        if (measure > high) high = measure;
    }
    // Measures 3 to 7 pack as 7 << 16 | 3 = 458755.
    int Packed() const { return high < low ? 0 : static_cast<int>(static_cast<unsigned>(high) << 16 | (low & 0xFFFF)); }
};

// Walks the row's staff from measure `start`: a barline opens the measure of
// its word 20; selected records (every record when `wholeSystem`) widen the
// span. The measure reached.
int WalkStaffMeasures(CEMFScore& score, int row, int start, bool wholeSystem, MeasureSpan& span) {
    int measure = start;
    ForEachStaffRecord(score, row, [&](int, std::uint8_t* record) {
        const RecordBytes bytes = RecordSpanOf(record);
        // The measure changes before the selection test, so a selected barline counts toward the
        // measure it opens.
        if (RecordTag(record) == tag::kBarl) measure = Word20Abs(bytes);
        if (wholeSystem || IsRecordSelected(bytes)) span.Widen(measure);
    });
    return measure;
}

bool SystemSelectedWhole(const CEMFScore& score, int row) {
    return HasFlag(LevelFlags(score, row, layout::kLevelSystem), kSystemSelected);
}

}  // namespace

int FindChordAt(CEMFScore& score, int row, int offset, int* chord, int* stem, int* note) {
    int foundChord = 0, foundStem = 0, foundNote = 0;
    int reached = -1;
    // Starting at -1 makes the first Next land on the first record of the staff.
    CScoreElement walk(&score, row, -1);
    for (int at = walk.Next(); at >= 0; at = walk.Next()) {
        const std::uint32_t tag = RecordTag(walk.GetData());
        if (IsChordTag(tag)) {
            foundChord = at;
            foundStem = foundNote = 0;
        } else if (tag == tag::kStem) {
            foundStem = at;
            foundNote = 0;
        } else if (tag == tag::kNote) {
            foundNote = at;
        }
        // The test comes after the record is noted, so a chord, stem or note at `offset` counts as
        // its own owner. With a chord at 40, stem at 60 and note at 80, offset 60 gives 40, 60 and
        // 0; offset 70 stops at 80 with all three set.
        if (at >= offset) {
            reached = at;
            break;
        }
    }
    Put(chord, foundChord);
    Put(stem, foundStem);
    Put(note, foundNote);
    return reached;
}

int SetCursorToRecord(CEMFScore& score, int row, int offset) {
    int chord = 0, stem = 0, note = 0;
    const int reached = FindChordAt(score, row, offset, &chord, &stem, &note);
    score.SelectContext();
    // The row is set even when the staff ends before `offset`; it then gets the last chord, stem
    // and note met.
    EmfSetChordNote(score.GetData(), row, chord, stem, note);
    return reached;
}

int FindChordNote(CEMFScore& score, int row, int chord, int* stem, int* note) {
    Put(stem, 0);
    Put(note, 0);
    CScoreElement walk(&score, row, chord);
    const std::uint8_t* record = walk.GetData();
    if (!record || !IsChordTag(RecordTag(record))) return 0;
    for (int at = walk.Next(); at >= 0; at = walk.Next()) {
        const std::uint32_t tag = RecordTag(walk.GetData());
        if (tag == tag::kStem) {
            // Later stems overwrite earlier ones, so when the note is found *stem is the stem that
            // carries it.
            Put(stem, at);
        } else if (tag == tag::kNote) {
            Put(note, at);
            return at;
        } else if (IsChordTag(tag)) {
            Put(stem, 0);
            return 0;
        }
    }
    return -1;
}

int SetWordOfPairAtPoint(CEMFScore& score, int offset, int type, int value) {
    score.SelectContext();
    const std::int32_t span = EmfFindMarkSpan(score.GetData(), MarkAtOffset(offset), type);
    if (span == -1) return 0;
    const int start = span & 0xFFFF;
    // The end sits in the high 16 bits; the unsigned shift keeps an end of 0x8000 or more from
    // turning negative. 0x01200080 gives start 128 and end 288.
    const int end = static_cast<int>(static_cast<std::uint32_t>(span) >> 16);
    std::uint8_t* first = CScoreElement(&score, 0, start).GetData();
    std::uint8_t* last = CScoreElement(&score, 0, end).GetData();
    // Both records are checked before either is written, so the pair cannot end up with different
    // values.
    if (!first || !last) return 0;
    SetField(RecordSpanOf(first), rec::S16(20), value);
    SetField(RecordSpanOf(last), rec::S16(20), value);
    return 1;
}

int EditChordAtPoint(CEMFScore& score, POINT point) {
    const RowKeeper keepEditRow(&score, 0);
    const RowKeeper keepScratchRow(&score, 3);
    const int stem = EmfHitTestChord(score.GetData(), kEditRow, PackStaffPoint(point.x, point.y));
    // Offset 0 means no stem here, so it is turned into -1 along with the failure value.
    return stem == kChordWalkFailed || stem < 1 ? -1 : stem;
}

int SelectedMeasureRange(CEMFScore& score, int row) {
    const RowKeeper keep(&score, row);
    MeasureSpan span;
    // Records ahead of the first barline count as measure 1.
    int start = 1;
    ForEachSystemOfPage(score, row, [&](int) {
        const bool whole = SystemSelectedWhole(score, row);
        int reached = start;
        // The staves of a system run side by side, so each is walked from the same `start`; the
        // measure reached in the last one carries over to the next system.
        ForEachStaffOfSystem(score, row, [&](int) { reached = WalkStaffMeasures(score, row, start, whole, span); });
        // The last barline of a wholly selected system opens the next one's first measure.
        if (whole) --span.high;
        start = reached;
    });
    return span.Packed();
}

int SelectedMeasureRangeInStaff(CEMFScore& score, int row) {
    const RowKeeper keep(&score, row);
    MeasureSpan span;
    WalkStaffMeasures(score, row, 1, SystemSelectedWhole(score, row), span);
    return span.Packed();
}

}  // namespace lyr
