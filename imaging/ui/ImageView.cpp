/*
 * Shows the current page of an image document, zoomed and scrolled, with any floating selection
 * above it, and prints the pages to a printer or a PDF. Changes arrive through OnUpdate, which
 * rebuilds the cached bitmaps, the scroll range and the status panes; OnDraw then paints from
 * those caches. Positions go from client to view pixels by adding the scroll position, and from
 * view to image pixels by dividing by the zoom factor. Printing bypasses the caches and draws the
 * document's pages through PrintImagePages.
 */
#include "imaging/ui/ImageView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <cstdlib>

#include "imaging/library/ImagingEntryPoints.h"
#include "imaging/library/Resolution.h"
#include "imaging/library/Threshold.h"
#include "imaging/ui/DibImages.h"
#include "imaging/ui/ImageFrameHooks.h"
#include "imaging/ui/ImageSettings.h"
#include "imaging/ui/PageBitmaps.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/qt/FeedbackOverlay.h"
#include "platform/gfx/qt/QtPrinterDC.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/WinDefs.h"

namespace lyr {

CImageView::CImageView() {
    // The index comes from a stored byte and is later used to read kImageZoomPercents, so it is
    // forced into the table's range.
    m_nZoom = std::clamp<int>(ImageViewSettingsBytes()[imagesettings::kZoomIndex], 0, kImageZoomSteps - 1);
    // Without tracking, mouse moves would be reported only while a button is held.
    viewport()->setMouseTracking(true);
    MapCommands();
}

CImageView::~CImageView() = default;

void CImageView::OnDestroy() {
    m_floatingBitmap = QImage();
    // The next view starts from this byte in its constructor. When several views close, the last
    // one destroyed sets it.
    ImageViewSettingsBytes()[imagesettings::kZoomIndex] = static_cast<std::uint8_t>(m_nZoom);
    m_strokes.clear();
    CScrollView::OnDestroy();
}

// Gives null when there is no document or it is of another kind, so callers test the result first.
CImageDoc* CImageView::GetImageDoc() const { return dynamic_cast<CImageDoc*>(GetDocument()); }

// Connects the menu and shortcut IDs to this view. The selection commands share one enabling rule,
// while Paste depends on the clipboard and works without a selection. The zoom range turns an ID
// into a table index by subtracting kZoomFirst.
void CImageView::MapCommands() {
    MapCommandRange(imagecmd::kZoomFirst, imagecmd::kZoomLast,
                    [this](UINT id) { SetZoomIndex(static_cast<int>(id - imagecmd::kZoomFirst)); });
    MapUpdateRange(imagecmd::kZoomFirst, imagecmd::kZoomLast, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetRadio(static_cast<int>(ui.m_nID - imagecmd::kZoomFirst) == m_nZoom);
    });
    MapCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
    MapCommand(imagecmd::kSaveAsPdf, [this] { OnSaveAsPdf(); });
    const auto selectionEnabled = [this](CCmdUI& ui) { ui.Enable(SelectionCommandEnabled()); };
    MapCommand(imagecmd::kCrop, [this] { OnEditCrop(); });
    MapUpdate(imagecmd::kCrop, selectionEnabled);
    MapCommand(ID_EDIT_COPY, [this] { OnEditCopy(); });
    MapUpdate(ID_EDIT_COPY, selectionEnabled);
    MapCommand(ID_EDIT_CUT, [this] { OnEditCut(); });
    MapUpdate(ID_EDIT_CUT, selectionEnabled);
    MapCommand(ID_EDIT_CLEAR, [this] { OnEditDelete(); });
    MapUpdate(ID_EDIT_CLEAR, selectionEnabled);
    MapCommand(ID_EDIT_PASTE, [this] { OnEditPaste(); });
    MapUpdate(ID_EDIT_PASTE, [](CCmdUI& ui) { ui.Enable(PageBitmapOnClipboard()); });
    MapCommand(imagecmd::kCancel, [this] { OnCancel(); });
}

void CImageView::SetZoomIndex(int index) {
    m_nZoom = std::clamp(index, 0, kImageZoomSteps - 1);
    if (CDocument* doc = GetDocument()) {
        // A null sender leaves no view out, so this view's own OnUpdate runs as well. The other
        // views keep their own zoom index.
        doc->UpdateAllViews(nullptr);
    } else {
        OnUpdate(nullptr, 0, nullptr);
    }
}

void CImageView::OnZoomIn() {
    // The last index is kImageZoomSteps - 1, so a step up is possible from kImageZoomSteps - 2 at
    // most.
    if (m_nZoom > kImageZoomSteps - 2) return;
    BusyStatus busy;
    SetZoomIndex(m_nZoom + 1);
}

void CImageView::OnZoomOut(int lowest) {
    // The value is the lowest index from which a step down is still taken: with 1, index 1 goes to
    // 0 and index 0 stays. The test comes before BusyStatus, so a refused step does not flash the
    // wait cursor.
    if (m_nZoom < lowest) return;
    BusyStatus busy;
    SetZoomIndex(m_nZoom - 1);
}

// Casting drops the fraction, so a round trip may lose pixels: at a factor of 2, view x = 101
// gives image x = 50, which maps back to 100.
POINT CImageView::ViewToImage(POINT view) const {
    const double f = ZoomFactor();
    return POINT{static_cast<std::int32_t>(view.x / f), static_cast<std::int32_t>(view.y / f)};
}

RECT CImageView::ViewRectToImage(const RECT& view) const {
    const double f = ZoomFactor();
    return RECT{static_cast<std::int32_t>(view.left / f), static_cast<std::int32_t>(view.top / f),
                static_cast<std::int32_t>(view.right / f), static_cast<std::int32_t>(view.bottom / f)};
}

RECT CImageView::ImageRectToView(const RECT& image) const {
    const double f = ZoomFactor();
    return RECT{static_cast<std::int32_t>(image.left * f), static_cast<std::int32_t>(image.top * f),
                static_cast<std::int32_t>(image.right * f), static_cast<std::int32_t>(image.bottom * f)};
}

// The origin is 0, so right and bottom are also the zoomed width and height, and callers use them
// that way. No image gives an empty rectangle.
RECT CImageView::ZoomedImageRect(const ImageObject* image) const {
    if (image == nullptr) return RECT{};
    return ImageRectToView(RECT{0, 0, ImgGetWidth(image), ImgGetHeight(image)});
}

POINT CImageView::ToView(POINT client) const {
    const POINT scroll = GetScrollPosition();
    return POINT{client.x + scroll.x, client.y + scroll.y};
}

// May lower m_nZoom when the bitmap cannot be made. Callers should therefore read the zoom or the
// bitmap's size after this call, not before.
void CImageView::RebuildPageBitmap() {
    const CImageDoc* doc = GetImageDoc();
    const ImageObject* page = doc != nullptr ? doc->GetCurrentPage() : nullptr;
    const RECT zoomed = ZoomedImageRect(page);
    m_pageBitmap = ZoomedPageBitmap(page, zoomed.right, zoomed.bottom);
    if (page != nullptr && m_pageBitmap.isNull() && m_nZoom > 0) {
        // Too large to hold: one step down.
        --m_nZoom;
        // Each round lowers the index by one and the test above stops at 0, so the recursion ends.
        // If even the smallest step fails, the bitmap stays null and OnDraw paints nothing.
        RebuildPageBitmap();
    }
}

// Uses the same zoom factor as the page, so the floating image keeps its scale relative to it.
void CImageView::RebuildFloatingBitmap(const ImageObject* image) {
    const RECT zoomed = ZoomedImageRect(image);
    m_floatingBitmap = ZoomedPageBitmap(image, zoomed.right, zoomed.bottom);
}

void CImageView::OnInitialUpdate() {
    CScrollView::OnInitialUpdate();
    ImageFrameSlot().Get()->NotifyMainFrameViewKind(32);
}

// The order of the steps matters: the page bitmap comes first, then what depends on its size and
// zoom, then the selection, and the status and repaint last. Without a page nothing is changed.
void CImageView::OnUpdate(CView*, LPARAM, CObject*) {
    CImageDoc* doc = GetImageDoc();
    const ImageObject* page = doc != nullptr ? doc->GetCurrentPage() : nullptr;
    if (page == nullptr) return;
    RebuildPageBitmap();
    // The scroll range is taken from the finished bitmap, because the rebuild may have settled on
    // a smaller zoom.
    SetScrollSizes(MM_TEXT, SIZE{m_pageBitmap.width(), m_pageBitmap.height()});
    // This has to come before the next test. Choosing another tool empties the tracker, and a
    // floating image with an empty tracker is then dropped.
    if (doc->GetTool() != kToolSelection) m_tracker.SetEmpty();
    if (doc->GetFloating() != nullptr && m_tracker.IsEmpty()) {
        doc->DropFloating();  // updates the views again
        // The nested update has already done the remaining steps with the floating image gone, so
        // this outer call must not go on.
        return;
    }
    const ImageObject* floating = doc->GetFloating();
    if (floating == nullptr) {
        m_floatingBitmap = QImage();
        m_bThresholded = false;
    } else if (!m_floatingBitmap.isNull()) {
        // On a bilevel page an 8-bit floating image is shown in black and white too. Just its
        // cached bitmap is replaced: the threshold goes into a temporary image and the floating
        // image keeps its grey levels.
        if (ImgGetBitCount(page) == 1 && ImgGetBitCount(floating) == 8) {
            ImageObject* bilevel = ImgNew();
            // A result of 0 is success. On failure the old bitmap stays, and the temporary image
            // is deleted below in both cases.
            if (bilevel != nullptr && ImgThreshold(bilevel, floating, AutoThreshold(floating)) == 0) {
                RebuildFloatingBitmap(bilevel);
                m_bThresholded = true;
            }
            if (bilevel != nullptr) ImgDelete(bilevel);
        } else if (ImgGetBitCount(page) == 8 && m_bThresholded) {
            // The page is 8-bit again, so the grey bitmap is restored from the untouched floating
            // image. The flag keeps this from being repeated on each update.
            RebuildFloatingBitmap(floating);
            m_bThresholded = false;
        }
    }
    ShowZoomStatus();
    ShowPageStatus();
    ShowSizeStatus(ImgGetWidth(page), ImgGetHeight(page), false);
    ImageFrameSlot().Get()->UpdatePenButton(doc->GetPenColour());
    RedrawFeedback();
    // No erasing is needed, since OnDraw covers the page and the area around it. Erasing first
    // would cause flicker.
    Invalidate(false);
}

void CImageView::OnDraw(DeviceContext& dc) {
    const CImageDoc* doc = GetImageDoc();
    if (doc == nullptr || doc->GetCurrentPage() == nullptr || m_pageBitmap.isNull()) return;
    // Drawing uses view coordinates, so the page starts at 0,0 whatever the scroll position. The
    // floating image must follow it to lie on top.
    DrawPageBitmap(dc, m_pageBitmap, 0, 0);
    if (!m_floatingBitmap.isNull()) DrawFloating(dc);
    // The workspace colour right of the page and below it.
    const POINT scroll = GetScrollPosition();
    const RECT client = GetClientRect();
    const QColor workspace = QApplication::palette().color(QPalette::Dark);
    const BrushDesc brush{gdi::BS_SOLID, Rgb(workspace.red(), workspace.green(), workspace.blue())};
    const int w = m_pageBitmap.width();
    const int h = m_pageBitmap.height();
    const int right = scroll.x + client.right;
    const int bottom = scroll.y + client.bottom;
    // Example without scrolling: a page of 600 by 800 in a client area of 1000 by 500 gets a strip
    // from x = 600 to 1000. The lower strip is skipped, because 500 is not beyond 800.
    if (right > w) dc.FillRect(RECT{w, scroll.y, right, bottom}, brush);
    // Ending at the page's width keeps this strip out of the corner that the right-hand strip has
    // already filled.
    if (bottom > h) dc.FillRect(RECT{scroll.x, h, std::min(w, right), bottom}, brush);
}

bool CImageView::OnScrollBy(SIZE sizeScroll, bool bDoScroll) {
    const bool moved = CScrollView::OnScrollBy(sizeScroll, bDoScroll);
    // The feedback lies at client positions: it moves with the page.
    if (moved) RedrawFeedback();
    if (moved && !m_floatingBitmap.isNull()) Invalidate(false);
    return moved;
}

// The keypad's plus and minus zoom and are handled before the document is looked at. Arrow keys
// scroll by lines, or by pages with Shift, and need a page. Everything else goes to the base
// class.
void CImageView::keyPressEvent(QKeyEvent* event) {
    const bool keypad = (event->modifiers() & Qt::KeypadModifier) != 0;
    if (keypad && event->key() == Qt::Key_Plus) {
        OnZoomIn();
        return;
    }
    if (keypad && event->key() == Qt::Key_Minus) {
        OnZoomOut(1);
        return;
    }
    const CImageDoc* doc = GetImageDoc();
    if (doc == nullptr || doc->GetCurrentPage() == nullptr) {
        CScrollView::keyPressEvent(event);
        return;
    }
    const bool page = (event->modifiers() & Qt::ShiftModifier) != 0;
    const UINT back = page ? SB_PAGEUP : SB_LINEUP;
    const UINT forward = page ? SB_PAGEDOWN : SB_LINEDOWN;
    UINT code = 0;
    switch (event->key()) {
    // The scroll code holds the horizontal action in its low byte and the vertical one in the
    // next. SB_NONE in one half leaves that direction still.
    case Qt::Key_Left: code = SB_NONE << 8 | back; break;
    case Qt::Key_Right: code = SB_NONE << 8 | forward; break;
    case Qt::Key_Up: code = back << 8 | SB_NONE; break;
    case Qt::Key_Down: code = forward << 8 | SB_NONE; break;
    default: CScrollView::keyPressEvent(event); return;
    }
    OnScroll(code, 0);
}

void CImageView::ShowZoomStatus() const {
    ImageFrameSlot().Get()->SetStatusPane(5, std::to_string(kImageZoomPercents[m_nZoom]) + "%");
}

// Page indexes count from 0, so 1 is added for display: index 0 of 3 pages reads "Page 1 / 3".
void CImageView::ShowPageStatus() const {
    const CImageDoc* doc = GetImageDoc();
    if (doc == nullptr) return;
    ImageFrameSlot().Get()->SetStatusPane(
        2, "Page " + std::to_string(doc->GetCurrentIndex() + 1) + " / " + std::to_string(doc->GetPageCount()));
}

void CImageView::ShowPositionStatus(POINT image) const {
    ImageFrameSlot().Get()->SetStatusPane(3, std::to_string(image.x) + "," + std::to_string(image.y));
}

void CImageView::ShowSizeStatus(int cx, int cy, bool absolute) const {
    // Sizes taken from a rectangle dragged left or up are negative, and the caller can ask for the
    // sign to be dropped.
    if (absolute) {
        cx = std::abs(cx);
        cy = std::abs(cy);
    }
    ImageFrameSlot().Get()->SetStatusPane(4, std::to_string(cx) + "\u00D7" + std::to_string(cy));
}

RECT FitPageRect(int width, int height, const RECT& printable) {
    const int pw = printable.right - printable.left;
    const int ph = printable.bottom - printable.top;
    // Keeps zero sizes out of the divisions below. An empty rectangle is the answer when there is
    // nothing to fit.
    if (width <= 0 || height <= 0 || pw <= 0 || ph <= 0) return RECT{};
    // The largest size of the page's aspect ratio that fits.
    int w = pw;
    // Tries the full width first. A page of 2480 by 3508 in an area of 2400 by 3000 would be 3394
    // high, which is too much, so the height becomes 3000 and the width 2120, with 140 left free
    // on each side. The products are made in 64 bits because they can overflow an int.
    int h = static_cast<int>(static_cast<long long>(height) * pw / width);
    if (h > ph) {
        h = ph;
        w = static_cast<int>(static_cast<long long>(width) * ph / height);
    }
    const int left = printable.left + (pw - w) / 2;
    const int top = printable.top + (ph - h) / 2;
    return RECT{left, top, left + w, top + h};
}

// Prints the pages from first to last, both counted from 0 and included, and trims the range to
// pages that exist. The result is true when each page was drawn. A range without pages also gives
// true.
bool PrintImagePages(const CImageDoc& doc, DeviceContext& dc, const RECT& printable, int first, int last,
                     const std::function<bool()>& nextSheet) {
    bool ok = true;
    for (int index = std::max(0, first); index <= last && index < doc.GetPageCount(); ++index) {
        // The output already starts on a fresh sheet, so a new one is requested before each page
        // but the first. If that fails, printing stops at once.
        if (index > std::max(0, first) && !nextSheet()) return false;
        const ImageObject* page = doc.GetPage(index);
        const RECT sheet = FitPageRect(ImgGetWidth(page), ImgGetHeight(page), printable);
        // The drawing call stands on the left of the && so that it still runs after an earlier
        // page has failed. The other order would skip all later pages.
        ok = DrawPageStretched(dc, page, sheet) && ok;
    }
    return ok;
}

void CImageView::OnFilePrint() {
    CImageDoc* doc = GetImageDoc();
    if (doc == nullptr || doc->GetPageCount() == 0) return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, doc->GetPageCount());
    dialog.setFromTo(1, doc->GetPageCount());
    if (dialog.exec() != QDialog::Accepted) return;
    int first = 0;
    int last = doc->GetPageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange) {
        // The dialog counts pages from 1 and the document from 0: pages 2 to 4 become indexes 1 to
        // 3. Without a chosen range the values above cover the whole document.
        first = printer.fromPage() - 1;
        last = printer.toPage() - 1;
    }
    // Starts after the dialog has closed, so the wait cursor does not show while the user is
    // choosing.
    BusyStatus busy;
    QtPrinterDC dc(&printer);
    // The area is asked for at the printer's own resolution, so it is in device pixels. Just its
    // size is used, because drawing starts at the corner of the printable area.
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    const RECT printable{0, 0, area.width(), area.height()};
    PrintImagePages(*doc, dc, printable, first, last, [&dc] { return dc.NewPage(); });
    dc.EndDocument();
}

// Gives false without pages, before a file is opened, or when a page could not be drawn. m_bPdf is
// true just while the pages are written.
bool CImageView::PrintToPdf(const std::string& path) {
    const CImageDoc* doc = GetImageDoc();
    if (doc == nullptr || doc->GetPageCount() == 0) return false;
    m_bPdf = true;
    bool ok = false;
    {
        // The inner block ends the device context first and then the writer, so the file is closed
        // before the function returns.
        QPdfWriter writer(QString::fromStdString(path));
        writer.setResolution(300);
        QtPdfDC dc(&writer);
        // Width and height depend on the resolution, so they are read after it has been set.
        const RECT printable{0, 0, writer.width(), writer.height()};
        ok = PrintImagePages(*doc, dc, printable, 0, doc->GetPageCount() - 1, [&dc] { return dc.NewPage(); });
        dc.EndDocument();
    }
    m_bPdf = false;
    return ok;
}

void CImageView::OnSaveAsPdf() {
    CImageDoc* doc = GetImageDoc();
    if (doc == nullptr || doc->GetPageCount() == 0) return;
    const std::string path = AskPdfPath(doc->GetPathName(), doc->GetTitle());
    // An empty path ends the command before the busy state is shown and before anything is
    // written.
    if (path.empty()) return;
    BusyStatus busy;
    PrintToPdf(path);
}

}  // namespace lyr
