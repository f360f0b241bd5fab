#include "tests/app/QuietFirstStart.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include "app/widgets/AboutDlg.h"

namespace lyr::test {
namespace {

int g_kept = 0;
int g_closed = 0;
const QEvent::Type kCloseEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Closes the box through an event of high priority: it is delivered before
// the calls the start queued (the test's body among them).
class StartupAboutBoxCloser : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show && event->type() != kCloseEvent) return false;
        auto* box = dynamic_cast<CAboutDlg*>(watched);
        if (box == nullptr) return false;
        if (event->type() == QEvent::Show && box->AutoClose() && g_kept == 0)
            QCoreApplication::postEvent(box, new QEvent(kCloseEvent), Qt::HighEventPriority);
        if (event->type() == kCloseEvent) {
            ++g_closed;
            QWidget* owner = box->parentWidget() != nullptr ? box->parentWidget()->window() : nullptr;
            box->reject();
            // As the desktop would, the window the box belonged to is active again.
            if (owner != nullptr) owner->activateWindow();
            return true;
        }
        return false;
    }
};

void InstallCloser() { QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new StartupAboutBoxCloser(app)); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallCloser)

KeepStartupAboutBox::KeepStartupAboutBox() { ++g_kept; }
KeepStartupAboutBox::~KeepStartupAboutBox() { --g_kept; }

int StartupAboutBoxesClosed() { return g_closed; }

}  // namespace lyr::test
