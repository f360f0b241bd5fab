#pragma once
// The console controls' tests: a shown parent window that records what its
// controls tell it, and synthetic mouse events sent straight to a widget (no
// event loop runs, so no real timer ticks between two steps of a test).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include <functional>
#include <vector>

#include "app/console/ControlNotify.h"
#include "platform/ui/Wnd.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {

struct SentMessage {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

class ConsoleParent : public CWndOn<QWidget> {
public:
    ConsoleParent() {
        for (const UINT message : {WM_COMMAND, WM_HSCROLL, WM_VSCROLL}) {
            MapMessage(message, [this, message](WPARAM wParam, LPARAM lParam) -> LRESULT {
                messages.push_back(SentMessage{message, wParam, lParam});
                if (onMessage) onMessage(messages.back());
                return 0;
            });
        }
    }
    std::vector<SentMessage> Of(UINT message) const {
        std::vector<SentMessage> found;
        for (const SentMessage& sent : messages) {
            if (sent.message == message) found.push_back(sent);
        }
        return found;
    }

    std::vector<SentMessage> messages;
    // Answers a message after it is recorded (the parent's handling).
    std::function<void(const SentMessage&)> onMessage;
};

inline void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& point, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(point), QPointF(widget->mapToGlobal(point)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}
inline void Press(QWidget* widget, const QPoint& point) {
    SendMouse(widget, QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
}
// A move with the left button held.
inline void Drag(QWidget* widget, const QPoint& point) {
    SendMouse(widget, QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton);
}
// A move with no button held.
inline void Hover(QWidget* widget, const QPoint& point) {
    SendMouse(widget, QEvent::MouseMove, point, Qt::NoButton, Qt::NoButton);
}
inline void Release(QWidget* widget, const QPoint& point) {
    SendMouse(widget, QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
}
inline void Click(QWidget* widget, const QPoint& point) {
    Press(widget, point);
    Release(widget, point);
}
// Press, release, double click, release: what a fast second click delivers.
inline void SendDoubleClick(QWidget* widget, const QPoint& point) {
    Click(widget, point);
    SendMouse(widget, QEvent::MouseButtonDblClick, point, Qt::LeftButton, Qt::LeftButton);
    Release(widget, point);
}
// Messages posted with PostMessage.
inline void DeliverPostedMessages() {
    QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
}
// One tick of a control's timer, as its timer would deliver it.
inline void Tick(CWnd& wnd, UINT_PTR nIDEvent = 1753) { wnd.SendMessage(WM_TIMER, nIDEvent); }

class ConsoleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_parent.setGeometry(100, 100, 400, 300);
        m_parent.show();
    }

    QtTestApp m_qt;
    ConsoleParent m_parent;
};

}  // namespace lyr::test
