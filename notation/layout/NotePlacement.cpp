/*
 * Turns note and stem records into positions for noteheads, stems and ledger lines. Vertical
 * places come from the note's step, horizontal ones from the stem's x, the stem-up bit and the
 * head's side flags. Some routines use the geometry's page values, others its zoomed ones, so
 * their results must not be mixed.
 */
#include "notation/layout/NotePlacement.h"

#include "store/records/RecordLayouts.h"

namespace lyr {

namespace {

constexpr int kBlackNotehead = 13;

int Step(RecordBytes note) { return GetField(note, rec::note::kStep); }
int Head(RecordBytes note) { return GetField(note, rec::note::kHead); }
bool HeadsBeyondStem(RecordBytes stem) { return (GetField(stem, rec::stem::kStemBits) & rec::stem::kStemUp) != 0; }

}  // namespace

POINT NoteheadAnchor(RecordBytes note, RecordBytes stem, const CStaffGeometry& geometry) {
    const int e = SymbolMetrics(&geometry).GlyphMetricX(kBlackNotehead, 0);
    // With a stem at 100 and e = 12, the anchor is 106 for an up stem and 94 otherwise.
    int x = StemRecordX(stem) + (HeadsBeyondStem(stem) ? e : 0) - (e >> 1);
    if (Head(note) & rec::note::kHeadRight) x += geometry.m_nSpacing;
    return POINT{x, geometry.StepY(Step(note), 0)};
}

void NoteheadRect(RecordBytes note, int code, RECT* rect, const SymbolMetrics& metrics) {
    if (!rect || !metrics.Geometry()) return;
    const SIZE size = metrics.GlyphSize(code);
    rect->top = metrics.Geometry()->StepY(Step(note), 0) - size.cy / 2;
    rect->bottom = rect->top + size.cy;
    // On entry `left` holds the anchor: 50 with a width of 12 becomes 38 to 50 with the left flag,
    // else 50 to 62.
    const int anchor = rect->left;
    if (Head(note) & rec::note::kHeadLeft) {
        rect->right = anchor;
        rect->left = anchor - size.cx;
    } else {
        rect->right = anchor + size.cx;
    }
}

int StemAnchorX(RecordBytes stem, int headWidth, const CStaffGeometry* geometry) {
    int x = StemRecordX(stem);
    if (geometry && geometry->m_pZoom) x = geometry->m_pZoom->Scale(x);
    // The head width is added after scaling, so it must already be zoomed.
    return HeadsBeyondStem(stem) ? x + headWidth : x;
}

int StemSideOffset(RecordBytes stem, int a, int b) { return HeadsBeyondStem(stem) ? a + b : a; }

void DrawLedgerLine(DeviceContext* dc, const CStaffGeometry& geometry, const RECT& head, int step, COLORREF colour,
                    int dx, int dy) {
    const int sz = geometry.m_nZoomSpacing;
    // Step 136 lies at 0 and each two steps lower add one spacing; step 124 gives 6.
    const int top = sz * ((136 - step) >> 1);
    const RECT line{head.left - sz / 2 + dx, top + dy, head.right + sz / 2 + dx, top + geometry.m_nZoomUnit + dy};
    geometry.FillRect(dc, line, colour);
}

RECT DrawNoteheadGlyph(RecordBytes note, DeviceContext* dc, const SymbolMetrics& metrics, int code, int anchorX,
                       int dx, int dy) {
    const CStaffGeometry* geometry = metrics.Geometry();
    if (!geometry) return RECT{};
    const SIZE box = metrics.GetSymbolSize(dc, code);
    const int sz = geometry->m_nZoomSpacing;
    const int uz = geometry->m_nZoomUnit;
    const int step = Step(note);
    // Without the right flag the head's right edge passes the anchor by one unit.
    const int left = (Head(note) & rec::note::kHeadRight) ? anchorX : anchorX + uz - box.cx;
    // Odd steps fall between lines: step 133 with spacing 10 gives 10 + 5 = 15.
    int top = ((136 - step) >> 1) * sz + ((step & 1) ? sz / 2 : 0);
    top -= (box.cy - uz) >> 1;
    metrics.DrawSymbol(dc, left + dx, top + dy, code, nullptr);
    // Leaves out dx and dy, which DrawLedgerLine adds itself to the head it is given.
    return RECT{left, top, left + box.cx, top + box.cy};
}

}  // namespace lyr
