/*
 * Turns a pair of slur records into one curve of four points. ShapeSlur takes the ends from its
 * caller or from the first and last chord that ChordsWhere finds in an x range, and the inner
 * points from its caller or from CurveControlPoints. The start record is written first, because
 * the end record is a copy of it. A second ChordsWhere call, this time by offset, then gives each
 * record its own reference word.
 */
#include "notation/edit/operations/SlurShaping.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "model/elements/RecordAccess.h"
#include "model/elements/ScoreElement.h"
#include "model/score/EMFScore.h"
#include "model/vov/CurveShape.h"
#include "notation/edit/operations/Ties.h"
#include "notation/layout/StaffGeometry.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace {

constexpr int kSlurSize = 42;

bool IsChordTag(std::uint32_t tag) { return tag == tag::kVrte || tag == tag::kGrcn; }

struct SpannedChords {
    int first = -1, last = -1;
    RECT firstBox{}, lastBox{};
    // Starts true because each chord found is and-ed into it, so a single kVrte chord turns it
    // false. An empty search also leaves it true, so it means something only when `first` is not
    // -1.
    bool grace = true;
};

// The chords of row 0's staff whose middle lies in [left, right], or (with
// `from` and `to`) whose offset lies between them.
SpannedChords ChordsWhere(CEMFScore& score, auto&& wanted) {
    SpannedChords found;
    CScoreElement walk(&score, 0, 0);
    for (int at = 0; at >= 0; at = walk.Next()) {
        walk.SetOffset(at);
        const std::uint8_t* record = walk.GetData();
        if (!record || !IsChordTag(RecordTag(record))) continue;
        const RECT box = RecordBoxRect(record);
        if (!wanted(at, box)) continue;
        // Leftmost and rightmost: a chord just moved may not stand in x order yet.
        if (found.first < 0 || box.left < found.firstBox.left) {
            found.first = at;
            found.firstBox = box;
        }
        if (found.last < 0 || box.right >= found.lastBox.right) {
            found.last = at;
            found.lastBox = box;
        }
        found.grace = found.grace && RecordTag(record) == tag::kGrcn;
    }
    return found;
}


}  // namespace

int ShapeSlur(CEMFScore& score, int start, int end, const RECT& area, int side, const POINT* ends,
              const POINT* controls) {
    if (start < 0 || end < 0 || start == end) return -1;
    score.SelectContext();
    std::uint8_t* startRecord = CScoreElement(&score, 0, start).GetIf(tag::kSlur, kSlurSize);
    std::uint8_t* endRecord = CScoreElement(&score, 0, end).GetIf(tag::kSluEnd, kSlurSize);
    if (!startRecord || !endRecord) return -1;
    const RecordSpan startBytes(startRecord, kSlurSize);

    POINT p0{}, p3{};
    bool below = side > 0;
    bool grace = false;
    if (ends) {
        p0 = ends[0];
        p3 = ends[1];
    } else {
        const SpannedChords chords = ChordsWhere(score, [&](int, const RECT& box) {
            const int middle = (box.left + box.right) / 2;
            return middle >= area.left && middle <= area.right;
        });
        // No chord, or one chord that is both leftmost and rightmost, gives the curve no span.
        // Nothing has been written yet, so both records stay as they were.
        if (chords.first < 0 || chords.first == chords.last) return -1;
        CStaffGeometry geometry;
        if (!geometry.Init(&score, 0, nullptr)) return -1;
        grace = chords.grace;
        // The slur's present box decides the side, so it has to be read before WriteCurvePoints
        // changes the start record.
        if (side == 0) below = GetField(startBytes, rec::hdr::kBoxTop) > 0;
        const int spacing = geometry.m_nSpacing;
        p0 = {chords.firstBox.left, below ? chords.firstBox.bottom + spacing : chords.firstBox.top - spacing};
        p3 = {chords.lastBox.right, below ? chords.lastBox.bottom + spacing : chords.lastBox.top - spacing};
    }

    POINT c1{}, c2{};
    if (controls) {
        c1 = below ? controls[1] : controls[0];
        c2 = below ? controls[0] : controls[1];
    } else {
        // The shape's flag names the side its ends lie on: ends above bow the curve down.
        CurveControlPoints(p0.x, p0.y, p3.x, p3.y, below, c1, c2, grace);
    }
    if (p3.x < p0.x) {
        // c1 belongs to p0 and c2 to p3. Swapping only the ends would pair each inner point with
        // the far end and twist the curve.
        std::swap(p0, p3);
        std::swap(c1, c2);
    }
    WriteCurvePoints(startRecord, {p0, c1, c2, p3});
    std::memcpy(endRecord, startRecord, kSlurSize);
    endRecord[3] = '-';

    // The reference words tie the curve's ends to the chords between its records.
    const RECT box = RecordBoxRect(startRecord);
    const int from = std::min(start, end), to = std::max(start, end);
    const SpannedChords between = ChordsWhere(score, [&](int at, const RECT&) { return at > from && at < to; });
    const RecordSpan startSpan(startRecord, kSlurSize), endSpan(endRecord, kSlurSize);
    const int width = box.right - box.left;
    if (between.first >= 0) {
        // The start word is never positive and the end word never less than the width. With a box
        // from 100 to 250, chords reaching from 90 to 260 give -10 and 160, while chords from 110
        // to 240 give 0 and 150.
        SetField(startSpan, rec::hdr::kAnchor, std::min(0L, static_cast<long>(between.firstBox.left - box.left)));
        SetField(endSpan, rec::hdr::kAnchor, std::max<long>(between.lastBox.right - box.left, width));
    } else {
        SetField(startSpan, rec::hdr::kAnchor, 0);
        SetField(endSpan, rec::hdr::kAnchor, width);
    }
    return start;
}

}  // namespace lyr
