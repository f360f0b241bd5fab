// The score view's zoom (twelve steps, one per view pair, remembered for the
// next run) and its commands for the Zoom Window: the magnifier's source and
// factor, and showing it in place of the image pane.

#include <algorithm>

#include "document/EMFDoc.h"
#include "document/EMFSplitter.h"
#include "document/UpdateHintRect.h"
#include "document/view/EMFView.h"
#include "document/view/PageImagePrep.h"
#include "document/view/ZoomTable.h"
#include "document/zoom/ZoomWnd.h"
#include "document/zoom/ZoomWndRows.h"
#include "imaging/interface/ImageBuffer.h"
#include "imaging/ui/ImageSettings.h"
#include "platform/ui/SplitterWnd.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {

void CEMFView::SetZoom(int index, CEMFView* source, const POINT* point) {
    if (source == this) return;
    index = std::clamp(index, 0, 11);
    if (index == m_nZoomIndex) return;
    m_nZoomIndex = index;
    ImageViewSettingsBytes()[imagesettings::kZoomIndex] = static_cast<std::uint8_t>(index);
    m_zoom = ScoreZoomRatio(index);
    m_tracker.rect = RECT{};
    if (source == nullptr) {
        CEMFView* other = GetOtherPane();
        if (other != nullptr && other != this) other->SetZoom(index, this, point);
        // The score pane first, then the image pane of a split.
        CEMFView* scorePane = IsImagePaneOfSplit() ? other : this;
        CEMFView* imagePane = IsImagePaneOfSplit() ? this : (other != this ? other : nullptr);
        const RECT at = point != nullptr ? RECT{point->x, point->y, point->x, point->y} : RECT{};
        for (CEMFView* pane : {scorePane, imagePane}) {
            if (pane == nullptr) continue;
            pane->InvalidateImageSlots();
            UpdateHintRect hint(&at, 1, 0);
            pane->OnUpdate(nullptr, 0, &hint);
        }
    }
}

void CEMFView::InvalidateImageSlots() {
    for (ImageSlot& slot : m_imageSlots) slot.age = -1;
}

bool CEMFView::PrepareImage(QImage* image) {
    if ((m_dwUpdateFlags & 4) == 0 || image == nullptr) return false;
    CEMFDoc* doc = GetDocument();
    if (doc == nullptr) return false;
    const QImage page = doc->LoadPageImage(m_nRow);
    if (page.isNull()) return false;
    *image = PrepareImageForView(page, kScoreZoomPercents[static_cast<std::size_t>(m_nZoomIndex)]);
    return !image->isNull();
}

int CEMFView::PaintZoomImage(DeviceContext& dc, int percent, POINT origin, bool prepared) {
    CEMFDoc* doc = GetDocument();
    CZoomWnd& zoom = TheZoomWnd();
    SetCurrentScore(doc->GetHeader());
    const ScoreData data = doc->GetScore()->GetData();
    // The page's image file where the document finds it (its path corrected).
    int loaded = 0;
    if (doc->LocatePageImage(m_nRow)) {
        const auto field = EmfPageImagePath(data, m_nRow);
        const std::string path(field.begin(), std::find(field.begin(), field.end(), std::uint8_t{0}));
        loaded = zoom.SetImage(path.c_str(), EmfGetPageFlags(data, m_nRow));
    } else {
        zoom.SetImage(nullptr, 0);
    }
    ImageBuffer* image = zoom.GetLoadedImage();
    if (image == nullptr) return 1;
    // Prepared for another zoom (the view zoomed while the magnifier was
    // hidden or skipped an update), the image is prepared again whatever
    // the request says.
    if (!prepared || loaded != 0 || image->Zoom() != percent) PrepareBufferForView(*image, percent);
    const POINT saved = dc.SetViewportOrg(-origin.x, -origin.y);
    image->Draw(dc, -1, true, nullptr);
    dc.SetViewportOrg(saved.x, saved.y);
    return 1;
}

void CEMFView::OnZoomWindowCommand(UINT id) {
    CZoomWnd& zoom = TheZoomWnd();
    if (!zoom.Exists()) return;
    // The score pane answers (from the image pane of a split, the other one).
    CEMFView* view = IsImagePaneOfSplit() ? GetOtherPane() : this;
    CSplitterWnd* splitter = view->GetParentSplitter();
    const auto hide = [&] {
        if (zoom.IsVisible()) zoom.Hide();
        // The image pane comes back at half the height.
        if (splitter != nullptr && splitter->GetRowCount() < 2) {
            splitter->PostMessage(kSplitAtHeight, static_cast<WPARAM>(view->viewport()->height() / 2), 0);
        }
    };
    const auto show = [&] {
        if (splitter != nullptr && splitter->GetRowCount() == 2) splitter->DeleteRow(0);
        zoom.Show();
    };
    if (id == zoomcmd::kNone) return hide();
    if (id == zoomcmd::kToggle) return zoom.IsVisible() ? hide() : show();
    const int row = zoom.FindRowByCommand(id);
    if (row < 0) return;
    zoom.ApplyMenuRow(row);
    if (zoom.IsVisible()) return;
    // A factor chosen while hidden is kept without showing the window.
    if (id == zoomcmd::kNormal || id == zoomcmd::k2x || id == zoomcmd::k3x) return;
    show();
}

}  // namespace lyr
