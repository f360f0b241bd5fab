// The upper pane of a split score frame: the scanned page images in the
// score pane's layout and zoom. Loading a page image is slow, so the pane
// keeps the three pages shown last; the one replaced is an empty slot or the
// least recently shown.

#include <QGuiApplication>
#include <QImage>

#include <algorithm>

#include "document/EMFDoc.h"
#include "document/view/EMFView.h"
#include "document/view/ViewColours.h"
#include "model/score/ScorePos.h"
#include "platform/gfx/qt/QtImageDC.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {
namespace {

// Draws the image with its corner at (x, y), the part inside `clip` only.
void PutImage(DeviceContext& dc, QImage& image, int x, int y, const RECT& clip) {
    const RECT area{std::max<int>(x, clip.left), std::max<int>(y, clip.top), std::min<int>(x + image.width(), clip.right),
                    std::min<int>(y + image.height(), clip.bottom)};
    if (area.right <= area.left || area.bottom <= area.top) return;
    QtImageDC source(&image);
    dc.BitBlt(area.left, area.top, area.right - area.left, area.bottom - area.top, &source, area.left - x, area.top - y,
              gdi::SRCCOPY);
}

// `outer` less `inner`, as up to four rectangles filled with the workspace colour.
void FillAround(DeviceContext& dc, const RECT& outer, const RECT& inner) {
    const BrushDesc workspace{0, kWorkspaceColour};
    const RECT parts[4] = {{outer.left, outer.top, outer.right, std::min(outer.bottom, inner.top)},
                           {outer.left, std::max(outer.top, inner.bottom), outer.right, outer.bottom},
                           {outer.left, std::max(outer.top, inner.top), std::min(outer.right, inner.left),
                            std::min(outer.bottom, inner.bottom)},
                           {std::max(outer.left, inner.right), std::max(outer.top, inner.top), outer.right,
                            std::min(outer.bottom, inner.bottom)}};
    for (const RECT& r : parts) {
        if (r.right > r.left && r.bottom > r.top) dc.FillRect(r, workspace);
    }
}

}  // namespace

CEMFView::ImageSlot* CEMFView::ImageSlotForCurrentPage() {
    CEMFDoc* doc = GetDocument();
    const ScoreData data = doc->GetScore()->GetData();
    const int part = EmfCurPart(data, m_nRow);
    const int page = EmfCurPage(data, m_nRow);
    auto held = std::find_if(m_imageSlots.begin(), m_imageSlots.end(),
                             [&](const ImageSlot& s) { return s.age != -1 && s.part == part && s.page == page; });
    if (held == m_imageSlots.end()) {
        held = std::find_if(m_imageSlots.begin(), m_imageSlots.end(), [](const ImageSlot& s) { return s.age == -1; });
        if (held == m_imageSlots.end()) {
            held = std::max_element(m_imageSlots.begin(), m_imageSlots.end(),
                                    [](const ImageSlot& a, const ImageSlot& b) { return a.age < b.age; });
        }
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        held->image = QImage();
        // A failed load keeps the page's key with no image: it is not tried
        // again until the slots are emptied (a zoom or layout change).
        QImage prepared;
        if (PrepareImage(&prepared)) held->image = prepared;
        QGuiApplication::restoreOverrideCursor();
        held->part = part;
        held->page = page;
    }
    // The slot becomes the most recent; the ones more recent than it grow older.
    const int age = held->age;
    if (age != 0) {
        for (ImageSlot& other : m_imageSlots) {
            if (&other != &*held && other.age != -1 && (age == -1 || other.age < age)) ++other.age;
        }
        held->age = 0;
    }
    return &*held;
}

void CEMFView::DrawImagePane(DeviceContext& dc) {
    CEMFDoc* doc = GetDocument();
    const BrushDesc workspace{0, kWorkspaceColour};
    if (doc == nullptr || doc->GetScore() == nullptr) return void(dc.FillRect(m_rcPaint, workspace));
    SetCurrentScore(doc->GetHeader());
    if (m_nTrueScroll == 0) {
        // The row's page, through the slots as in the stacked layouts.
        ImageSlot* slot = doc->HasPageImage(m_nRow) ? ImageSlotForCurrentPage() : nullptr;
        if (slot == nullptr || slot->image.isNull()) return void(dc.FillRect(m_rcPaint, workspace));
        PutImage(dc, slot->image, 0, 0, m_rcPaint);
        FillAround(dc, m_rcPaint, RECT{0, 0, slot->image.width(), slot->image.height()});
        return;
    }
    // The stacked layouts: every page reaching into the paint rectangle.
    const bool across = m_nTrueScroll == 2;
    const CScorePos keep(doc->GetScore(), m_nRow, 0);
    const RECT paint = m_rcPaint;
    const int paintStart = across ? paint.left : paint.top;
    const int paintEnd = across ? paint.right : paint.bottom;
    const int halfMargin = m_zoom.Scale(m_nPageMargin / 2);
    int offset = 0, extent = 0, centre = 0, thickness = 0;
    if (WalkPages(across ? paintStart : 0, across ? 0 : paintStart, &offset, &extent, &centre, &thickness) == 0) {
        return void(dc.FillRect(paint, workspace));
    }
    int end = paintStart;
    bool more = true;
    while (more && offset < paintEnd) {
        const RECT band = across ? RECT{offset, paint.top, offset + extent, paint.bottom}
                                 : RECT{paint.left, offset, paint.right, offset + extent};
        const RECT clipped{std::max(band.left, paint.left), std::max(band.top, paint.top), std::min(band.right, paint.right),
                           std::min(band.bottom, paint.bottom)};
        const ImageSlot* slot = doc->HasPageImage(m_nRow) ? ImageSlotForCurrentPage() : nullptr;
        if (slot != nullptr && !slot->image.isNull()) {
            const POINT place = across ? POINT{offset + halfMargin, centre} : POINT{centre, offset + halfMargin};
            QImage image = slot->image;
            PutImage(dc, image, place.x, place.y, clipped);
            FillAround(dc, clipped, RECT{place.x, place.y, place.x + image.width(), place.y + image.height()});
        } else if (clipped.right > clipped.left && clipped.bottom > clipped.top) {
            dc.FillRect(clipped, workspace);
        }
        end = across ? band.right : band.bottom;
        more = NextPage(&offset, &extent, &centre, &thickness) != 0;
    }
    if (end < paintEnd) {
        dc.FillRect(across ? RECT{end, paint.top, paint.right, paint.bottom} : RECT{paint.left, end, paint.right, paint.bottom},
                    workspace);
    }
}

}  // namespace lyr
