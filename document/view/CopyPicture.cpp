// Edit > Copy in the score view: the text being edited, the selected score
// records as "EMFD" data, or, with nothing selected, a black-and-white
// picture of the area inside the selection rectangle.

#include <QImage>

#include <algorithm>

#include "document/EMFDoc.h"
#include "document/UpdateHintRect.h"
#include "document/palettes/PaletteManager.h"
#include "document/view/EMFView.h"
#include "document/view/ViewColours.h"
#include "model/clipboard/ClipCopy.h"
#include "model/score/ScorePos.h"
#include "notation/edit/records/Selection.h"
#include "notation/layout/PageDrawing.h"
#include "notation/layout/ScoreEditState.h"
#include "platform/gfx/qt/QtImageDC.h"
#include "platform/ui/Clipboard.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {

namespace {

// View option: the picture at the view's zoom (clear: in page units).
constexpr std::uint16_t kCopyScaled = 0x8000;

// A blank 1-bit picture, black at index 0 and white at index 1, all white.
QImage BlankPicture(int width, int height) {
    QImage picture(std::max(1, width), std::max(1, height), QImage::Format_Mono);
    picture.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    picture.fill(1);
    return picture;
}

// The picture's colours turned to black and white (anything darker than mid grey is black).
QImage ToBilevel(const QImage& colour) {
    QImage picture = BlankPicture(colour.width(), colour.height());
    for (int y = 0; y < colour.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(colour.constScanLine(y));
        for (int x = 0; x < colour.width(); ++x) {
            if (qGray(line[x]) < 128) picture.setPixel(x, y, 0);
        }
    }
    return picture;
}

}  // namespace

void CEMFView::OnCopy() {
    CEMFDoc* doc = GetDocument();
    if (doc == nullptr || doc->GetScore() == nullptr) return;
    SetCurrentScore(doc->GetHeader());
    CEMFEditScore& score = *doc->GetScore();
    if (ScoreEditState* state = EditStateOf(score); state != nullptr && state->m_textBlock.IsOpen()) {
        state->m_textBlock.Copy();
        return;
    }
    if (score.IsPartSelected(m_nRow) != 0 || score.GetSelectedCount() > 0) {
        EmfCopyToClipboard(score.GetData());
        // The copied selection is cleared on every page of every score part.
        const CScorePos keep(&score, m_nRow, 0);
        const ScoreData data = score.GetData();
        for (int part = 0, parts = EmfPartCount(data, m_nRow); part < parts; ++part) {
            if (EmfSeekPart(data, m_nRow, part) == 0) break;
            for (int page = 0, pages = EmfPageCount(data, m_nRow); page < pages; ++page) {
                if (EmfSeekPage(data, m_nRow, page) != 0) ClearSelection(score, m_nRow, nullptr);
            }
        }
        UpdateHintRect hint(nullptr, 1, 0);
        OnUpdate(nullptr, 1, &hint);
        return;
    }
    const QImage picture = CopyPicture();
    if (picture.isNull()) return;
    ClipboardWriter clipboard;
    clipboard.SetImage(picture);
    clipboard.Commit();
    m_tracker.rect = RECT{};
    UpdateHintRect hint(nullptr, 1, 0);
    OnUpdate(nullptr, 1, &hint);
    CPaletteManager& palettes = PaletteManager();
    palettes.SetToolBits(editmode::kClassMask, palettes.SavedClassBits());
    palettes.RefreshCursor(0);
}

QImage CEMFView::CopyPicture() {
    CEMFDoc* doc = GetDocument();
    CEMFEditScore& score = *doc->GetScore();
    const CScorePos keep(&score, m_nRow, 0);
    ViewSettingsBlock& view = ViewSettings();
    const std::uint16_t flags = view.Word(vovviewblock::kFlags);
    const bool scaled = (flags & kCopyScaled) != 0;
    const ZoomRatio scale = scaled ? m_zoom : ZoomRatio{1, 1};
    // The selection rectangle in the picture's units.
    RECT selection = m_tracker.rect;
    if (!scaled) m_zoom.UnscaleRect(&selection);
    if (m_nTrueScroll == 0) {
        const auto frame = EmfCurrentFrameInfo(score.GetData(), m_nRow);
        if (frame.size() < layout::frame::kSize) return {};
        const POINT size = scale.ScalePoint(fld::U16(frame, layout::frame::kWidth), fld::U16(frame, layout::frame::kHeight));
        QImage picture = BlankPicture(size.x, size.y);
        {
            QtImageDC dc(&picture);
            // No active-staff marking, and the picture is black and white.
            view.SetWord(vovviewblock::kFlags,
                         static_cast<std::uint16_t>(flags & ~(vovviewblock::kGreyOtherStaves | kPrintInBlack)));
            ::lyr::DrawPage(score, m_nRow, &dc, scale, false);
            view.SetWord(vovviewblock::kFlags, flags);
        }
        const QRect crop = QRect(selection.left, selection.top, selection.right - selection.left, selection.bottom - selection.top)
                               .intersected(picture.rect());
        return crop.isEmpty() ? QImage() : picture.copy(crop);
    }
    // The stacked layouts: the area is drawn as the view draws it.
    score.SyncRow(m_nRow, kEditRow, layout::kDepthPage);
    const int width = selection.right - selection.left;
    const int height = selection.bottom - selection.top;
    if (width <= 0 || height <= 0) return {};
    const POINT extra = GetExtraOrigin();
    const RECT savedTracker = m_tracker.rect;
    const RECT savedPaint = m_rcPaint;
    const ZoomRatio savedZoom = m_zoom;
    QImage colour(width, height, QImage::Format_RGB32);
    colour.fill(Qt::white);
    {
        QtImageDC dc(&colour);
        m_rcPaint = RECT{selection.left + extra.x, selection.top + extra.y, selection.right + extra.x, selection.bottom + extra.y};
        dc.SetViewportOrg(-m_rcPaint.left, -m_rcPaint.top);
        m_zoom = scale;
        m_tracker.rect = RECT{};
        DrawPage(dc);
    }
    m_tracker.rect = savedTracker;
    m_zoom = savedZoom;
    m_rcPaint = savedPaint;
    return ToBilevel(colour);
}

}  // namespace lyr
