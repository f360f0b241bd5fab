#pragma once
// Feedback drawn over a view outside its paint events (the ledger cursor,
// rubber bands, trackers, debug rectangles): such drawing inverts pixels, so
// drawing the same thing twice takes it away. It goes into a layer of XOR
// masks that the view paints over its own drawing at the end of every paint
// event, so it stays right however the view repaints. The device context of
// CreateDC draws into the layer with the inverting mixes (XOR and NOT XOR
// pens and brushes, NOT, PATINVERT, DSTINVERT, SRCINVERT) and refuses every
// other mix; the view is repainted when that device context is released.

#include <QImage>
#include <QObject>

#include <memory>

class QPainter;
class QWidget;

namespace lyr {

class DeviceContext;

class FeedbackOverlay : public QObject {
public:
    // The overlay of a view, made on first use and deleted with the view.
    static FeedbackOverlay& Of(QWidget* view);
    // The view's overlay when it has one.
    static FeedbackOverlay* Find(const QWidget* view);

    // A device context drawing feedback over the view (view coordinates).
    std::unique_ptr<DeviceContext> CreateDC();
    // Paints the feedback over what the view painted; call it at the end of
    // the view's paint event (after its own drawing, with its painter).
    void Paint(QPainter& painter) const;
    // Takes all feedback away.
    void Clear();

private:
    class OverlayDC;
    explicit FeedbackOverlay(QWidget* view);
    // The layer at the view's current size and pixel ratio (kept content
    // stays where it was).
    QImage* Layer();

    QWidget* m_view;
    QImage m_layer;  // RGB32: black leaves a pixel alone, other colours invert bits
    bool m_drawn = false;
};

}  // namespace lyr
