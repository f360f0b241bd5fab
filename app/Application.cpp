#include "app/Application.h"
#include "app/ProgramNames.h"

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
#include "app/ProgramIcon.h"
#include "app/ProgramKeyboardHook.h"
#include "app/MusicFontSetup.h"
#include "app/ScoreWindows.h"
#include "app/SettingsStore.h"
#include "app/TimerHooks.h"
#include "app/WindowOnScreen.h"
#include "app/SettingsBlocks.h"
#include "midi/document/MidDoc.h"
#include "app/program/CrashRecovery.h"
#include "app/program/DocumentCommands.h"
#include "app/program/EmergencyStop.h"
#include "app/program/OpenByExtension.h"
#include "app/program/ScanCommands.h"
#include "app/program/ScanDialogs.h"
#include "app/program/SingleInstance.h"
#include "app/program/SplashScreen.h"
#include "app/program/StartupSteps.h"
#include "app/AppDesktop.h"
#include "app/HelpAndManual.h"
#include "model/vov/ScoreTempFiles.h"
#include "platform/ui/Profile.h"
#include <QDir>
#include <cstring>
#include "document/palettes/QtPaletteWindows.h"
#include "platform/core/MessageSink.h"
#include "platform/core/UnfinishedSaves.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/WinApp.h"

namespace lyr {
namespace {

// The program's application object.
class CLyrandelleApp : public CWinApp {
public:
    explicit CLyrandelleApp(const std::function<void(CMainFrame&)>& onShown) : CWinApp(kAppTitle), m_onShown(onShown) {
        MapAppServiceCommands(*this);
        MapDocumentCommands(*this);
        MapScanCommands(*this, ScanDialogBoxes());
    }

    // While the virtual drum kit is on, keys are its pads wherever the focus
    // is, but in a modal dialog, which keeps its own keys.
    bool PreTranslateMessage(const KeyMsg& msg) override {
        if (QApplication::activeModalWidget() == nullptr && CurrentDrumKitTakesKey(msg)) return true;
        return CWinApp::PreTranslateMessage(msg);
    }

    bool InitInstance() override {
        SetRegistryKey("Corvant");
        m_strEmergencyStopText = AppStringOrEmpty(ids::kCriticalError);
        // A program already running takes this start's files and comes to the
        // front; this one ends before it touches settings or devices.
        const std::vector<std::string> files = FileArguments(QCoreApplication::arguments().mid(1), QDir::currentPath());
        const QString socketName = InstanceSocketName();
        if (HandToRunningInstance(socketName, files, 1000)) {
            m_bHandedOver = true;
            return false;
        }
        m_instance = std::make_unique<InstanceListener>([this](const std::vector<std::string>& handed) {
            OnHandOver(handed);
        });
        m_instance->Listen(socketName);
        m_splash = std::make_unique<CSplashDlg>();
        m_splash->ShowModeless();
        // Settings of another version, or Shift and Ctrl held: every setting
        // falls back to its default.
        if (SettingsAreToBeDeleted(ProfileGetInt(ids::kProfileIniVersion),
                                   Desktop().ShiftAndCtrlHeld() && Desktop().Beep()))
            DeleteProfileTree({});
        RegisterMusicFont();
        LoadSettings();
        LoadCustomNamesAtStartup();
        AppShellCalls().ThruSwitched(IsThruEnabled());
        CMidDoc::SetDefaultKeepLinkedNotes((ApplicationFlags() & appblock::kMidiDocumentOption) != 0);
        // Without the real-time timer module nothing plays: start-up ends.
        if (!TimerModuleCalls().LoadTimerDll(true)) {
            m_splash->Close();
            return false;
        }
        RegisterDocTemplates(*this);
        m_bFileTypeDue = true;

        auto* frame = new CMainFrame;
        m_pMainWnd = frame;
        frame->DragAcceptFiles();
        m_palettes = CreatePalettes(*frame);

        // A run that ended abnormally left its backups.
        const std::string recovered = OfferCrashRecovery();
        // What saves cut short by the end of an earlier run left beside their files goes.
        RemoveAbandonedSaveFiles();
        // Undo files of earlier runs are removed; many of them are reported.
        if (DeleteUndoTempFiles() > kSilentlyDeletedUndoFiles)
            ShowMessage(Message{AfxGetAppName(), "Previous session Undo Files has been detected and removed",
                                MsgIcon::Information, MsgButtons::Ok});
        m_splash->Close();
        frame->show();
        // Left for once the window is up, so that start-up never waits for
        // them: the synthesizer's SoundFont loads in the background (a play
        // request before it is ready waits for it), and the score files are
        // registered to open with this program (written at every start).
        WhenOnScreen(*frame, [this] {
            TimerModuleCalls().OpenOutputsInBackground();
            RegisterScoreFileType();
        });
        if (m_onShown) {
            QTimer::singleShot(0, frame, [this, frame] { m_onShown(*frame); });
        }
        // The recovered score, else the files named on the command line, once the window is up.
        const std::vector<std::string> toOpen = recovered.empty() ? files : std::vector<std::string>{recovered};
        if (!toOpen.empty()) {
            QTimer::singleShot(0, frame, [this, toOpen] {
                for (const std::string& file : toOpen) OpenDocumentFile(file);
            });
        }
        CountStart();
        return true;
    }

    // The score files open with this program: written once by every run that
    // got past loading the timer module, when its window is up or, should
    // the run end before then, at its end.
    void RegisterScoreFileType() {
        if (!m_bFileTypeDue) return;
        m_bFileTypeDue = false;
        RegisterFileType(ids::kVovTemplate, 1);
    }

    // The start counter: a congratulation at every thousandth start, the
    // About box at the first one and with the congratulation.
    void CountStart() {
        std::uint16_t previous = 0;
        std::memcpy(&previous, ApplicationSettings().bytes.data() + appblock::kStartCount, sizeof previous);
        const StartCount next = NextStartCount(previous);
        std::memcpy(ApplicationSettings().bytes.data() + appblock::kStartCount, &next.count, sizeof next.count);
        if (next.congratulate)
            ShowMessage(Message{AfxGetAppName(), std::to_string(next.count) + "!\nCongratulations!", MsgIcon::Information,
                                MsgButtons::Ok});
        if (next.showAbout) ShowAboutBox(m_pMainWnd != nullptr ? m_pMainWnd->GetWidget() : nullptr, true);
    }

    // Another start handed over its files: the window comes to the front and opens them.
    void OnHandOver(const std::vector<std::string>& files) {
        if (CFrameWnd* frame = GetMainFrame()) {
            QWidget* window = frame->GetWidget();
            if (window->isMinimized()) window->showNormal();
            window->raise();
            window->activateWindow();
        }
        for (const std::string& file : files) OpenDocumentFile(file);
    }

    CDocument* OpenDocumentFile(const std::string& path) override {
        // Every file but scores and MIDI files goes to the image document,
        // which reports what it cannot read; a MIDI file no window can show is refused.
        return OpenByExtension(*this, path);
    }

    // An error nobody handled: the timer module stops posting, the modified
    // scores are backed up, and once the message was read the program ends.
    void OnEmergencyStop() override {
        TimerModuleCalls().FreeTimerDll();
        BackUpModifiedScores(*this);
    }
    void AfterEmergencyStop() override { QCoreApplication::exit(kEmergencyExitCode); }

    int ExitInstance() override {
        // A start that handed its files over loaded nothing and keeps its hands off the settings.
        if (m_bHandedOver) return CWinApp::ExitInstance();
        TimerModuleCalls().FreeTimerDll();
        SaveSettings();
        RegisterScoreFileType();
        return CWinApp::ExitInstance();
    }

private:
    std::function<void(CMainFrame&)> m_onShown;
    std::unique_ptr<QtPaletteWindows> m_palettes;
    std::unique_ptr<InstanceListener> m_instance;
    std::unique_ptr<CSplashDlg> m_splash;
    bool m_bHandedOver = false;
    bool m_bFileTypeDue = false;
};

}  // namespace

int RunApplication(int argc, char** argv, const std::function<void(CMainFrame&)>& onShown,
                   const std::function<void()>& onStarting) {
    UiApplication qtApp(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kAppTitle));
    QApplication::setOrganizationName(QStringLiteral("Corvant"));
    // Every window's icon, unless it has one of its own.
    QApplication::setWindowIcon(ProgramIcon());

    // Every hook slot the program fills.
    const std::unique_ptr<ProgramHooks> hooks = InstallProgramHooks();

    if (onStarting) onStarting();
    CLyrandelleApp app(onShown);
    return app.Run();
}

}  // namespace lyr
