#include "app/Application.h"

#include <QApplication>
#include <QTimer>

#include "app/MainFrame.h"
#include "model/vov/ScoreTempFiles.h"
#include "platform/gfx/qt/QtWidgetDC.h"
#include "platform/ui/QtMessageSink.h"
#include "platform/ui/ViewPaint.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/WinApp.h"

namespace lyr {
namespace {

QWidget* MainFrameWindow() {
    CWnd* mainWnd = AfxGetMainWnd();
    return mainWnd != nullptr ? mainWnd->GetWidget() : nullptr;
}

// The program's application object.
class CLyrandelleApp : public CWinApp {
public:
    explicit CLyrandelleApp(const std::function<void(CMainFrame&)>& onShown) : CWinApp(kAppTitle), m_onShown(onShown) {}

    bool InitInstance() override {
        SetRegistryKey("Corvant");
        auto* frame = new CMainFrame;
        m_pMainWnd = frame;
        frame->show();
        if (m_onShown) {
            QTimer::singleShot(0, frame, [this, frame] { m_onShown(*frame); });
        }
        return true;
    }

private:
    std::function<void(CMainFrame&)> m_onShown;
};

}  // namespace

int RunApplication(int argc, char** argv, const std::function<void(CMainFrame&)>& onShown) {
    UiApplication qtApp(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kAppTitle));
    QApplication::setOrganizationName(QStringLiteral("Corvant"));

    // The store's undo ring keeps its whole-score snapshots as work copies.
    InstallScoreTempFileHooks();

    // Views paint through the widget device context.
    SetWidgetDcFactory([](QWidget& widget, QPainter& painter, const RECT& update) -> std::unique_ptr<DeviceContext> {
        return std::make_unique<QtWidgetDC>(&widget, painter,
                                            QRect(update.left, update.top, update.right - update.left,
                                                  update.bottom - update.top));
    });

    QtMessageSink messageSink(&MainFrameWindow);
    ScopedMessageSink installSink(&messageSink);

    CLyrandelleApp app(onShown);
    return app.Run();
}

}  // namespace lyr
