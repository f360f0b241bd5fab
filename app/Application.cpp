#include "app/Application.h"

#include <QApplication>
#include <QTimer>

#include "app/AppCommands.h"
#include "app/AppHooks.h"
#include "app/AppServices.h"
#include "app/AppStrings.h"
#include "app/CompositionRoot.h"
#include "app/DocTemplates.h"
#include "app/FileTypeAssociation.h"
#include "app/MainFrame.h"
#include "app/MusicFontSetup.h"
#include "app/ScoreWindows.h"
#include "app/SettingsStore.h"
#include "app/TimerHooks.h"
#include "document/palettes/QtPaletteWindows.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/WinApp.h"

namespace lyr {
namespace {

// The program's application object.
class CLyrandelleApp : public CWinApp {
public:
    explicit CLyrandelleApp(const std::function<void(CMainFrame&)>& onShown) : CWinApp(kAppTitle), m_onShown(onShown) {
        MapAppServiceCommands(*this);
        MapFileCommands(*this);
    }

    bool InitInstance() override {
        SetRegistryKey("Corvant");
        m_strEmergencyStopText = AppStringOrEmpty(ids::kCriticalError);
        LoadSettings();
        AppShellCalls().ThruSwitched(IsThruEnabled());
        // Without the real-time timer module nothing plays: start-up ends.
        if (!TimerModuleCalls().LoadTimerDll(true)) return false;
        RegisterMusicFont();
        RegisterDocTemplates(*this);
        // The score files open with this program; written at every start.
        RegisterFileType(ids::kVovTemplate, 1);
        auto* frame = new CMainFrame;
        m_pMainWnd = frame;
        frame->DragAcceptFiles();
        m_palettes = CreatePalettes(*frame);
        frame->show();
        if (m_onShown) {
            QTimer::singleShot(0, frame, [this, frame] { m_onShown(*frame); });
        }
        // The files named on the command line, once the window is up.
        QStringList files = QCoreApplication::arguments().mid(1);
        files.removeIf([](const QString& arg) { return arg.startsWith(QLatin1Char('-')); });
        if (!files.isEmpty()) {
            QTimer::singleShot(0, frame, [this, files] {
                for (const QString& file : files) OpenDocumentFile(file.toStdString());
            });
        }
        return true;
    }

    CDocument* OpenDocumentFile(const std::string& path) override {
        if (!HasDocumentKindFor(*this, path)) {
            ShowMessage(Message{AfxGetAppName(), "Cannot open " + path + ":\nthis version of Lyrandelle has no document window for it yet.",
                                MsgIcon::Exclamation, MsgButtons::Ok});
            return nullptr;
        }
        return CWinApp::OpenDocumentFile(path);
    }

    int ExitInstance() override {
        TimerModuleCalls().FreeTimerDll();
        SaveSettings();
        return CWinApp::ExitInstance();
    }

private:
    std::function<void(CMainFrame&)> m_onShown;
    std::unique_ptr<QtPaletteWindows> m_palettes;
};

}  // namespace

int RunApplication(int argc, char** argv, const std::function<void(CMainFrame&)>& onShown) {
    UiApplication qtApp(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kAppTitle));
    QApplication::setOrganizationName(QStringLiteral("Corvant"));

    // Every hook slot the program fills.
    const std::unique_ptr<ProgramHooks> hooks = InstallProgramHooks();

    CLyrandelleApp app(onShown);
    return app.Run();
}

}  // namespace lyr
