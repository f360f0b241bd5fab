#include "platform/ui/ViewPaint.h"

#include <utility>

#include "platform/gfx/DeviceContext.h"

namespace lyr {
namespace {

WidgetDcFactory& Factory() {
    static WidgetDcFactory factory;
    return factory;
}

}  // namespace

WidgetDcFactory SetWidgetDcFactory(WidgetDcFactory factory) { return std::exchange(Factory(), std::move(factory)); }

const WidgetDcFactory& GetWidgetDcFactory() { return Factory(); }

}  // namespace lyr
