// The box of a single chord or rest from its notes, stem and flag.

#include <algorithm>
#include <climits>

#include "model/elements/ScoreElement.h"
#include "model/score/EMFScore.h"
#include "notation/edit/layout/BeamLayout.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/layout/ElementGeometry.h"
#include "notation/layout/NotePlacement.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/SymbolMetrics.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace {

constexpr int kWholeRest = 2;
constexpr int kHalfRest = 3;
constexpr int kMultiRestCode = 128;
// Flag glyphs numbered above this lengthen the stem, by half a spacing for each number beyond it.
constexpr int kLastPlainFlag = 15;

// The top of the staff above (-1) or below (1) the row's, less the row's
// staff top; 0 when there is none. Moves row 3.
int NeighbourShift(CEMFScore& score, int row, int direction) {
    // The first rectangle is read before the seek, because the same cursor row then moves on to
    // the neighbour. With staff tops at 100 and 180, direction 1 gives 80.
    RECT here{}, there{};
    if (!score.SyncRow(kScratchRow, row, layout::kDepthStaff) || !score.GetStaffRect(3, &here)) return 0;
    const int staff = score.GetCurStaff(3) + direction;
    if (staff < 0 || !score.SeekStaff(3, staff) || !score.GetStaffRect(3, &there)) return 0;
    return there.top - here.top;
}

}  // namespace

// Measures from one stem but writes the result to the record at the offset, which may be the chord
// record or the stem itself. A rest starts from the top already stored in that record; a chord's
// box is built afresh from its heads.
int LayoutVerticalEvent(CEMFScore& score, int offset, int x, int mode) {
    CStaffGeometry g;
    const std::uint32_t tag = RowTag(score, 0, offset);
    if (offset < 0 || (tag != tag::kVrte && tag != tag::kGrcn && tag != tag::kStem) || !g.Init(&score, 0, nullptr)) {
        return -1;
    }
    // A chord record is laid out from its first stem.
    const StaffStreamView view = RowStream(score, 0);
    int stemAt = offset;
    if (tag != tag::kStem) {
        stemAt = view.NextRecord(offset);
        if (view.TypeAt(stemAt) != kTypeStem) return -1;
    }
    const bool grace = RowTag(score, 0, OwnersOf(score, 0, stemAt).chord) == tag::kGrcn;
    const RecordSpan stem = RowRecord(score, 0, stemAt);
    const SymbolMetrics metrics(&g);
    const int H = g.m_nHeight;
    const int s = g.m_nSpacing;
    const int u = g.m_nUnit;
    const int code = GetField(stem, rec::stem::kDuration);
    const int notes = StemNoteCount(stem);
    const RecordSpan record = RowRecord(score, 0, offset);
    RECT box = BoxRect(record);

    if (notes == 0) {
        const int glyph = ElementGeometryHooks().RestGlyph((code & rec::stem::kMultiMeasureRest) ? kMultiRestCode : code);
        const SIZE size = metrics.GlyphSize(glyph);
        const int gy = size.cy;
        int top = box.top;
        int bottom = top + gy;
        // Whole and half rests are set on their lines only while the stored top has them touching
        // the staff; one moved clear of it keeps its height.
        const bool inside = top > -gy && top < H;
        if (code & rec::stem::kMultiMeasureRest) {
            top = -2 * s;
            // This is the glyph's bottom when centred in the staff: with H 40 and gy 20 it is 30,
            // leaving 10 above and 10 below.
            bottom = (gy + H) / 2;
        } else if (code == kWholeRest && inside) {
            top = s;
            bottom = top + gy;
        } else if (code == kHalfRest && inside) {
            top = u + 2 * s - gy;
            bottom = top + gy;
        }
        box = RECT{x, top, x + size.cx, bottom};
    } else {
        const HeadGlyphs glyphs = ElementGeometryHooks().NoteGlyphs(code, grace);
        const SIZE head = metrics.GlyphSize(glyphs.head);
        const int anchor = StemSideOffset(stem, x, head.cx);
        box = RECT{INT16_MAX, INT16_MAX, INT16_MIN, INT16_MIN};
        // Counts note records only, so the walk stops after the stem's own notes and does not run
        // on into those of the next stem.
        int seen = 0;
        int up = 0, down = 0;
        bool upRead = false, downRead = false;
        for (int at = view.NextRecord(stemAt); at >= 0 && seen < notes; at = view.NextRecord(at)) {
            if (view.TypeAt(at) != kTypeNote) continue;
            ++seen;
            const RecordSpan note = RowRecord(score, 0, at);
            RECT rect{anchor, 0, anchor, 0};
            NoteheadRect(note, glyphs.head, &rect, metrics);
            // Hides the outer head, the glyph size, inside this loop only; the stem length further
            // down uses the size again.
            const int head = GetField(note, rec::note::kHead);
            if (head & rec::note::kOnStaffBelow) {
                // The shift is the same for each note moved this way, so the cursor seek is done
                // once per event, even when it answers 0.
                if (!downRead) down = NeighbourShift(score, 0, 1);
                downRead = true;
                MoveRectY(rect, down);
            } else if (head & rec::note::kOnStaffAbove) {
                if (!upRead) up = NeighbourShift(score, 0, -1);
                upRead = true;
                MoveRectY(rect, up);
            }
            UniteRect(box, rect);
        }
        if (code > kWholeRest && mode != kChordBoxForUnion) {
            // Nine tenths of the staff height (half that for grace notes), rounded, less half a
            // head. With H 40 and a head 10 high that is 36 - 5 = 31, or 18 - 5 = 13 for a grace
            // note.
            int length = ((grace ? 45 : 90) * H + 50) / 100 - head.cy / 2;
            // Flag glyph 17 with a spacing of 10 adds 2 * 10 / 2 = 10.
            if (!grace && glyphs.flag > kLastPlainFlag) length += (glyphs.flag - kLastPlainFlag) * s / 2;
            const int bits = GetField(stem, rec::stem::kStemBits);
            if (bits & rec::stem::kStemUp) box.top -= length;
            if (bits & rec::stem::kStemDown) box.bottom += length;
            if (glyphs.flag >= 0) box.right = std::max<int>(box.right, x + metrics.GlyphMetricX(glyphs.flag, 0));
            box.right += u;
        }
    }
    SetBox(record, box);
    // The event's x stays recoverable as box left plus anchor, even when a head reaches to the
    // left of it: x 100 with left 94 stores 6.
    SetField(record, rec::hdr::kAnchor, x - box.left);
    return offset;
}

}  // namespace lyr
