// Finding the stem or chord under a point.

#include <algorithm>

#include "store/blocks/PageScale.h"
#include "store/edits/ChordRecords.h"
#include "store/edits/ChordStaffRow.h"
#include "store/edits/StaffEditRow.h"

namespace lyr {

using namespace layout;

namespace {

// A stem with the area that catches a point for it (kept in int: the
// widened edges may leave the 16-bit range).
struct CatchArea {
    int offset = -1;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool up = false;
    bool down = false;
    int duration = 0;

    bool Undirected() const { return !up && !down; }
    // Left and top edges count as inside, right and bottom as outside, so a point on the border of
    // two areas belongs to the lower one alone. A filter of 0 takes any duration.
    bool Holds(int x, int y, int filter) const {
        return left <= x && x < right && top <= y && y < bottom && (filter == 0 || filter == duration);
    }
};

CatchArea CatchAreaOf(const ChordStaffRow& s, int stem) {
    const CShortRect box = s.view.BoxAt(stem);
    const int bits = s.ByteAt(stem, rec::stem::kStemBits);
    return {stem,
            box.left,
            box.top,
            box.right,
            box.bottom,
            (bits & rec::stem::kStemUp) != 0,
            (bits & rec::stem::kStemDown) != 0,
            s.ByteAt(stem, rec::stem::kDuration)};
}

// Splits the gap in the middle: a bottom of 100 and a top of 140 both become 120, and y = 120
// falls to the lower stem.
void Meet(CatchArea& upper, CatchArea& lower) {
    const int middle = (upper.bottom + lower.top) / 2;
    upper.bottom = middle;
    lower.top = middle;
}

// Shares the gap between stem `e` and the stem `l` below it. A stem with both
// direction bits meets more than one rule; each sees what the earlier left.
void ShareGap(CatchArea& e, CatchArea& l) {
    // Areas that touch or overlap have no gap to share and stay as they are.
    if (e.bottom >= l.top) return;
    if ((e.up && l.down) || (e.down && l.up)) Meet(e, l);
    if (e.up && l.up) e.bottom = l.top;
    // With both stems down the lower area reaches up over the upper one, but the caller tests the
    // upper stem first, so the lower mainly gains the gap.
    if (e.down && l.down) l.top = std::min(e.top, l.bottom);
    if (l.down && e.Undirected()) Meet(e, l);
    if (l.up && e.Undirected()) e.bottom = l.top;
    if (e.down && l.Undirected()) l.top = e.bottom;
    if (e.up && l.Undirected()) Meet(e, l);
}

}  // namespace

// Walks the stems of the current chord in pairs, testing the upper stem once its gap to the next
// is shared out. The row's current element must already be a chord, which EmfHitTestChord sees to
// when it finds one. The row's stem and note are set only on success.
int EmfStemAtPoint(ScoreData data, int row, std::int32_t staffPoint, int duration) {
    ChordStaffRow s = OpenChordStaff(data, row);
    if (!s) return kChordWalkFailed;
    const int chord = s.Offset(cursor::kCurElement);
    if (!IsChordType(s.TypeAt(chord))) return kChordWalkFailed;
    const int first = s.FirstStem(chord);
    if (first < 0) return kChordWalkFailed;

    const int x = PointX(staffPoint);
    const int y = PointY(staffPoint);
    const int h = s.StaffHeight();
    // A staff height of 40 gives a reach of 60; a first stem without direction gets another 80 on
    // top, 140 in all.
    const int reach = h / 2 + h;  // a staff and a half
    CatchArea e = CatchAreaOf(s, first);
    e.top -= reach;
    if (e.Undirected()) e.top -= 2 * h;

    int chosen = -1;
    // The duration filter is applied only in the test, so stems of other durations still take
    // their share of the gaps.
    for (int next = s.NextStem(e.offset); next >= 0; next = s.NextStem(next)) {
        CatchArea l = CatchAreaOf(s, next);
        ShareGap(e, l);
        if (e.Holds(x, y, duration)) {
            chosen = e.offset;
            break;
        }
        // The lower stem goes on as the next upper one, keeping the top edge it was just given.
        e = l;
    }
    // The loop tests only stems that have another after them; the last, or a single one, is tested
    // here with its area extended downward.
    if (chosen < 0) {
        e.bottom += reach;
        if (e.Undirected()) e.bottom += reach;
        if (e.Holds(x, y, duration)) chosen = e.offset;
    }
    if (chosen < 0) return kChordWalkFailed;
    s.SetOffset(cursor::kCurStem, chosen);
    s.SetOffset(cursor::kCurNote, 0);
    s.StandOn(chosen);
    return chosen;
}

int EmfHitTestChord(ScoreData data, int row, std::int32_t pagePoint) {
    ChordStaffRow s = OpenChordStaff(data, row);
    if (!s) return kChordWalkFailed;
    const CShortRect staffRect = s.StaffRect();
    // Page coordinates become staff-relative, the form in which the record boxes are compared.
    const auto x = static_cast<std::int16_t>(PointX(pagePoint) - staffRect.left);
    const auto y = static_cast<std::int16_t>(PointY(pagePoint) - staffRect.top);
    // A chord is a candidate at any height on the page.
    const int pageHeight = EmfPageImage().height;
    if (y < -pageHeight || y >= pageHeight) return kChordWalkFailed;

    int foundChord = -1;
    int foundStem = -1;
    for (int element = 0; element >= 0; element = s.view.NextElement(element)) {
        if (!IsChordType(s.TypeAt(element))) continue;
        const CShortRect box = s.view.BoxAt(element);
        // Only the x range is checked against the chord's box; the height is decided by the stem
        // boxes below.
        if (x < box.left || x >= box.right) continue;
        for (int stem = s.FirstStem(element); stem >= 0; stem = s.NextStem(stem)) {
            const CShortRect stemBox = s.view.BoxAt(stem);
            if (PtInRect16(&stemBox, x, y) == 0) continue;
            // The search goes on after a match, so where stem boxes overlap a later stem replaces
            // an earlier one.
            foundChord = element;
            foundStem = stem;
        }
    }
    if (foundStem < 0) return kChordWalkFailed;
    // The row's fields are written only once a stem is found. EmfStemAtPoint then reads the
    // current element set here.
    s.SetOffset(cursor::kCurElement, foundChord);
    s.SetOffset(cursor::kCurStem, foundStem);
    s.SetOffset(cursor::kCurNote, 0);
    s.row.SetCurrentRecord(foundStem);
    return foundStem;
}

}  // namespace lyr
