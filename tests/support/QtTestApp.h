#pragma once
// A QApplication for widget tests (the tests run on the offscreen platform).

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace lyr::test {

class QtTestApp {
public:
    QtTestApp() : m_app(m_argc, m_argv) {}

    // Runs `action` on the active modal widget as soon as one is shown (a modal
    // box blocks the caller, so the test acts from the event loop).
    static void WhenModalShown(std::function<void(QWidget&)> action) {
        auto* timer = new QTimer(qApp);
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [timer, action = std::move(action)] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                timer->stop();
                timer->deleteLater();
                action(*modal);
            }
        });
        timer->start();
    }

private:
    int m_argc = 1;
    char m_arg0[16] = "lyrandelle-test";
    char* m_argv[2] = {m_arg0, nullptr};
    QApplication m_app;
};

}  // namespace lyr::test
