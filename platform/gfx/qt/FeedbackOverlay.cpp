/*
 * Keeps feedback in an image of XOR masks, apart from the view's own pixels. CreateDC brings that
 * layer to the view's size and hands out an OverlayDC, which rewrites inverting operations as XOR
 * and returns false for others. When the OverlayDC is destroyed the view repaints, and Paint XORs
 * the layer over the view's drawing, provided m_drawn is set.
 */
#include "platform/gfx/qt/FeedbackOverlay.h"

#include <QPainter>
#include <QWidget>

#include "platform/gfx/qt/QtImageDC.h"

namespace lyr {

namespace {

constexpr int kNotXorPen = gdi::R2_NOTXORPEN;
// The overlay is the view's child object of this name.
const QString kObjectName = QStringLiteral("lyr.feedbackOverlay");

}  // namespace

// Draws on the layer: every inverting mix becomes an XOR of the layer with
// the colour whose bits it inverts.
class FeedbackOverlay::OverlayDC : public QtImageDC {
public:
    OverlayDC(FeedbackOverlay* overlay, QImage* layer, int dpi) : QtImageDC(layer, dpi), m_overlay(overlay) {}
    ~OverlayDC() override {
        // repaint() can run the paint event before it returns, and Paint reads the layer there, so
        // the painter open on the layer is closed first.
        EndPainting();
        m_overlay->m_view->repaint();
    }

protected:
    bool TranslateMix(COLORREF* colour, int* mix) const override {
        switch (*mix) {
            case gdi::R2_XORPEN: break;
            // A pen of 0x0000FF becomes 0xFFFF00; the mask keeps the byte above the colour zero.
            case kNotXorPen: *colour = ~*colour & 0xFFFFFF; break;  // not (P xor D) = D xor not P
            case gdi::R2_NOT: *colour = 0xFFFFFF; break;
            default: return false;
        }
        *mix = gdi::R2_XORPEN;
        m_overlay->m_drawn = true;
        return true;
    }

    bool PutImage(const QRect& target, const QImage& image, const QRect& sourceRect, std::uint32_t rop) override {
        if (rop == gdi::DSTINVERT) return FillDeviceRect(target, 0xFFFFFF, gdi::R2_XORPEN);
        if (rop != gdi::SRCINVERT) return false;
        m_overlay->m_drawn = true;
        return QtImageDC::PutImage(target, image, sourceRect, rop);
    }

private:
    FeedbackOverlay* m_overlay;
};

FeedbackOverlay::FeedbackOverlay(QWidget* view) : QObject(view), m_view(view) { setObjectName(kObjectName); }

FeedbackOverlay& FeedbackOverlay::Of(QWidget* view) {
    if (FeedbackOverlay* existing = Find(view)) return *existing;
    return *new FeedbackOverlay(view);
}

FeedbackOverlay* FeedbackOverlay::Find(const QWidget* view) {
    // The cast below rests on the name alone, so no other direct child of the view may bear it.
    QObject* child = view ? view->findChild<QObject*>(kObjectName, Qt::FindDirectChildrenOnly) : nullptr;
    return static_cast<FeedbackOverlay*>(child);
}

QImage* FeedbackOverlay::Layer() {
    const qreal ratio = m_view->devicePixelRatioF();
    // The layer is in physical pixels: a view of 800 by 600 at ratio 1.5 needs 1200 by 900.
    const QSize size = m_view->size() * ratio;
    if (m_layer.size() != size || m_layer.devicePixelRatio() != ratio) {
        QImage layer(size, QImage::Format_RGB32);
        layer.fill(0);
        layer.setDevicePixelRatio(ratio);
        // Feedback is carried over when the ratio is unchanged; otherwise the new layer stays
        // black, which XORs to no change.
        if (!m_layer.isNull() && m_layer.devicePixelRatio() == ratio) {
            QPainter painter(&layer);
            painter.drawImage(QPointF(0, 0), m_layer);
        }
        m_layer = layer;
    }
    return &m_layer;
}

std::unique_ptr<DeviceContext> FeedbackOverlay::CreateDC() {
    return std::make_unique<OverlayDC>(this, Layer(), m_view->logicalDpiY());
}

void FeedbackOverlay::Paint(QPainter& painter) const {
    if (!m_drawn || m_layer.isNull()) return;
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.drawImage(QPointF(0, 0), m_layer);
    painter.restore();
}

// update() schedules a paint event instead of running it at once; with m_drawn false, Paint then
// skips the layer.
void FeedbackOverlay::Clear() {
    m_layer.fill(0);
    m_drawn = false;
    m_view->update();
}

}  // namespace lyr
