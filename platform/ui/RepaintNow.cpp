/*
 * Chooses between an immediate repaint and a queued update by asking whether the backing store of
 * the widget's top-level window has an active painter.
 */
#include "platform/ui/RepaintNow.h"

#include <QBackingStore>
#include <QPaintDevice>
#include <QWidget>

namespace lyr {

namespace {

bool WindowIsPainting(const QWidget& widget) {
    QBackingStore* store = widget.window()->backingStore();
    // A window that has no backing store yet counts as not painting.
    const QPaintDevice* device = store != nullptr ? store->paintDevice() : nullptr;
    return device != nullptr && device->paintingActive();
}

}  // namespace

void RepaintNow(QWidget& widget) {
    if (WindowIsPainting(widget)) {
        widget.update();
        return;
    }
    widget.repaint();
}

void RepaintNow(QWidget& widget, const QRect& area) {
    if (WindowIsPainting(widget)) {
        widget.update(area);
        return;
    }
    widget.repaint(area);
}

}  // namespace lyr
