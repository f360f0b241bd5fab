// The piano roll's mouse: presses, moves, releases and double clicks of the
// client area go to the view's item list (the notes' bars, the keyboard's
// keys, the ruler's boxes, the Program Change markers), with the key flags
// the items take.

#include <QMouseEvent>

#include "midi/sequencer/items/MidItem.h"
#include "midi/sequencer/items/MidItemList.h"
#include "midi/views/roll/MidView.h"

namespace lyr {
namespace {

unsigned KeysOf(const QMouseEvent& event) {
    unsigned keys = 0;
    if (event.buttons() & Qt::LeftButton) keys |= kKeyLButton;
    if (event.buttons() & Qt::RightButton) keys |= kKeyRButton;
    if (event.modifiers() & Qt::ShiftModifier) keys |= kKeyShift;
    if (event.modifiers() & Qt::ControlModifier) keys |= kKeyCtrl;
    return keys;
}

}  // namespace

bool CMidView::viewportEvent(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return CView::viewportEvent(event);
    auto& mouse = static_cast<QMouseEvent&>(*event);
    const QPoint at = mouse.position().toPoint();
    const unsigned keys = KeysOf(mouse);
    const bool left = mouse.button() == Qt::LeftButton;
    const bool right = mouse.button() == Qt::RightButton;
    switch (type) {
        case QEvent::MouseButtonPress:
            if (left) m_items.OnLButtonDown(*this, keys, at.x(), at.y());
            if (right) m_items.OnRButtonDown(*this, keys, at.x(), at.y());
            break;
        case QEvent::MouseMove: m_items.OnMouseMove(*this, keys, at.x(), at.y()); break;
        case QEvent::MouseButtonRelease:
            if (left) m_items.OnLButtonUp(*this, keys, at.x(), at.y());
            if (right) m_items.OnRButtonUp(*this, keys, at.x(), at.y());
            break;
        default:
            if (left) m_items.OnLButtonDblClk(*this, keys, at.x(), at.y());
            break;
    }
    return CView::viewportEvent(event);
}

}  // namespace lyr
