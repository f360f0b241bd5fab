/*
 * Holds two replaceable process-wide callbacks, each in a function-local static built on first
 * use, so installing one works even during another file's static initialisation. The getters
 * answer references to these slots, so a later install shows through them.
 */
#include "platform/ui/ViewPaint.h"

#include <utility>

#include "platform/gfx/DeviceContext.h"

namespace lyr {
namespace {

WidgetDcFactory& Factory() {
    static WidgetDcFactory factory;
    return factory;
}

WidgetOverlayPainter& Overlay() {
    static WidgetOverlayPainter overlay;
    return overlay;
}

}  // namespace

WidgetDcFactory SetWidgetDcFactory(WidgetDcFactory factory) { return std::exchange(Factory(), std::move(factory)); }

const WidgetDcFactory& GetWidgetDcFactory() { return Factory(); }

WidgetOverlayPainter SetWidgetOverlayPainter(WidgetOverlayPainter overlay) {
    return std::exchange(Overlay(), std::move(overlay));
}

const WidgetOverlayPainter& GetWidgetOverlayPainter() { return Overlay(); }

}  // namespace lyr
