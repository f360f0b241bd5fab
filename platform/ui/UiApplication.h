#pragma once
// The program's QApplication. Its notify is the one exception handler of the
// user interface: an exception that escapes any event handler, command,
// timer, key hook or idle step ends there, in the application object's
// emergency stop and its message, and the program keeps running.

#include <QApplication>

namespace lyr {

class UiApplication : public QApplication {
public:
    UiApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* pReceiver, QEvent* pEvent) override;
};

}  // namespace lyr
