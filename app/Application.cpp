#include "app/Application.h"

#include <QApplication>
#include <QTimer>

#include "app/MainFrame.h"
#include "model/vov/ScoreTempFiles.h"
#include "platform/ui/QtMessageSink.h"

namespace lyr {
namespace {

CMainFrame* g_pMainFrame = nullptr;

QWidget* MainFrameWindow() { return g_pMainFrame; }

}  // namespace

int RunApplication(int argc, char** argv, const std::function<void(CMainFrame&)>& onShown) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kAppTitle));
    QApplication::setOrganizationName(QStringLiteral("Corvant"));

    // The store's undo ring keeps its whole-score snapshots as work copies.
    InstallScoreTempFileHooks();

    QtMessageSink messageSink(&MainFrameWindow);
    ScopedMessageSink installSink(&messageSink);

    CMainFrame mainFrame;
    g_pMainFrame = &mainFrame;
    mainFrame.show();
    if (onShown) {
        QTimer::singleShot(0, &mainFrame, [&] { onShown(mainFrame); });
    }
    const int result = QApplication::exec();
    g_pMainFrame = nullptr;
    return result;
}

}  // namespace lyr
