// The time signature as the staff-row renderer draws it.

#include <string>

#include "model/elements/ScoreElement.h"
#include "model/score/EMFScore.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/edit/layout/SymbolLayout.h"
#include "notation/layout/DebugOverlay.h"
#include "notation/layout/NotationServices.h"
#include "notation/layout/ScoreEditState.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/SymbolMetrics.h"
#include "platform/gfx/DeviceContext.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace {

constexpr int kDigitZeroGlyph = 0;  // the music font's digits are glyphs 0..9

}  // namespace

int DrawTimeSignature(CEMFScore& score, int row, DeviceContext& dc, int offset, const CStaffGeometry& g) {
    const RecordSpan record = RowRecord(score, row, offset);
    if (record.empty() || RecordTag(record.data()) != tag::kTmsg) return 1;
    RECT rect;
    const int split = RecordRect(record, &rect, g);
    // Leaves before the text colour is changed, so there is nothing to restore on this path.
    if (!dc.RectVisible(rect)) return 1;
    DrawDebugRect(&dc, rect, split);
    const COLORREF old = dc.SetTextColor(NotationCalls().RecordColor(&score, row, offset, g));
    const SymbolMetrics metrics(&g);
    // After zooming, the box is still relative to the staff. DrawSymbol is given such coordinates,
    // while the TextOut calls below add the staff's zoomed left and top themselves.
    RECT box = BoxRect(record);
    g.ZoomRect(&box);
    const int numerator = GetField(record, rec::tmsg::kNumerator);
    const int denominator = GetField(record, rec::tmsg::kDenominator);
    if (numerator == 0) {
        // With numerator 0, denominator 4 means common time, and every other value draws the cut
        // time glyph.
        const int glyph = denominator == 4 ? kCommonTimeGlyph : kCutTimeGlyph;
        metrics.DrawSymbol(&dc, box.left, (g.m_nZoomHeight - metrics.GetSymbolHeight(&dc, glyph)) / 2, glyph, nullptr);
    } else {
        // The origin of the digit 0 serves as the baseline distance for both numbers. With a
        // zoomed height of 40 and a rise of 18, the baselines lie 18 and 38 below the staff's top.
        const int rise = metrics.GetSymbolOrigin(&dc, kDigitZeroGlyph).y;
        const int x = g.m_nZoomLeft + (box.left + box.right) / 2;
        // Centred alignment keeps numbers of different length, such as 12 over 8, on one axis; the
        // previous alignment is put back afterwards because the device context belongs to the
        // caller.
        const unsigned align = dc.SetTextAlign(gdi::TA_CENTER | gdi::TA_BASELINE);
        dc.TextOut(x, g.m_nZoomTop + rise, std::to_string(numerator));
        dc.TextOut(x, g.m_nZoomTop + g.m_nZoomHeight / 2 + rise, std::to_string(denominator));
        dc.SetTextAlign(align);
    }
    dc.SetTextColor(old);
    return 1;
}

}  // namespace lyr
