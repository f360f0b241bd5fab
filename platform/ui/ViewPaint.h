#pragma once
// How a view gets a device context to paint into. The concrete widget
// device context lives with the Qt drawing layer; the program installs a
// factory for it at start-up (tests install one that records). Without a
// factory views paint nothing through OnDraw.

#include <functional>
#include <memory>

#include "platform/core/Geometry.h"

class QPainter;
class QWidget;

namespace lyr {

class DeviceContext;

// Makes a device context drawing with `painter` (already begun on `widget`)
// whose clip box is `update` (device pixels).
using WidgetDcFactory =
    std::function<std::unique_ptr<DeviceContext>(QWidget& widget, QPainter& painter, const RECT& update)>;

// Installs the factory and answers the one it replaces.
WidgetDcFactory SetWidgetDcFactory(WidgetDcFactory factory);
const WidgetDcFactory& GetWidgetDcFactory();

// Paints what lies over a view's own drawing (feedback drawn outside paint
// events) at the end of its paint event, with the same painter.
using WidgetOverlayPainter = std::function<void(QWidget& widget, QPainter& painter)>;
WidgetOverlayPainter SetWidgetOverlayPainter(WidgetOverlayPainter overlay);
const WidgetOverlayPainter& GetWidgetOverlayPainter();

}  // namespace lyr
