#pragma once
// The program's QApplication: every event it dispatches runs inside the
// catch-all, so an exception from any handler ends in the application
// object's emergency stop instead of ending the process.

#include <QApplication>

namespace lyr {

class UiApplication : public QApplication {
public:
    UiApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* pReceiver, QEvent* pEvent) override;
};

}  // namespace lyr
