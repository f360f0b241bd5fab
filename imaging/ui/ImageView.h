#pragma once
// The image view: the current page of an image document at one of twelve
// zoom steps, the status panes, scrolling by keys and near the edges,
// printing and Save as PDF, and the five mouse tools (selection, line,
// brush, deskew, zoom).
//
// The page bitmap is the page at the zoomed size (a QImage, drawn through
// the device context); tools draw their lasting strokes into it and their
// inverting feedback into the view's feedback overlay. A tool's result is
// drawn into a full-size bitmap of the page and read back by the document,
// so every change goes through its undo copy.

#include <QImage>

#include <functional>
#include <vector>

#include "imaging/ui/ImageDoc.h"
#include "imaging/ui/ImageTracker.h"
#include "platform/ui/ScrollView.h"

class QKeyEvent;
class QMouseEvent;

namespace lyr {

// The zoom steps in percent.
inline constexpr int kImageZoomPercents[] = {8, 10, 12, 14, 16, 20, 25, 33, 50, 100, 200, 400};
inline constexpr int kImageZoomSteps = 12;

class CImageView : public CScrollView {
public:
    CImageView();
    ~CImageView() override;

    CImageDoc* GetImageDoc() const;

    int GetZoomIndex() const { return m_nZoom; }
    void SetZoomIndex(int index);
    double ZoomFactor() const { return kImageZoomPercents[m_nZoom] * 0.01; }

    // Conversions between view pixels (client + scroll position) and image pixels.
    POINT ViewToImage(POINT view) const;
    RECT ViewRectToImage(const RECT& view) const;
    RECT ImageRectToView(const RECT& image) const;
    RECT ZoomedImageRect(const ImageObject* image) const;

    // The page at the zoomed size, and the floating selection as shown.
    const QImage& PageBitmap() const { return m_pageBitmap; }
    const QImage& FloatingBitmap() const { return m_floatingBitmap; }
    bool IsThresholded() const { return m_bThresholded; }
    const ImageTracker& Tracker() const { return m_tracker; }
    const std::vector<POINT>& StrokePoints() const { return m_strokes; }

    void DropSelection();
    bool MakeFloatingBitmap(bool whiten, const ImageObject* image = nullptr);
    bool EraseRect(const RECT& imageRect);
    bool CommitToolToPage();
    void ApplyToolToBitmap(QImage& bitmap);

    // The commands of the view.
    void OnZoomIn();
    void OnZoomOut(int lowest);
    void OnEditCopy();
    void OnEditCut();
    void OnEditDelete();
    void OnEditCrop();
    void OnEditPaste();
    void OnCancel();
    void OnFilePrint();
    void OnSaveAsPdf();
    // Prints the document's pages to a PDF file (Save as PDF without a dialog).
    bool PrintToPdf(const std::string& path);

    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDraw(DeviceContext& dc) override;
    bool OnScrollBy(SIZE sizeScroll, bool bDoScroll = true) override;

    // Tests reach the mouse and keys through Qt's events; these are their handlers.
    void OnLButtonDown(POINT client);
    void OnRButtonDown(POINT client);
    void OnMouseMove(POINT client, bool left, bool right);
    void OnLButtonUp(POINT client);
    void OnRButtonUp(POINT client);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool OnSetCursor(UINT nHitTest) override;
    void OnDestroy() override;

private:
    void MapCommands();
    POINT ToView(POINT client) const;
    // The page's bitmap at the zoomed size (a bilevel page as one bit per pixel).
    void RebuildPageBitmap();
    void RebuildFloatingBitmap(const ImageObject* image);
    // The inverting feedback of the current tool, drawn afresh over the view.
    void RedrawFeedback();
    void ClearFeedback();
    void DrawFloating(DeviceContext& dc);
    void AutoScroll(POINT client);
    void ShowZoomStatus() const;
    void ShowPageStatus() const;
    void ShowPositionStatus(POINT image) const;
    void ShowSizeStatus(int cx, int cy, bool absolute) const;
    bool SelectionCommandEnabled() const;
    // The selection's inside (the rectangle less its outline) in image pixels, within the page.
    RECT SelectionImageRect() const;
    void RemoveSelection(bool copy);
    void SelectionPress(POINT view, bool left);

    int m_nZoom = 6;
    QImage m_pageBitmap;
    QImage m_floatingBitmap;
    ImageTracker m_tracker;
    std::vector<POINT> m_strokes;
    POINT m_liftOrigin{};
    POINT m_pressPoint{};
    bool m_bPdf = false;
    bool m_bThresholded = false;
    bool m_bCaptured = false;
};

// Prints pages first..last of the document (0-based), one sheet each: the
// page scaled to the largest size of its aspect ratio that fits `printable`,
// centred in it. `nextSheet` starts every sheet after the first; false from
// it stops. Answers whether every page was drawn.
bool PrintImagePages(const CImageDoc& doc, DeviceContext& dc, const RECT& printable, int first, int last,
                     const std::function<bool()>& nextSheet);

// The page's rectangle on a sheet: fitted and centred.
RECT FitPageRect(int width, int height, const RECT& printable);

}  // namespace lyr
