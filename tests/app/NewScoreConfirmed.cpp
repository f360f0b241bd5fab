#include "tests/app/NewScoreConfirmed.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include "tools/dialogs/NewScoreDlg.h"

namespace lyr::test {
namespace {

int g_answered = 0;
int g_confirmed = 0;
const QEvent::Type kConfirmEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Presses OK through an event of high priority, ahead of what the test
// queued after the command that opened the dialog.
class NewScoreConfirmer : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show && event->type() != kConfirmEvent) return false;
        auto* dialog = dynamic_cast<CNewScoreDlg*>(watched);
        if (dialog == nullptr) return false;
        if (event->type() == QEvent::Show && g_answered == 0)
            QCoreApplication::postEvent(dialog, new QEvent(kConfirmEvent), Qt::HighEventPriority);
        if (event->type() == kConfirmEvent) {
            ++g_confirmed;
            QWidget* owner = dialog->parentWidget() != nullptr ? dialog->parentWidget()->window() : nullptr;
            dialog->accept();
            // As the desktop would, the window the dialog belonged to is active again.
            if (owner != nullptr) owner->activateWindow();
            return true;
        }
        return false;
    }
};

void InstallConfirmer() {
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new NewScoreConfirmer(app));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallConfirmer)

AnswerNewScoreDialog::AnswerNewScoreDialog() { ++g_answered; }
AnswerNewScoreDialog::~AnswerNewScoreDialog() { --g_answered; }

int NewScoreDialogsConfirmed() { return g_confirmed; }

}  // namespace lyr::test
