/*
 * Computes the brackets of tuplets on a staff row and the levels that keep overlapping ones apart.
 * A row is handled in two passes: the first counts overlaps from the boxes as they stand and turns
 * the counts into consecutive levels, the second rebuilds the boxes of the overlapping tuplets,
 * moved out by those levels. The level passes from one to the other in the record's placement
 * field, beside the side bit. Record offsets are held across both passes, so nothing in between
 * may insert or remove records.
 */
#include "notation/edit/layout/TupletLayout.h"

#include <algorithm>

#include "model/elements/ScoreElement.h"
#include "model/elements/StaffScans.h"
#include "model/score/EMFScore.h"
#include "notation/edit/layout/BeamGeometry.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/layout/NotePlacement.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/SymbolMetrics.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace {

using namespace beamrec;

constexpr int kDownRight = 16;  // slope flags of byte 19's high nibble
constexpr int kUpRight = 32;

// Keeps the side bit and masks the level, so a level that is too large loses its high bits but
// cannot flip the bracket to the other side.
void SetLevel(RecordSpan tuplet, int level) {
    SetField(tuplet, kPlacement, (GetField(tuplet, kPlacement) & kBelow) | (level & kLevelMask));
}

}  // namespace

int LayoutTuplet(CEMFScore& score, int offset, int row) {
    CStaffGeometry g;
    if (offset < 0 || RowTag(score, row, offset) != tag::kTupl || !g.Init(&score, row, nullptr)) return -1;
    const int H = g.m_nHeight;
    const int s = g.m_nSpacing;
    const SymbolMetrics metrics(&g);

    // 1. The first and last chord of the tuplet.
    const int chord = OwnersOf(score, row, offset).chord;
    // Starts at the chord that owns the tuplet, or at the start of the row when there is none.
    CBeamScan scan(&score, row, std::max(chord, 0), offset);
    if (scan.Begin(tag::kVrte) < 0) return -1;
    const CBeamScan first = scan;
    // Both ends are copies, because the scan itself moves on. A tuplet with a single chord keeps
    // first and last on the same stem.
    CBeamScan last = scan;
    while (scan.Next() >= 0) last = scan;
    const int tuplet = first.m_nGroupRecord;
    const RecordSpan firstStem = RowRecord(score, row, first.m_nStem);
    const RecordSpan lastStem = RowRecord(score, row, last.m_nStem);
    if (firstStem.empty() || lastStem.empty()) return -1;

    // 2. The horizontal extent.
    const int w = metrics.GlyphMetricX(kBlackHead, 0);
    int x0 = StemAnchorX(firstStem, w, nullptr);
    int x1 = StemAnchorX(lastStem, w, nullptr) + w / 2;
    // An up stem stands at the right of its head, so the bracket starts one head width earlier to
    // cover the head. At the other end a down stem has its head to the right: with w 10 and an
    // anchor at 100, x1 is 105, or 110 for a down stem.
    if (GetField(firstStem, rec::stem::kStemBits) & rec::stem::kStemUp) x0 -= w;
    if (GetField(lastStem, rec::stem::kStemBits) & rec::stem::kStemDown) x1 += w / 2;

    // 3. The reference line: along the beam when the first stem has one, else between the stems' ends.
    const RecordSpan record = RowRecord(score, row, tuplet);
    const bool below = (GetField(record, kPlacement) & kBelow) != 0;
    const RecordField end = below ? rec::hdr::kBoxBottom : rec::hdr::kBoxTop;
    const int firstEnd = GetField(firstStem, end);
    const int lastEnd = GetField(lastStem, end);
    // This is a line, not a box: top is the y at the left end and bottom the y at the right end,
    // so top may exceed bottom.
    RECT reference{};
    int slope = 0;
    CBeamScan beamed = first;
    RECT beam{};
    const int beamSlope = (GetField(firstStem, rec::stem::kStemBits) & rec::stem::kBeamFollows)
                              ? BeamLevelOfStem(score, beamed, &beam, &g)
                              : -1;
    if (beamSlope >= 0) {
        // Shifts the beam's line without changing its slope. Stem ends at 20 and 30 against a beam
        // from 15 to 22 differ by 5 and 8, so the line moves by 8 and runs from 23 to 30.
        const int dy = std::max(firstEnd - beam.top, lastEnd - beam.bottom);
        reference = RECT{beam.left, beam.top + dy, beam.right, beam.bottom + dy};
        slope = (beamSlope & 0x03) << 4;
    } else {
        reference = RECT{StemRecordX(firstStem), firstEnd, StemRecordX(lastStem), lastEnd};
        // y grows downwards, so a first end with the smaller y means the line falls to the right.
        slope = firstEnd < lastEnd ? kDownRight : firstEnd > lastEnd ? kUpRight : 0;
    }

    // 4. The bracket on its side of the staff.
    const auto yAt = [&](int x) {
        // A line without width gives nothing to interpolate between, so its y is used for every x.
        if (reference.left == reference.right) return static_cast<int>(reference.top);
        return LineYAt(reference.left, reference.top, reference.right, reference.bottom, x);
    };
    const int digit = metrics.GlyphMetricY(kDigit, 0);
    RECT r = OrderedRect(RECT{x0, yAt(x0) + (below ? H / 3 : -H / 2), x1, yAt(x1) + (below ? H / 3 : -H / 2)});
    if (!below) {
        r.top -= digit + s / 2;
        r.bottom += s;
        // Keeps the bracket out of the staff: with s 8 and a bottom at 12 it moves by -16, leaving
        // the bottom at -4, half a spacing above the top line.
        if (r.bottom > 0) MoveRectY(r, -s / 2 - r.bottom);
    } else {
        r.bottom += digit + s / 2;
        r.top -= s;
        if (r.top < H) MoveRectY(r, H + s / 2 - r.top);
    }

    // 5. Stacked tuplets move out by three spacings a level.
    const int level = GetField(record, kPlacement) & kLevelMask;
    // Applied after the staff test above, so that brackets pushed to the same height there still
    // end up on separate levels.
    if (level > 0) MoveRectY(r, (below ? 3 : -3) * level * s);

    // 6. Heights set by hand win.
    const int left = GetField(record, kLeftHeight);
    const int right = GetField(record, kRightHeight);
    // One non-zero height is enough, and the other is then used as 0. The new box discards the
    // staff and level shifts above, but the slope flags stay.
    if (left != 0 || right != 0) {
        const int a = below ? s : H;
        const int b = below ? H : s;
        r = RECT{std::min(x0, x1), std::min(left, right) - a, std::max(x0, x1), std::max(left, right) + b};
    }

    // 7. The box and the slope flags.
    SetRecordBoxAndNibble(RowRecord(score, row, tuplet), r, slope >> 4);
    return tuplet;
}

int LayoutTupletById(CEMFScore& score, int row, int id) {
    const StaffStreamView view = RowStream(score, row);
    for (int at = 0; view && at >= 0; at = view.NextRecord(at)) {
        if (view.TypeAt(at) == kTypeTupl && GetField(RowRecord(score, row, at), rec::tupl::kTupletId) == id) {
            // Returns straight away, so the walk never continues over a record that has just been
            // laid out.
            return LayoutTuplet(score, at, row);
        }
    }
    return -1;
}

int StackTuplet(CEMFScore& score, int row, int offset) {
    CStaffGeometry g;
    const RecordSpan record = RowRecord(score, row, offset);
    if (record.empty() || RecordTag(record.data()) != tag::kTupl || !g.Init(&score, row, nullptr)) return -1;
    const int h = g.m_nHeight;
    const RECT box = BoxRect(record);
    // The side is taken from the existing box, not from the placement bit, so the tuplet must have
    // been laid out before. The column reaches seven staff heights outwards from the staff.
    const RECT column = box.top > 0 ? RECT{box.left, h, box.right, 8 * h} : RECT{box.left, -7 * h, box.right, 0};
    int count = 0;
    bool met = false;
    const StaffStreamView view = RowStream(score, row);
    for (int at = 0; view && at >= 0; at = view.NextRecord(at)) {
        if (at == offset || view.TypeAt(at) != kTypeTupl) continue;
        const RECT other = BoxRect(RowRecord(score, row, at));
        // The comparisons are strict, so boxes that merely touch do not meet.
        const bool meets = other.left < column.right && column.left < other.right && other.top < column.bottom &&
                           column.top < other.bottom;
        if (!meets) continue;
        met = true;
        // For a box from 10 to 50, a tuplet from 20 to 30 counts, but one from 0 to 60 does not.
        // Wider brackets thus collect higher counts and move outside the ones they span.
        if (other.left > box.left || other.right < box.right) ++count;
    }
    SetLevel(RowRecord(score, row, offset), count);
    return met ? count : -1;
}

int CompareTupletKeys(std::int32_t a, std::int32_t b) { return (a >> 16) - (b >> 16); }

int CollectRowTuplets(CEMFScore& score, int row, std::vector<std::int32_t>& entries) {
    entries.clear();
    const StaffStreamView view = RowStream(score, row);
    for (int at = 0; view && at >= 0; at = view.NextRecord(at)) {
        if (view.TypeAt(at) != kTypeTupl) continue;
        // StackTuplet writes levels but no boxes, so the counts do not depend on the order of the
        // walk.
        const int count = StackTuplet(score, row, at);
        // The offset must fit in the low 16 bits: count 2 at offset 300 becomes 131372.
        if (count >= 0) entries.push_back(static_cast<std::int32_t>(count) << 16 | at);
    }
    // The stable sort leaves tuplets with equal counts in stream order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](std::int32_t a, std::int32_t b) { return CompareTupletKeys(a, b) < 0; });
    int level = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Closes the gaps between counts: 0, 2, 2, 5 become levels 0, 1, 1, 2.
        if (i > 0 && CompareTupletKeys(entries[i], entries[i - 1]) != 0) ++level;
        SetLevel(RowRecord(score, row, entries[i] & 0xFFFF), level);
    }
    return static_cast<int>(entries.size());
}

int LayoutRowTuplets(CEMFScore& score, int row) {
    std::vector<std::int32_t> entries;
    const int count = CollectRowTuplets(score, row, entries);
    for (const std::int32_t entry : entries) LayoutTuplet(score, entry & 0xFFFF, row);
    return count;
}

}  // namespace lyr
