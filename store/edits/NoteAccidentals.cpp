/*
 * Sets or clears the accidental of a single note under a page point on row 0's staff. Both entry
 * points share one helper, which narrows the point from chord to stem to note, rewrites part of
 * one byte and renders the staff again from that note. The order matters: the note search takes
 * its stem from the cursor row, so the row has to stand on the right stem before it runs.
 */
#include "store/edits/NoteAccidentals.h"

#include "store/cursor/ScoreCursor.h"
#include "store/edits/ChordRecords.h"
#include "store/edits/ChordStaffRow.h"
#include "store/edits/StaffEditRow.h"
#include "store/hooks/StoreHooks.h"

namespace lyr {

using namespace layout;

namespace {

constexpr int kAccidentalBits = 0xFC;

int AccidentalAtPoint(ScoreData data, std::int32_t point, int field, int value, bool set) {
    if (field != kAccidentalField && field != kAccidentalFieldBefore) return 0;
    const int missing = set ? kEditFailed : 0;
    EditStaff s = OpenEditStaff(data, 0);
    if (!s || EmfHitTestChord(data, kEditRow, point) == kChordWalkFailed) return missing;
    const CShortRect staffRect = s.Rect();
    const int stem =
        EmfStemAtPoint(data, kEditRow, PackStaffPoint(PointX(point) - staffRect.left, PointY(point) - staffRect.top), 0);
    if (stem == kChordWalkFailed) return missing;
    // Refused with 0xFFFF for a clear as well, where a missing chord gives 0.
    if (s.Field(stem, rec::stem::kDuration) & rec::stem::kMultiMeasureRest) return kEditFailed;
    const int note = EmfFindNoteAtPoint(data, kEditRow, point);
    if (note == kChordWalkFailed) return 0;
    // Either field is the accidental's bits 2-7 of byte 12: the byte before
    // it holds the note's tie marks, which an accidental leaves alone.
    s = OpenEditStaff(data, 0);
    // The two low bits survive and those of `value` are dropped: 0x82 set to 0x20 becomes 0x22,
    // and cleared becomes 0x02.
    const int kept = s.Field(note, rec::note::kAccidental) & ~kAccidentalBits;
    s.SetRecordField(note, rec::note::kAccidental, kept | ((set ? value : 0) & kAccidentalBits));
    ScoreMidiCalls().RenderStaffFrom(data, 0, note);
    return 1;
}

}  // namespace

int EmfSetNoteAccidentalAtPoint(ScoreData data, std::int32_t point, int field, int value) {
    return AccidentalAtPoint(data, point, field, value, true);
}

int EmfClearNoteAccidentalAtPoint(ScoreData data, std::int32_t point, int field) {
    return AccidentalAtPoint(data, point, field, 0, false);
}

int EmfFindNoteAtPoint(ScoreData data, int row, std::int32_t point) {
    const EditStaff s = OpenEditStaff(data, row);
    if (!s) return kChordWalkFailed;
    const int stem = s.row.CurEntry(cursor::kCurStem) & 0xFFFF;
    if (s.TypeAt(stem) != kTypeStem) return kChordWalkFailed;
    const CShortRect staffRect = s.Rect();
    const int x = PointX(point) - staffRect.left;
    const int step = EmfStaffStep(data, row, PackStaffPoint(x, PointY(point) - staffRect.top));
    if (step == kChordWalkFailed) return kChordWalkFailed;
    const ChordStaffRow walk{s.row, s.block, s.view};
    for (int note = walk.FirstNote(stem); s.TypeAt(note) == kTypeNote;) {
        if (s.Field(note, rec::note::kStep) == step) {
            // A quarter of the staff height, rounded: a height of 30 gives 32 >> 2 = 8.
            const int spacing = (s.Height() + 2) >> 2;
            const bool up = (s.Field(stem, rec::stem::kStemBits) & rec::stem::kStemUp) != 0;
            const int side = x < s.BoxAt(stem).left + (up ? spacing : 0) ? rec::note::kHeadLeft : rec::note::kHeadRight;
            // The first note on the step decides; a later one on the other side of the stem is not
            // tried.
            if ((s.Field(note, rec::note::kHead) & rec::note::kHeadSides) != side) return kChordWalkFailed;
            CursorRow r = s.row;
            r.SetCurEntry(cursor::kCurNote, note);
            r.SetCurrentRecord(note);
            return note;
        }
        // A zero length would keep the loop on the same note forever.
        const int length = EmfNoteLength(s.view.Stream(), note);
        if (length == 0) break;
        note += length;
    }
    return kChordWalkFailed;
}

}  // namespace lyr
