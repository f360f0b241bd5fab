#pragma once
// A double click that ends as a real one does, with the button released.
// QTest's mouseDClick sends the double-click event alone and leaves the
// button down in its own state, so every later QTest mouse move in the
// process would be a drag.

#include <QTest>
#include <QWidget>

namespace lyr::test {

inline void DoubleClick(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                        Qt::KeyboardModifiers keys = {}) {
    QTest::mouseDClick(widget, button, keys, at);
    QTest::mouseRelease(widget, button, keys, at);
}

}  // namespace lyr::test
