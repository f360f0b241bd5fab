// The image view's mouse tools and editing commands.

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

#include "imaging/library/ImagingEntryPoints.h"
#include "imaging/library/Resolution.h"
#include "imaging/library/Threshold.h"
#include "imaging/ui/DibImages.h"
#include "imaging/ui/ImageFrameHooks.h"
#include "imaging/ui/ImageView.h"
#include "imaging/ui/PageBitmaps.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/qt/FeedbackOverlay.h"
#include "platform/gfx/qt/QtImageDC.h"

namespace lyr {
namespace {

// Gives the page as 32-bit RGB so that any pen colour can be painted on it, whatever its own
// depth. An image that cannot be read stays null through the conversion, which is why callers test
// isNull() before they paint.
QImage FullPageBitmap(const ImageObject* page) { return QImageOfDib(page).convertToFormat(QImage::Format_RGB32); }

// The width is taken in image pixels, unscaled, because this pen draws into the full-size bitmap.
// Pens that draw on the zoomed view multiply the width by ZoomFactor() instead.
PenDesc ToolPen(const CImageDoc& doc) { return PenDesc{gdi::PS_SOLID, doc.GetWidth(), doc.GetPenColour()}; }

// Takes the one-pixel outline off a tracker rectangle: {-1, -1, 101, 51} becomes {0, 0, 100, 50}.
// The outline lies around the selected pixels and is not part of them.
RECT Shrunk(const RECT& r) { return RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}; }

}  // namespace

// True also means that the document exists, so the editing commands use their document pointer
// without a further test once this has passed.
bool CImageView::SelectionCommandEnabled() const {
    const CImageDoc* doc = GetImageDoc();
    return doc != nullptr && doc->GetTool() == kToolSelection && !m_tracker.IsEmpty();
}

// The outline is taken off in view pixels, before the conversion, since it is one screen pixel
// wide at every zoom step. Only then is the result clamped to the page. A selection wholly beside
// the page gives left >= right: columns 120 to 150 on a page 100 wide give left 120 and right 100.
// Without a page the rectangle is all zero.
RECT CImageView::SelectionImageRect() const {
    const CImageDoc* doc = GetImageDoc();
    const ImageObject* page = doc != nullptr ? doc->GetCurrentPage() : nullptr;
    if (page == nullptr) return RECT{};
    const RECT image = ViewRectToImage(Shrunk(m_tracker.Normalized()));
    return RECT{std::max(0, image.left), std::max(0, image.top), std::min(ImgGetWidth(page), image.right),
                std::min(ImgGetHeight(page), image.bottom)};
}

// Uses Find, which may give null, so that a view with no overlay has nothing to do here.
void CImageView::ClearFeedback() {
    if (FeedbackOverlay* overlay = FeedbackOverlay::Find(this)) overlay->Clear();
}

// Clears first and then draws once, so the inverting strokes of an earlier call are not cancelled
// by drawing over them. An outline is drawn only while nothing floats, because DrawFloating paints
// its own frame. The line is shown only while it is being dragged, and the brush needs nothing
// here as it paints on the shown page.
void CImageView::RedrawFeedback() {
    ClearFeedback();
    const CImageDoc* doc = GetImageDoc();
    if (doc == nullptr || m_tracker.IsEmpty()) return;
    const int tool = doc->GetTool();
    const bool outline = tool == kToolSelection && doc->GetFloating() == nullptr;
    const bool line = (tool == kToolLine || tool == kToolDeskew) && m_tracker.IsTracking();
    if (!outline && !line) return;
    std::unique_ptr<DeviceContext> dc = FeedbackOverlay::Of(this).CreateDC();
    const POINT scroll = GetScrollPosition();
    // The tracker holds view pixels, which include the scroll position. Moving the origin back
    // lets them be used directly: with a scroll of 300, view column 320 is drawn at client column
    // 20.
    dc->SetViewportOrg(-scroll.x, -scroll.y);
    dc->SetROP2(gdi::R2_NOTXORPEN);
    if (outline) {
        const RECT r = m_tracker.Normalized();
        dc->SelectPen(PenDesc{gdi::PS_SOLID, 0, 0x000000});
        // The null brush leaves the inside alone, so only the frame is inverted.
        dc->SelectBrush(BrushDesc{gdi::BS_NULL, 0});
        dc->Rectangle(r.left, r.top, r.right, r.bottom);
        return;
    }
    // Rounding up keeps a thin line visible when zoomed out: width 3 at 50 percent is 1.5 and
    // becomes 2, and at 8 percent it is 0.24 and becomes 1. The deskew line marks only a
    // direction, so its width is fixed.
    const int width = tool == kToolLine ? static_cast<int>(std::ceil(doc->GetWidth() * ZoomFactor())) : 1;
    dc->SelectPen(PenDesc{gdi::PS_SOLID, width, tool == kToolLine ? 0x000000u : 0x0000FFu});
    dc->MoveTo(m_tracker.m_rect.left, m_tracker.m_rect.top);
    dc->LineTo(m_tracker.m_rect.right, m_tracker.m_rect.bottom);
}

// Abandons the selection without merging it: CommitToolToPage is not called here, unlike when the
// user clicks outside a floating selection.
void CImageView::DropSelection() {
    m_floatingBitmap = QImage();
    m_tracker.SetEmpty();
    ClearFeedback();
    if (CImageDoc* doc = GetImageDoc()) doc->DropFloating();
    Invalidate(false);
}

// Picks what is to float in this order: the image passed in, the document's floating image, or a
// fresh lift of the selected area. An empty area is not lifted, and with no source the result is
// false. `whiten` turns the copy into a move.
bool CImageView::MakeFloatingBitmap(bool whiten, const ImageObject* image) {
    CImageDoc* doc = GetImageDoc();
    if (doc == nullptr) return false;
    const RECT area = SelectionImageRect();
    const ImageObject* source = image != nullptr ? image : doc->GetFloating();
    if (source == nullptr && area.left < area.right && area.top < area.bottom) {
        doc->LiftSelection(area.left, area.top, area.right, area.bottom);
        source = doc->GetFloating();
    }
    if (source == nullptr) return false;
    RebuildFloatingBitmap(source);
    // Has to follow the lift, which would otherwise pick up the white area instead of the selected
    // pixels.
    if (whiten) EraseRect(area);
    return true;
}

// Works on a 32-bit copy of the whole page and hands that back to the document. `imageRect` is in
// image pixels. No SaveUndo is called here; RemoveSelection calls it first.
bool CImageView::EraseRect(const RECT& imageRect) {
    CImageDoc* doc = GetImageDoc();
    const ImageObject* page = doc != nullptr ? doc->GetCurrentPage() : nullptr;
    if (page == nullptr) return false;
    QImage full = FullPageBitmap(page);
    if (full.isNull()) return false;
    // The painter is a temporary, so painting has ended by the time the bitmap is passed on below.
    QPainter(&full).fillRect(QRect(imageRect.left, imageRect.top, imageRect.right - imageRect.left,
                                   imageRect.bottom - imageRect.top),
                             Qt::white);
    // The bitmap gets the page's own resolution, converted from dots per inch to dots per metre
    // (300 dpi is about 11811), so that an edit does not change the page's physical size.
    const bool ok = doc->PageFromBitmap(doc->GetCurrentPageSlot(), full, DpiToPelsPerMeter(ImgGetXDpi(page)),
                                        DpiToPelsPerMeter(ImgGetYDpi(page)));
    doc->UpdateAllViews(nullptr);
    return ok;
}

// Draws the current tool's result into a full-size copy of the page and stores it. The tracker,
// the strokes and the floating image must still hold the gesture, so callers reset them only
// afterwards. SaveUndo is not called here; OnLButtonUp does that for the line and the brush.
bool CImageView::CommitToolToPage() {
    CImageDoc* doc = GetImageDoc();
    const ImageObject* page = doc != nullptr ? doc->GetCurrentPage() : nullptr;
    if (page == nullptr) return false;
    QImage full = FullPageBitmap(page);
    if (full.isNull()) return false;
    ApplyToolToBitmap(full);
    const bool ok = doc->PageFromBitmap(doc->GetCurrentPageSlot(), full, DpiToPelsPerMeter(ImgGetXDpi(page)),
                                        DpiToPelsPerMeter(ImgGetYDpi(page)));
    Invalidate(false);
    doc->SetModifiedFlag();
    doc->UpdateAllViews(nullptr);
    return ok;
}

void CImageView::ApplyToolToBitmap(QImage& bitmap) {
    const CImageDoc* doc = GetImageDoc();
    if (doc == nullptr) return;
    switch (doc->GetTool()) {
    case kToolSelection: {
        const ImageObject* floating = doc->GetFloating();
        if (m_floatingBitmap.isNull() || floating == nullptr) return;
        // Only the top left corner is used, as the floating image is merged at its own size. At 50
        // percent an inner corner at view column 100 lands on image column 200. Unlike
        // SelectionImageRect this is not clamped, so a selection dragged past the edge keeps its
        // true offset.
        const RECT target = ViewRectToImage(Shrunk(m_tracker.Normalized()));
        QImage merged;
        // A thresholded selection is reduced to black and white in a temporary image, which is
        // deleted whether or not the threshold succeeds. If it fails, `merged` stays null and the
        // page bitmap is left as it was.
        if (m_bThresholded) {
            ImageObject* bilevel = ImgNew();
            if (bilevel != nullptr && ImgThreshold(bilevel, floating, AutoThreshold(floating)) == 0) {
                merged = FullPageBitmap(bilevel);
            }
            if (bilevel != nullptr) ImgDelete(bilevel);
        } else {
            merged = FullPageBitmap(floating);
        }
        if (merged.isNull()) return;
        MergeIntoBitmap(bitmap, merged, target.left, target.top, doc->GetSelectionMode() == kSelectionTransparent);
        return;
    }
    case kToolLine: {
        // Uses the raw rectangle because its corners are the start and end of the line.
        // Normalising would turn (10,50) to (40,20) into (10,20) to (40,50), the other diagonal.
        const RECT target = ViewRectToImage(m_tracker.m_rect);
        QtImageDC dc(&bitmap);
        dc.SelectPen(ToolPen(*doc));
        dc.SetROP2(gdi::R2_COPYPEN);
        dc.MoveTo(target.left, target.top);
        dc.LineTo(target.right, target.bottom);
        return;
    }
    case kToolBrush: {
        // The points were stored in image pixels as they were drawn, so they need no conversion
        // and do not depend on the present zoom or scroll. They are cleared after use so that a
        // later commit cannot draw them again.
        if (m_strokes.empty()) return;
        QtImageDC dc(&bitmap);
        dc.SelectPen(ToolPen(*doc));
        dc.SetROP2(gdi::R2_COPYPEN);
        dc.MoveTo(m_strokes.front().x, m_strokes.front().y);
        for (std::size_t i = 1; i < m_strokes.size(); ++i) dc.LineTo(m_strokes[i].x, m_strokes[i].y);
        m_strokes.clear();
        return;
    }
    default:
        return;
    }
}

// Composes frame, background and floating image off screen and paints them in one go. The caller
// must have made sure that there is a document.
void CImageView::DrawFloating(DeviceContext& dc) {
    const CImageDoc* doc = GetImageDoc();
    RECT s = m_tracker.Normalized();
    // Keeps the right frame line just outside the page. On a page shown 200 wide, a selection from
    // 150 to 260 is cut to 201, which leaves 49 inner columns, 151 to 199.
    s.right = std::min(s.right, m_pageBitmap.width() + 1);
    const bool transparent = doc->GetSelectionMode() == kSelectionTransparent;
    if (transparent) s.bottom = std::min(s.bottom, m_pageBitmap.height() + 1);
    const int w = s.right - s.left;
    const int h = s.bottom - s.top;
    // The frame takes one pixel on each side, so a width or height of 2 or less has no inside to
    // show.
    if (w <= 2 || h <= 2) return;
    QImage composed(w, h, QImage::Format_RGB32);
    composed.fill(Qt::white);
    {
        QPainter painter(&composed);
        painter.setPen(Qt::black);
        painter.drawRect(0, 0, w - 1, h - 1);
        // Puts the page beneath into the inside first, so that the transparent merge has it as its
        // background.
        if (transparent) {
            painter.drawImage(QPoint(1, 1), m_pageBitmap.convertToFormat(QImage::Format_RGB32),
                              QRect(s.left + 1, s.top + 1, w - 2, h - 2));
        }
    }
    const QImage floating = m_floatingBitmap.convertToFormat(QImage::Format_RGB32).copy(0, 0, w - 2, h - 2);
    MergeIntoBitmap(composed, floating, 1, 1, transparent);
    DrawPageBitmap(dc, composed, s.left, s.top);
}

// Scrolls one step of 10 pixels when the pointer is within 10 pixels of an edge or beyond it. In a
// client area 400 wide, x = 395 scrolls right and x = 5 scrolls left.
void CImageView::AutoScroll(POINT client) {
    const RECT area = GetClientRect();
    const int dx = client.x < area.left + 10 ? -10 : (client.x > area.right - 10 ? 10 : 0);
    const int dy = client.y < area.top + 10 ? -10 : (client.y > area.bottom - 10 ? 10 : 0);
    if (dx != 0 || dy != 0) OnScrollBy(SIZE{dx, dy});
}

// Outside starts a new selection, inside lifts or moves the present one, and a handle resizes it.
// The caller has checked the document and the page.
void CImageView::SelectionPress(POINT view, bool left) {
    CImageDoc* doc = GetImageDoc();
    const int hit = m_tracker.HitTest(view);
    const bool floating = doc->GetFloating() != nullptr;
    if (hit == ImageTracker::kOutside) {
        if (floating && !left) return;
        // Merges the floating selection into the page before a new one starts. The commit reads
        // the floating bitmap, the threshold flag and the document's floating image, so all three
        // are reset after it.
        if (floating) {
            BusyStatus busy;
            CommitToolToPage();
            m_floatingBitmap = QImage();
            m_bThresholded = false;
            doc->DropFloating();
            doc->UpdateAllViews(nullptr);
        }
        m_tracker.Begin(view, ImageTracker::kOutside);
        RedrawFeedback();
        return;
    }
    if (hit == ImageTracker::kInside) {
        // Only the first press inside lifts the area; later presses move what already floats. The
        // lift origin therefore stays at the place the pixels came from, and the size pane shows
        // the total distance moved.
        if (!floating) {
            ClearFeedback();
            const RECT lifted = SelectionImageRect();
            m_liftOrigin = POINT{lifted.left, lifted.top};
            // Left: cut and move; right: copy and move.
            MakeFloatingBitmap(left);
        }
        m_tracker.Begin(view, ImageTracker::kInside);
        Invalidate(false);
        return;
    }
    // A floating selection has a fixed size, so its handles start nothing.
    if (!floating) m_tracker.Begin(view, hit);
}

// The capture flag ties the following moves and the release to this press. The press point is kept
// in view pixels for the deskew line.
void CImageView::OnLButtonDown(POINT client) {
    CImageDoc* doc = GetImageDoc();
    if (doc == nullptr || doc->GetCurrentPage() == nullptr) return;
    const POINT view = ToView(client);
    m_bCaptured = true;
    m_pressPoint = view;
    switch (doc->GetTool()) {
    case kToolSelection: SelectionPress(view, true); break;
    case kToolBrush:
        m_strokes.clear();
        m_strokes.push_back(ViewToImage(view));
        m_tracker.Begin(view, ImageTracker::kOutside);
        break;
    case kToolLine:
    case kToolDeskew:
        m_tracker.Begin(view, ImageTracker::kOutside);
        RedrawFeedback();
        break;
    case kToolZoom:
        // Zooming is finished with the click, so there is no drag and the release must be ignored.
        m_bCaptured = false;
        OnZoomIn();
        break;
    default: break;
    }
}

// Ignored while another drag holds the capture. Only the selection and zoom tools react to the
// right button.
void CImageView::OnRButtonDown(POINT client) {
    CImageDoc* doc = GetImageDoc();
    if (m_bCaptured || doc == nullptr || doc->GetCurrentPage() == nullptr) return;
    const POINT view = ToView(client);
    if (doc->GetTool() == kToolSelection) {
        m_bCaptured = true;
        SelectionPress(view, false);
    } else if (doc->GetTool() == kToolZoom) {
        OnZoomOut(2);
    }
}

// Without a captured drag only the position pane is updated. During a drag a floating selection
// follows either button, while everything else needs the left one.
void CImageView::OnMouseMove(POINT client, bool left, bool right) {
    CImageDoc* doc = GetImageDoc();
    if (doc == nullptr || doc->GetCurrentPage() == nullptr) return;
    if (!(left || right) || !m_bCaptured) {
        ShowPositionStatus(ViewToImage(ToView(client)));
        return;
    }
    // Scrolls before the pointer is converted, because view pixels include the scroll position: at
    // client column 395 a scroll from 100 to 110 makes the view column 505, not 495.
    AutoScroll(client);
    const POINT view = ToView(client);
    const int tool = doc->GetTool();
    if (tool == kToolSelection && doc->GetFloating() != nullptr) {
        m_tracker.Track(view);
        Invalidate(false);
        ShowPositionStatus(ViewToImage(view));
        // Steps over the frame to the first floating pixel and shows its distance from the lift
        // origin: lifted at column 40 and now at 55 shows 15.
        const POINT at = ViewToImage(POINT{m_tracker.Normalized().left + 1, m_tracker.Normalized().top + 1});
        ShowSizeStatus(at.x - m_liftOrigin.x, at.y - m_liftOrigin.y, false);
        return;
    }
    if (!left) return;
    m_tracker.Track(view);
    if (tool == kToolBrush) {
        // The stroke stays painted on the shown page; the page itself changes on release.
        QtImageDC dc(&m_pageBitmap);
        dc.SelectPen(PenDesc{gdi::PS_SOLID, static_cast<int>(std::ceil(doc->GetWidth() * ZoomFactor())),
                             doc->GetPenColour()});
        dc.SetROP2(gdi::R2_COPYPEN);
        dc.MoveTo(m_tracker.m_rect.left, m_tracker.m_rect.top);
        dc.LineTo(view.x, view.y);
        // The end of this segment becomes the start of the next, so the stroke is a chain of short
        // lines.
        m_tracker.m_rect.left = view.x;
        m_tracker.m_rect.top = view.y;
        // Stored in image pixels, so that the release can redraw the stroke on the page at full
        // size.
        m_strokes.push_back(ViewToImage(view));
        ShowPositionStatus(ViewToImage(view));
        Invalidate(false);
        return;
    }
    RedrawFeedback();
    if (m_tracker.IsEmpty()) return;
    if (tool == kToolSelection) {
        const RECT r = ViewRectToImage(m_tracker.Normalized());
        ShowPositionStatus(POINT{r.left, r.top});
        ShowSizeStatus(r.right - r.left, r.bottom - r.top, true);
    } else if (tool == kToolLine || tool == kToolDeskew) {
        ShowPositionStatus(ViewToImage(POINT{m_tracker.m_rect.left, m_tracker.m_rect.top}));
        // For a line the size pane shows the coordinates of its end point rather than a width and
        // height.
        const POINT end = ViewToImage(view);
        ShowSizeStatus(end.x, end.y, true);
    }
}

void CImageView::OnLButtonUp(POINT client) {
    CImageDoc* doc = GetImageDoc();
    if (!m_bCaptured || doc == nullptr) return;
    m_bCaptured = false;
    const POINT view = ToView(client);
    switch (doc->GetTool()) {
    case kToolSelection:
        m_tracker.End(true);
        if (doc->GetFloating() == nullptr) {
            // The limit is one pixel beyond the page on each side, where the outline may lie. For
            // a page shown 200 by 100 it is -1 to 201 and -1 to 101, so the inside can still cover
            // the whole page. A selection with nothing left after this is dropped.
            const RECT page{-1, -1, m_pageBitmap.width() + 1, m_pageBitmap.height() + 1};
            const RECT r = m_tracker.m_rect;
            m_tracker.m_rect = RECT{std::max(r.left, page.left), std::max(r.top, page.top),
                                    std::min(r.right, page.right), std::min(r.bottom, page.bottom)};
            if (m_tracker.IsEmpty()) {
                m_tracker.SetEmpty();
            } else {
                ShowPositionStatus(ViewToImage(POINT{m_tracker.m_rect.left, m_tracker.m_rect.top}));
            }
        }
        break;
    case kToolLine:
    case kToolBrush:
        m_tracker.End(doc->GetTool() == kToolBrush);
        // The page is changed only if the undo copy could be made. The tracker is emptied after
        // the commit, which still reads the line's ends from it.
        if (doc->SaveUndo()) {
            CommitToolToPage();
            m_tracker.SetEmpty();
        }
        break;
    case kToolDeskew:
        m_tracker.End(false);
        m_tracker.SetEmpty();
        ClearFeedback();
        // Both ends are passed in view pixels, not image pixels. The feedback line has been
        // removed by now, so it does not stay over the turned page.
        doc->DeskewByLine(m_pressPoint.x, m_pressPoint.y, view.x, view.y);
        break;
    default: m_tracker.End(false); break;
    }
    RedrawFeedback();
}

void CImageView::OnRButtonUp(POINT) {
    if (!m_bCaptured || m_tracker.IsMoving()) {
        m_tracker.End(true);
        RedrawFeedback();
    }
    m_bCaptured = false;
}

void CImageView::mousePressEvent(QMouseEvent* event) {
    const POINT client{event->position().toPoint().x(), event->position().toPoint().y()};
    // For a press or release, button() names the one button that changed.
    if (event->button() == Qt::LeftButton) OnLButtonDown(client);
    if (event->button() == Qt::RightButton) OnRButtonDown(client);
}

void CImageView::mouseMoveEvent(QMouseEvent* event) {
    const POINT client{event->position().toPoint().x(), event->position().toPoint().y()};
    // A move event has no changed button, so the buttons held down are read from buttons().
    OnMouseMove(client, (event->buttons() & Qt::LeftButton) != 0, (event->buttons() & Qt::RightButton) != 0);
}

void CImageView::mouseReleaseEvent(QMouseEvent* event) {
    const POINT client{event->position().toPoint().x(), event->position().toPoint().y()};
    if (event->button() == Qt::LeftButton) OnLButtonUp(client);
    if (event->button() == Qt::RightButton) OnRButtonUp(client);
}

bool CImageView::OnSetCursor(UINT) {
    const CImageDoc* doc = GetImageDoc();
    const int tool = doc != nullptr ? doc->GetTool() : kToolNone;
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (tool == kToolSelection) {
        const QPoint at = viewport()->mapFromGlobal(QCursor::pos());
        const int hit = m_tracker.HitTest(ToView(POINT{at.x(), at.y()}));
        // Indexed by the hit code, so the entries must stay in the order of ImageTracker's hit
        // constants.
        static constexpr Qt::CursorShape kByHit[] = {Qt::ArrowCursor,    Qt::SizeAllCursor,  Qt::SizeHorCursor,
                                                     Qt::SizeHorCursor,  Qt::SizeVerCursor,  Qt::SizeVerCursor,
                                                     Qt::SizeFDiagCursor, Qt::SizeFDiagCursor, Qt::SizeBDiagCursor,
                                                     Qt::SizeBDiagCursor};
        // Over a floating selection only the inside gets its own cursor, matching SelectionPress,
        // which ignores the handles then.
        shape = doc->GetFloating() != nullptr && hit != ImageTracker::kInside ? Qt::ArrowCursor : kByHit[hit];
    } else if (tool == kToolLine || tool == kToolBrush || tool == kToolDeskew) {
        shape = Qt::CrossCursor;
    } else if (tool == kToolZoom) {
        shape = Qt::PointingHandCursor;
    }
    SetCursor(QCursor(shape));
    return true;
}

void CImageView::OnEditCopy() {
    CImageDoc* doc = GetImageDoc();
    if (!SelectionCommandEnabled()) return;
    BusyStatus busy;
    m_tracker.End(true);
    const RECT r = SelectionImageRect();
    doc->CopyToClipboard(r.left, r.top, r.right, r.bottom);
}

void CImageView::OnEditCut() { RemoveSelection(true); }

void CImageView::OnEditDelete() { RemoveSelection(false); }

// Cut and Delete: the floating selection is dropped, or the selected area of
// the page whitened after an undo step; Cut copies it to the clipboard first.
void CImageView::RemoveSelection(bool copy) {
    CImageDoc* doc = GetImageDoc();
    if (!SelectionCommandEnabled()) return;
    BusyStatus busy;
    m_tracker.End(true);
    ClearFeedback();
    // Read before the tracker is emptied below, since the rectangle is derived from it.
    const RECT r = SelectionImageRect();
    const bool floating = doc->GetFloating() != nullptr;
    // If the undo copy fails, the command stops before it touches the clipboard or the page.
    if (!floating && !doc->SaveUndo()) return;
    if (copy) doc->CopyToClipboard(r.left, r.top, r.right, r.bottom);
    m_tracker.SetEmpty();
    if (floating) {
        doc->DropFloating();
    } else {
        EraseRect(r);
    }
    doc->SetModifiedFlag();
}

void CImageView::OnEditCrop() {
    CImageDoc* doc = GetImageDoc();
    if (!SelectionCommandEnabled()) return;
    BusyStatus busy;
    // Has to be taken before the tracker is emptied, or the crop would have no area.
    const RECT r = SelectionImageRect();
    m_tracker.SetEmpty();
    ClearFeedback();
    m_floatingBitmap = QImage();
    doc->CropToRect(r.left, r.top, r.right, r.bottom, true);
}

void CImageView::OnEditPaste() {
    CImageDoc* doc = GetImageDoc();
    if (doc == nullptr || doc->GetCurrentPage() == nullptr) return;
    BusyStatus busy;
    ClearFeedback();
    m_tracker.SetEmpty();
    m_floatingBitmap = QImage();
    // The old selection is already gone at this point, so it is not restored if the undo copy or
    // the paste fails.
    if (!doc->SaveUndo() || !doc->PasteFromClipboard()) return;
    const ImageObject* floating = doc->GetFloating();
    const RECT zoomed = ZoomedImageRect(floating);
    const POINT scroll = GetScrollPosition();
    // Places the pasted image at the top left of the visible part, with the frame one pixel
    // outside it. Unscrolled, an image shown 120 by 80 gives {-1, -1, 121, 81}, which Shrunk
    // brings back to 120 by 80.
    m_tracker.m_rect = RECT{scroll.x - 1, scroll.y - 1, scroll.x + zoomed.right + 1, scroll.y + zoomed.bottom + 1};
    RebuildFloatingBitmap(floating);
    m_bThresholded = false;
    doc->UpdateAllViews(nullptr);
}

// Gives up the gesture without a commit: the collected brush points are discarded and do not reach
// the page.
void CImageView::OnCancel() {
    if (!m_tracker.IsEmpty()) m_tracker.SetEmpty();
    m_strokes.clear();
    m_bThresholded = false;
    ClearFeedback();
    OnUpdate(nullptr, 0, nullptr);
}

}  // namespace lyr
