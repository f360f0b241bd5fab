// The mouse over the piano roll goes to the view's items (the notes, keys,
// ruler marks and the lane's note drawing): presses, moves, releases and
// double-clicks in the client area's pixels, with the buttons, Shift and
// Ctrl as the items take them. The document is made current first, as the
// items edit the current document.

#include <QMouseEvent>

#include "midi/document/MidDoc.h"
#include "midi/sequencer/items/MidItem.h"
#include "midi/views/roll/MidView.h"

namespace lyr {
namespace {

unsigned ItemKeys(const QMouseEvent& event) {
    unsigned keys = 0;
    if (event.buttons() & Qt::LeftButton) keys |= kKeyLButton;
    if (event.buttons() & Qt::RightButton) keys |= kKeyRButton;
    if (event.modifiers() & Qt::ShiftModifier) keys |= kKeyShift;
    if (event.modifiers() & Qt::ControlModifier) keys |= kKeyCtrl;
    return keys;
}

}  // namespace

void CMidView::mousePressEvent(QMouseEvent* event) {
    if (CMidDoc* doc = GetMidDoc()) doc->MakeCurrent();
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        m_items.OnLButtonDown(*this, ItemKeys(*event), point.x(), point.y());
    else if (event->button() == Qt::RightButton)
        m_items.OnRButtonDown(*this, ItemKeys(*event), point.x(), point.y());
    event->accept();
}

void CMidView::mouseMoveEvent(QMouseEvent* event) {
    if (CMidDoc* doc = GetMidDoc()) doc->MakeCurrent();
    const QPoint point = event->position().toPoint();
    m_items.OnMouseMove(*this, ItemKeys(*event), point.x(), point.y());
    event->accept();
}

void CMidView::mouseReleaseEvent(QMouseEvent* event) {
    if (CMidDoc* doc = GetMidDoc()) doc->MakeCurrent();
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        m_items.OnLButtonUp(*this, ItemKeys(*event), point.x(), point.y());
    else if (event->button() == Qt::RightButton)
        m_items.OnRButtonUp(*this, ItemKeys(*event), point.x(), point.y());
    event->accept();
}

void CMidView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (CMidDoc* doc = GetMidDoc()) doc->MakeCurrent();
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton) m_items.OnLButtonDblClk(*this, ItemKeys(*event), point.x(), point.y());
    event->accept();
}

}  // namespace lyr
