// Drawing of the line symbols, glyph symbols and tempo marks for the staff
// renderer: glyph or text symbol at the box's top-left, and a line symbol's
// dashed extension line.

#include "model/elements/ElementGroups.h"
#include "model/elements/RecordAccess.h"
#include "model/elements/TaggedElements.h"
#include "model/score/ViewSettings.h"
#include "model/vov/TagSets.h"
#include "notation/edit/records/EditModes.h"
#include "notation/edit/records/Hiding.h"
#include "notation/edit/records/RecordColours.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/edit/tools/SymbolTools.h"
#include "notation/layout/DebugOverlay.h"
#include "notation/layout/MusicFontDC.h"
#include "notation/layout/ScoreEditState.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/SymbolMetrics.h"
#include "notation/layout/TempoMarkDrawing.h"
#include "platform/gfx/DeviceContext.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace {

constexpr int kTextSymbols = 1000;  // codes from here on are drawn with the text-symbol font
constexpr int kSecondFingerings = 10;

// The record's drawing rectangle and colour; false when it lies outside the
// clip area (nothing to draw) or has no record.
struct SymbolFrame {
    RecordBytes record;
    RECT rect{};
    COLORREF colour = 0;
};
bool OpenFrame(CEMFScore& score, int row, DeviceContext& dc, int offset, const CStaffGeometry& g, SymbolFrame& f) {
    f.record = RowRecord(score, row, offset);
    if (f.record.empty()) return false;
    const int split = RecordRect(f.record, &f.rect, g);
    if (!dc.RectVisible(f.rect)) return false;
    DrawDebugRect(&dc, f.rect, split);
    f.colour = GetRecordColor(score, row, offset, &g);
    return true;
}

// A music glyph, or a text symbol in the text-symbol font sized by the spacing.
int DrawSymbolCode(DeviceContext& dc, const CStaffGeometry& g, POINT at, int code, COLORREF colour) {
    const SymbolMetrics metrics(&g);
    if (code >= kTextSymbols) {
        MusicFontDC font(&dc, 1, g.m_nZoomSpacing, colour, gdi::TRANSPARENT);
        metrics.DrawSymbol(&dc, at.x, at.y, code, nullptr);
        return metrics.GlyphSize(code).cx;
    }
    dc.SetTextColor(colour);
    metrics.DrawSymbol(&dc, at.x, at.y, code, nullptr);
    return metrics.GlyphSize(code).cx;
}

// Whether a line symbol other than the ottava shows its extension: on
// screen in hide mode or in Edit Shape mode.
bool ShowsExtension(const DeviceContext& dc) {
    return !dc.IsPrinting() && (HideModeOn() || EditMode() == editmode::kEditShape);
}

}  // namespace

int DrawLineSymbol(CEMFScore& score, int row, DeviceContext& dc, int offset, const CStaffGeometry& g) {
    const std::uint32_t tag = RowTag(score, row, offset);
    CSpannerGroup group(tag, &score, row, offset);
    if (group.CollectMembers() != 2) return 0;  // a begin without its end is not drawn
    SymbolFrame f;
    if (!OpenFrame(score, row, dc, offset, g, f)) return 1;
    const int kind = f.record.size() > 21 ? (f.record[20] | (f.record[21] << 8)) : -1;
    const int index = SpannerMarkSet().Find(tag, kind);
    if (index < 0) return 0;
    const int width = DrawSymbolCode(dc, g, POINT{f.rect.left, f.rect.top}, SpannerMarkSet().Entry(index).symbol,
                                     f.colour);
    const bool ottava = tag == tag::kAll8;
    if (!ottava && !ShowsExtension(dc)) return 1;
    const COLORREF colour = ottava ? f.colour : ViewSettings().DWord(vovviewblock::ColourAt(vovviewblock::kHiddenColour));
    const PenDesc previous = dc.SelectPen(PenDesc{gdi::PS_DASH, 0, colour});
    const int from = f.rect.left + width + g.m_nZoomSpacing;
    if (from < f.rect.right) {
        const int middle = (f.rect.top + f.rect.bottom) / 2;
        dc.MoveTo(from, middle);
        dc.LineTo(f.rect.right, middle);
        dc.LineTo(f.rect.right, RecordBox(f.record).top < 0 ? f.rect.bottom : f.rect.top);
    }
    dc.SelectPen(previous);
    return 1;
}

int DrawGlyphSymbol(CEMFScore& score, int row, DeviceContext& dc, int offset, const CStaffGeometry& g) {
    SymbolFrame f;
    if (!OpenFrame(score, row, dc, offset, g, f)) return RowRecord(score, row, offset).empty() ? 0 : 1;
    const std::uint32_t tag = RowTag(score, row, offset);
    int kind = f.record.size() > 16 ? f.record[16] : -1;
    if (tag == tag::kFing && (ViewSettings().Byte(vovviewblock::kRehearsalLetters) & 1)) kind += kSecondFingerings;
    const int index = SingleByteMarkSet().Find(tag, kind);
    if (index < 0) return 0;
    DrawSymbolCode(dc, g, POINT{f.rect.left, f.rect.top}, SingleByteMarkSet().Entry(index).symbol, f.colour);
    return 1;
}

int DrawTempoMarkRecord(CEMFScore& score, int row, DeviceContext& dc, int offset, const CStaffGeometry& g) {
    SymbolFrame f;
    if (!OpenFrame(score, row, dc, offset, g, f)) return 1;
    RECT box = BoxRect(f.record);
    g.ZoomRect(&box);
    box.left += g.m_nZoomLeft;
    box.right += g.m_nZoomLeft;
    box.top += g.m_nZoomTop;
    box.bottom += g.m_nZoomTop;
    const CTempoMarkElement mark(&score, row, offset);
    return Draw(mark, &dc, box, f.colour, gdi::TRANSPARENT) ? 1 : 0;
}

}  // namespace lyr
