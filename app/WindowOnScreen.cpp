#include "app/WindowOnScreen.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace lyr {
namespace {

// Waits for the window's first expose. Qt paints and flushes a widget
// window while it handles the expose, so a call queued from here runs once
// the window's content has gone to the screen. Owned by the window.
class ExposeWatch : public QObject {
public:
    ExposeWatch(QWindow& window, std::function<void()> onScreen, int latestMs)
        : QObject(&window), m_window(window), m_onScreen(std::move(onScreen)) {
        window.installEventFilter(this);
        m_latest.setSingleShot(true);
        QObject::connect(&m_latest, &QTimer::timeout, this, [this] { Done(); });
        m_latest.start(latestMs);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_window && event->type() == QEvent::Expose && m_window.isExposed()) {
            m_window.removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { Done(); });
        }
        return false;
    }

private:
    void Done() {
        if (m_done) return;
        m_done = true;
        m_latest.stop();
        m_window.removeEventFilter(this);
        const std::function<void()> onScreen = std::move(m_onScreen);
        deleteLater();
        onScreen();
    }

    QWindow& m_window;
    std::function<void()> m_onScreen;
    QTimer m_latest;
    bool m_done = false;
};

}  // namespace

void WhenOnScreen(QWidget& window, std::function<void()> onScreen, int latestMs) {
    window.winId();  // makes the native window, whose expose is watched
    QWindow* handle = window.windowHandle();
    if (handle->isExposed()) {
        QTimer::singleShot(0, &window, std::move(onScreen));
        return;
    }
    new ExposeWatch(*handle, std::move(onScreen), latestMs);
}

}  // namespace lyr
