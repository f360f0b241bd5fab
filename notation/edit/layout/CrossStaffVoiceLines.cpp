/*
 * Draws the voice lines of one note after a chain of checks that each end in 0: the note must be
 * written on a neighbouring staff and have a stem that no beam follows. A walk over the row's
 * staff finds the stems before and after it in the same voice, while a spare cursor row supplies
 * the geometry of the staff the head is written on. Boxes are expressed relative to the home staff
 * and then zoomed, so head and stems can be compared directly. The pen is changed only after the
 * last check and put back at the end.
 */
#include "notation/edit/layout/CrossStaffVoiceLines.h"

#include <algorithm>

#include "model/elements/ChordElements.h"
#include "model/elements/RecordAccess.h"
#include "model/score/DocumentSettings.h"
#include "model/score/EMFScore.h"
#include "notation/edit/records/ChordLookups.h"
#include "notation/edit/records/RecordColours.h"
#include "notation/edit/records/RowWalks.h"
#include "notation/layout/ElementGeometry.h"
#include "notation/layout/NotePlacement.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/SymbolMetrics.h"
#include "platform/gfx/DeviceContext.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace {

constexpr std::size_t kLineOptions = 38;
constexpr std::uint8_t kSolidVoiceLines = 0x20;

// The stems of the note's voice whose chords lie before and after the note's chord.
struct VoiceNeighbours {
    // A value of -1 means the voice has no chord on that side, and no line is drawn there.
    int previous = -1;
    int next = -1;
};

// The walk remembers the latest chord or grace chord it passed, which owns the stems that follow.
// The previous stem is overwritten until the note's chord is reached, so the nearest one remains,
// while the next is taken once. Stems of the note's own chord count as neither.
VoiceNeighbours FindNeighbours(CEMFScore& score, int row, int chord, int voice) {
    VoiceNeighbours found;
    int here = -1;
    ForEachStaffRecord(score, row, [&](int at, std::uint8_t* record) {
        const std::uint32_t tag = RecordTag(record);
        if (tag == tag::kVrte || tag == tag::kGrcn) here = at;
        if (tag != tag::kStem || StemVoice(RecordSpanOf(record)) != voice) return;
        if (here < chord) found.previous = at;
        if (here > chord && found.next < 0) found.next = at;
    });
    return found;
}

// The note's head in page units relative to its own staff, placed on the
// staff it is written on (reached through a spare cursor row).
bool NoteBox(CEMFScore& score, int row, RecordBytes note, RecordBytes stem, const CStaffGeometry& home, RECT* out) {
    // The row passed in must keep its place, so whichever of the two helper rows it is not does
    // the seeking.
    const int spare = row == kScratchRow ? kSpareRow : kScratchRow;
    // Without the below bit the staff above is assumed; the caller has already made sure that one
    // of the two bits is set.
    const int staff = score.GetCurStaff(row) + ((GetField(note, rec::note::kHead) & rec::note::kOnStaffBelow) ? 1 : -1);
    if (staff < 0 || staff >= score.GetStaffCount(row)) return false;
    if (!score.SyncRow(spare, row, layout::kDepthStaff) || score.SeekStaff(spare, staff) <= 0) return false;
    CStaffGeometry written;
    if (!written.Init(&score, spare, nullptr)) return false;
    const SymbolMetrics metrics(&written);
    const HeadGlyphs glyphs = ElementGeometryHooks().NoteGlyphs(GetField(stem, rec::stem::kDuration), false);
    const SIZE head = metrics.GlyphSize(glyphs.head);
    const int headX = StemAnchorX(stem, head.cx, nullptr);
    RECT rect{headX, written.StepY(NoteStep(note), 0), headX + head.cx, 0};
    rect.bottom = rect.top + head.cy;
    NoteheadRect(note, glyphs.head, &rect, metrics);
    // Turns heights on the written staff into heights on the home staff: with tops at 180 and 100,
    // a head at 20 comes out at 100.
    const int shift = written.m_nTop - home.m_nTop;
    *out = RECT{rect.left, rect.top + shift, rect.right, rect.bottom + shift};
    return true;
}

RECT ZoomedBox(const CStaffGeometry& g, RECT box) {
    g.ZoomRect(&box);
    return RECT{box.left + g.m_nZoomLeft, box.top + g.m_nZoomTop, box.right + g.m_nZoomLeft, box.bottom + g.m_nZoomTop};
}

}  // namespace

int DrawCrossStaffVoiceLines(CEMFScore& score, int row, DeviceContext& dc, int offset, const CStaffGeometry& g) {
    const std::uint8_t* noteRecord = CScoreElement(&score, row, offset).GetIf(tag::kNote, TypeSize(kTypeNote));
    if (!noteRecord) return 0;
    const RecordBytes note(noteRecord, TypeSize(kTypeNote));
    const int head = GetField(note, rec::note::kHead);
    if (!(head & (rec::note::kOnStaffBelow | rec::note::kOnStaffAbove))) return 0;
    // The direction in y from the head back towards the home staff: up (-1) from the staff below,
    // down (1) from the staff above.
    const int d = (head & rec::note::kOnStaffBelow) ? -1 : 1;
    const int u = g.m_nZoomSpacing / 2;

    int chord = 0, stem = 0, found = 0;
    FindChordAt(score, row, offset, &chord, &stem, &found);
    if (found != offset || stem <= 0) return 0;
    const std::uint8_t* stemRecord = CScoreElement(&score, row, stem).GetIf(tag::kStem, CStemElement::kSize);
    if (!stemRecord) return 0;
    const RecordBytes stemBytes(stemRecord, CStemElement::kSize);
    if (StemBeamFollows(stemBytes)) return 0;
    const VoiceNeighbours neighbours = FindNeighbours(score, row, chord, StemVoice(stemBytes));
    RECT box{};
    // Comes before the pen is selected, so this early return has no pen to restore.
    if (!NoteBox(score, row, note, stemBytes, g, &box)) return 0;
    box = ZoomedBox(g, box);
    // The lines start half a spacing clear of the head, on the side facing the home staff.
    const int y0 = d < 0 ? box.top - u : box.bottom + u;

    const bool solid = (DocumentSettings().Byte(kLineOptions) & kSolidVoiceLines) != 0;
    const PenDesc oldPen =
        dc.SelectPen(PenDesc{solid ? gdi::PS_SOLID : gdi::PS_DOT, 0, GetStemColor(score, row, stem, &g)});
    // The pen has width 0, which GDI draws one pixel wide, so thickness comes from repeating the
    // line a pixel further on each time: a zoomed unit of 3 gives three lines.
    const int copies = std::max(g.m_nZoomUnit, 1);
    // A line to a neighbour's stem end, drawn only when that end lies beyond y0 in the direction d.
    const auto lineTo = [&](int neighbour, int x0, bool toRight) {
        if (neighbour < 0) return;
        const std::uint8_t* other = CScoreElement(&score, row, neighbour).GetData();
        if (!other) return;
        const RECT end = ZoomedBox(g, RecordBoxRect(other));
        const int x1 = toRight ? end.left - u : end.right + u;
        const int y1 = d < 0 ? end.bottom + u : end.top - u;
        // With d -1, y0 200 and u 4, a stem box ending at 150 gives y1 154 and a line; one ending
        // at 210 gives 214, which lies behind the start, and is skipped.
        if (d * (y1 - y0) <= 0) return;
        for (int i = 0; i < copies; ++i) {
            dc.MoveTo(x0, y0 + d * i);
            dc.LineTo(x1, y1 + d * i);
        }
    };
    lineTo(neighbours.previous, box.left - u, false);
    lineTo(neighbours.next, box.right + u, true);
    dc.SelectPen(oldPen);
    // The answer is 1 even when neither neighbour qualified for a line.
    return 1;
}

}  // namespace lyr
