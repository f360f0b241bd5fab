#include "platform/ui/RepaintNow.h"

#include <QBackingStore>
#include <QPaintDevice>
#include <QWidget>

namespace lyr {

void RepaintNow(QWidget& widget) {
    QBackingStore* store = widget.window()->backingStore();
    const QPaintDevice* device = store != nullptr ? store->paintDevice() : nullptr;
    if (device != nullptr && device->paintingActive()) {
        widget.update();
        return;
    }
    widget.repaint();
}

}  // namespace lyr
