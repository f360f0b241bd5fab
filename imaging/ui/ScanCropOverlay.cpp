/*
 * Lies over the preview as its child and turns mouse events into crop calls on the Scan dialog.
 * Presses, moves and releases are first mapped from widget to preview image coordinates by
 * ImagePoint. The crop rectangle itself lives in the dialog, so paintEvent reads it from there and
 * the handlers call update() after passing on a change.
 */
#include "imaging/ui/ScanCropOverlay.h"

#include <QMouseEvent>

#include <algorithm>
#include <QPainter>

#include "imaging/ui/ImagePreview.h"
#include "imaging/ui/ScanDlg.h"
#include "imaging/ui/ScanDlgRules.h"

namespace lyr {

namespace {

// A point of the control in preview image coordinates, clamped to the preview.
POINT ImagePoint(const CImagePreview& preview, QPoint position, QSize size) {
    // With the origin at (10, 5) and a width of 200, a mouse at x = 250 gives 240 and is clamped
    // to 200, so a drag past the image stops at its edge.
    const QPoint origin = preview.PreviewOrigin();
    return {std::clamp(position.x() - origin.x(), 0, size.width()),
            std::clamp(position.y() - origin.y(), 0, size.height())};
}

// Edge bits are 1 left, 2 top, 4 right and 8 bottom. Corners are tested first because 3 (left and
// top) would also match the single-edge tests; 0 gives the cross for drawing a new rectangle.
Qt::CursorShape ZoneCursor(int edges) {
    if (edges == (1 | 2) || edges == (4 | 8)) return Qt::SizeFDiagCursor;
    if (edges == (4 | 2) || edges == (1 | 8)) return Qt::SizeBDiagCursor;
    if (edges & (1 | 4)) return Qt::SizeHorCursor;
    if (edges & (2 | 8)) return Qt::SizeVerCursor;
    return Qt::CrossCursor;
}

}  // namespace

ScanCropOverlay::ScanCropOverlay(CImagePreview* preview, CScanDlg* dialog)
    : QWidget(preview), m_pPreview(preview), m_pDialog(dialog) {
    // Without tracking, Qt sends moves only while a button is down, and the cursor could not
    // follow the grab zones.
    setMouseTracking(true);
    setGeometry(preview->rect());
    preview->installEventFilter(this);
}

bool ScanCropOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pPreview && event->type() == QEvent::Resize) setGeometry(m_pPreview->rect());
    // False lets the preview go on to handle the event itself.
    return false;
}

void ScanCropOverlay::paintEvent(QPaintEvent*) {
    // A rectangle still being drawn may run right to left.
    const RECT crop = NormalizedRect(m_pDialog->m_crop);
    if (!m_pDialog->m_bPrescan || crop.left == crop.right || crop.top == crop.bottom) return;
    QPainter painter(this);
    // The outline inverts what lies under it, so it shows on black and white.
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(Qt::NoBrush);
    const QPoint origin = m_pPreview->PreviewOrigin();
    painter.drawRect(QRect(origin.x() + crop.left, origin.y() + crop.top, crop.right - crop.left,
                           crop.bottom - crop.top));
}

void ScanCropOverlay::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_pDialog->CropButtonDown(ImagePoint(*m_pPreview, event->position().toPoint(), m_pDialog->PreviewSize()));
    update();
}

void ScanCropOverlay::mouseMoveEvent(QMouseEvent* event) {
    const POINT point = ImagePoint(*m_pPreview, event->position().toPoint(), m_pDialog->PreviewSize());
    if (event->buttons() & Qt::LeftButton) {
        m_pDialog->CropMouseMove(point);
        update();
        return;
    }
    setCursor(m_pDialog->m_bPrescan ? ZoneCursor(m_pDialog->CropZoneAt(point)) : Qt::ArrowCursor);
}

void ScanCropOverlay::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_pDialog->CropButtonUp(ImagePoint(*m_pPreview, event->position().toPoint(), m_pDialog->PreviewSize()));
    update();
}

}  // namespace lyr
