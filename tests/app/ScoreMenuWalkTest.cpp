// Every command of a score window's menus, found as a user finds them (the
// menus shown, their items updated): an enabled command has a handler on
// the route, and a command that cannot do without a dialog, window or pass
// another subsystem has not built yet is disabled instead of doing nothing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QPointer>
#include <QTimer>

#include <QTest>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>

#include "app/AppDesktop.h"
#include "app/MainFrame.h"
#include "app/program/DocumentCommands.h"
#include "app/program/ScanCommands.h"
#include "document/ScoreCommandIds.h"
#include "document/MidiLinkHooks.h"
#include "document/ScoreToolDialogs.h"
#include "document/ScoreFormatCommands.h"
#include "document/SystemCommands.h"
#include "document/StructureCommandHooks.h"
#include "document/StructureDialogs.h"
#include "document/palettes/PaletteManager.h"
#include "document/view/EMFView.h"
#include "document/zoom/ZoomWndRows.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/Menus.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "store/records/ToolIds.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/FirstPageStaff.h"
#include "tests/app/MenuWalk.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/ScoreWindowUser.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr {
namespace {

// Not run by the walk: they leave the window (Close) or belong to printing
// and the Zoom Window, which are tested where they are built.
bool NotRunHere(UINT id) {
    // The MIDI window commands open windows of the score's MIDI document,
    // which take the focus (tests/app/MidiLinkWiringTest).
    return id == ID_FILE_CLOSE || id == ID_FILE_PRINT || id == ID_FILE_PRINT_PREVIEW ||
           (id >= zoomcmd::kNone && id <= zoomcmd::kToggle) || id == scorecmd::kNewMidiView ||
           (id >= scorecmd::kMidiViewFirst && id <= scorecmd::kMidiViewLast);
}

using test::MenuCommand;

void CollectCommands(QMenu* menu, const std::string& path, std::vector<MenuCommand>& out) {
    Q_EMIT menu->aboutToShow();
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible()) continue;
        const std::string text = path + " > " + action->text().remove('&').toStdString();
        if (QMenu* popup = action->menu()) {
            CollectCommands(popup, text, out);
            continue;
        }
        if (const UINT id = CommandIdOf(action); id != 0) out.push_back({id, text, action->isEnabled()});
    }
}

std::vector<MenuCommand> MenuCommands(CMainFrame& frame) {
    std::vector<MenuCommand> commands;
    for (QAction* top : frame.menuBar()->actions()) {
        if (QMenu* menu = top->menu()) CollectCommands(menu, top->text().remove('&').toStdString(), commands);
    }
    return commands;
}

// What the commands reached of the parts not built yet. Each answers as the
// part's absence does (dialogs cancelled, nothing linked, passes doing
// nothing) and has nothing to offer (Has answers false).
struct Unbuilt {
    std::vector<std::string> reached;
    void Reached(const char* what) { reached.emplace_back(what); }
};

class UnbuiltToolDialogs : public ScoreToolDialogs {
public:
    explicit UnbuiltToolDialogs(Unbuilt& log) : m_log(log) {}
    bool AutoSaveOptions(AutoSaveChoices&) override { return m_log.Reached("Auto Save Options dialog"), false; }
    int SystemReport(SystemReportValues&) override { return m_log.Reached("System Report dialog"), kReportCancel; }
    void ErrorCheck(CEMFDoc&) override { m_log.Reached("Error Check window"); }
    bool UnifyScore(UnifyChoices&) override { return m_log.Reached("Unify Score dialog"), false; }
    bool PageSetup(CEMFScore&, PageSetupChoices&) override { return m_log.Reached("Page Setup dialog"), false; }
    bool Tempo(TempoChoices&) override { return m_log.Reached("Tempo dialog"), false; }
    int ArrangeSystems(ArrangeChoices&) override { return m_log.Reached("Arrange Systems dialog"), 0; }
    bool Titles(TitlesChoices&) override { return m_log.Reached("Titles dialog"), false; }
    bool Transpose(CEMFScore&, TransposeChoices&) override { return m_log.Reached("Transpose sheet"), false; }
    bool Bracketing(std::vector<std::uint8_t>&, std::span<std::uint8_t>, bool*) override { return m_log.Reached("Bracketing dialog"), false; }
    bool DrumSet() override { return m_log.Reached("Drum Set dialog"), false; }
    bool StartingMeasure(int&) override { return m_log.Reached("Starting Measure dialog"), false; }
    PastePlace PastePart() override { return m_log.Reached("Paste Part dialog"), PastePlace::kCancel; }
    bool AssociateImageFiles(std::vector<ImageAssociation>&, int) override {
        return m_log.Reached("Associate Image Files dialog"), false;
    }
    bool GoTo(GoToChoices&) override { return m_log.Reached("Go To dialog"), false; }

private:
    Unbuilt& m_log;
};

class UnbuiltStructureDialogs : public StructureDialogs {
public:
    explicit UnbuiltStructureDialogs(Unbuilt& log) : m_log(log) {}
    bool JoinVoices(int&) override { return m_log.Reached("Join Voices dialog"), false; }
    bool RelinkParts(CEMFDoc&, CEMFScore&, RelinkPartsTables&) override { return m_log.Reached("Re-link Parts dialog"), false; }
    bool ScoreStructure(CEMFDoc&) override { return m_log.Reached("Score Structure dialog"), false; }
    bool InstrumentTemplates(CEMFDoc&, std::vector<std::uint8_t>&, int) override {
        return m_log.Reached("Instrument Templates dialog"), false;
    }
    bool StaveTemplates(std::vector<std::uint8_t>&) override { return m_log.Reached("Stave Templates dialog"), false; }
    int SystemManager(CEMFDoc&, SystemManagerChoices&) override { return m_log.Reached("System Manager"), 0; }

private:
    Unbuilt& m_log;
};

class UnbuiltMidiLink : public MidiLinkHooks {
public:
    explicit UnbuiltMidiLink(Unbuilt& log) : m_log(log) {}
    void OpenView(ScoreHeader, ScoreData, int, int) override { m_log.Reached("a MIDI window"); }
    void RefreshDoc(ScoreHeader, ScoreData, bool fromCommand) override {
        if (fromCommand) m_log.Reached("Refresh MIDI of the linked MIDI document");
    }
    void ToggleDrumKitRecording(ScoreHeader, ScoreData, int) override { m_log.Reached("the virtual drum kit"); }
    void EditDrumKit(ScoreHeader, ScoreData) override { m_log.Reached("the drum kit's definition"); }

private:
    Unbuilt& m_log;
};

class UnbuiltStructureCommands : public StructureCommandHooks {
public:
    explicit UnbuiltStructureCommands(Unbuilt& log) : m_log(log) {}
    int ResetVelocityController(CEMFScore&) override { return m_log.Reached("the velocity passes"), 0; }
    int NormalizeVelocityController(CEMFScore&, double) override { return m_log.Reached("the velocity passes"), 0; }
    TransposeOutcome Transpose(CEMFScore&, const TransposeRequest&) override {
        return m_log.Reached("the transposition run"), TransposeOutcome{};
    }
    bool DrumTrackDialog(DrumSegmentList&) override { return m_log.Reached("Automatic Drum Track dialog"), false; }

private:
    Unbuilt& m_log;
};

// Dialogs the commands open are closed at once, as a user who looked and
// cancelled would.
class ModalCloser {
public:
    ModalCloser() {
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            } else if (modal != nullptr) {
                modal->close();
            }
        });
        m_timer.start(5);
    }

private:
    QTimer m_timer;
};

// A command of the score window itself: the view, its document or the
// window's frame handles it.
bool ScoreWindowHandles(CMDIChildWnd& window, UINT id) {
    CView* view = window.GetActiveView();
    return (view != nullptr && view->OnCmdMsg(id, CmdCode::QueryHandler, nullptr)) ||
           window.DispatchOwn(id, CmdCode::QueryHandler, nullptr);
}

TEST(ScoreMenuWalkTest, NoCommandOfAScoreWindowIsEnabledWithoutEffect) {
    test::ScopedXdgFolders folders;
    const std::uint32_t toolState = PaletteManager().State();
    test::RecordingMessageSink messages;
    Unbuilt unbuilt;
    UnbuiltToolDialogs tools(unbuilt);
    UnbuiltStructureDialogs structure(unbuilt);
    UnbuiltMidiLink link(unbuilt);
    UnbuiltStructureCommands structureCommands(unbuilt);
    ScopedHook<ScoreToolDialogs> toolsGuard(ScoreToolDialogsSlot(), &tools);
    ScopedHook<StructureDialogs> structureGuard(StructureDialogsSlot(), &structure);
    ScopedHook<MidiLinkHooks> linkGuard(MidiLinkSlot(), &link);
    ScopedHook<StructureCommandHooks> commandsGuard(StructureCommandSlot(), &structureCommands);
    ScopedFileChooser cancelled([](const FileDialogRequest&) { return FileDialogAnswer{}; });

    std::vector<std::string> withoutHandler;
    std::vector<std::string> withoutEffect;
    std::vector<std::string> lostWindow;
    std::size_t walked = 0;
    test::RunProgram(
        [&](CWinApp&, CMainFrame& frame) {
            ModalCloser closer;
            FindMenuAction(frame.menuBar(), ID_FILE_NEW)->trigger();
            CMDIChildWnd* window = frame.MDIGetActive();
            if (window == nullptr) return;
            const std::vector<MenuCommand> commands = MenuCommands(frame);
            walked = commands.size();
            for (const MenuCommand& command : commands) {
                if (!command.enabled) continue;
                std::ostringstream item;
                item << command.id << " " << command.path;
                if (!frame.OnCmdMsg(command.id, CmdCode::QueryHandler, nullptr)) {
                    withoutHandler.push_back(item.str());
                    continue;
                }
                if (NotRunHere(command.id) || !ScoreWindowHandles(*window, command.id)) continue;
                unbuilt.reached.clear();
                frame.CommandAction(command.id)->trigger();
                QCoreApplication::processEvents();
                for (const std::string& what : unbuilt.reached) withoutEffect.push_back(item.str() + ": " + what);
                if (frame.MDIGetActive() != window) {
                    lostWindow.push_back(item.str());
                    break;
                }
            }
        },
        [&messages] { SetMessageSink(&messages); });
    PaletteManager().ResetToolFlags(true);
    PaletteManager().SetToolBits(0xFFFFFFFF, toolState);
    EXPECT_GT(walked, 100u);
    EXPECT_TRUE(withoutHandler.empty()) << "enabled without a handler:" << test::Listed(withoutHandler);
    EXPECT_TRUE(withoutEffect.empty()) << "enabled, reaching what is not built:" << test::Listed(withoutEffect);
    EXPECT_TRUE(lostWindow.empty()) << "the score window went:" << test::Listed(lostWindow);
}

// Not chosen by the walk: they end the program or close the score window
// for good (New MIDI, Recognize and Acquire close the scores first; each is tested where it is
// built), or open the MIDI windows, which take the focus
// (tests/app/MidiLinkWiringTest).
bool LeavesTheWalk(UINT id) {
    return id == ID_APP_EXIT || id == ID_FILE_CLOSE || id == ID_FILE_NEW_MIDI || id == scorecmd::kRecognize ||
           id == ID_SCAN_ACQUIRE ||
           // Removing a score part takes away the parts the walk inserted,
           // and with them what the commands after it act on
           // (tests/app/ScoreSetupUserTest, where a removal after the walk's inserts is tested).
           id == static_cast<UINT>(cmd::kRemovePart) || id == ID_FILE_PRINT || id == ID_FILE_PRINT_PREVIEW ||
           id == scorecmd::kNewMidiView || (id >= scorecmd::kMidiViewFirst && id <= scorecmd::kMidiViewLast);
}

// Chosen by the walk, though what they do need not show in its window:
// Remove takes out the empty system Insert Above put in, and the one Insert
// Below made just like it takes its place, measure numbers and all
// (ScoreSetupUserTest counts the systems and measures through both); Format
// Score reflows systems that are laid out already (ScoreFormatCommandsTest,
// LinkedRenderingUserTest).
std::vector<std::string> WithoutUnseenEffects(std::vector<std::string> silent) {
    std::erase_if(silent, [](const std::string& item) {
        const int id = std::stoi(item);
        return id == cmd::kRemoveSystem || id == cmd::kFormatScore;
    });
    return silent;
}

CEMFView* ScoreViewOf(CMDIChildWnd& window) { return dynamic_cast<CEMFView*>(window.GetActiveView()); }

TEST(ScoreMenuWalkTest, NoEnabledCommandChangesNothingOnScreen) {
    test::ScopedXdgFolders folders;
    const std::uint32_t toolState = PaletteManager().State();
    test::RecordingMessageSink messages;
    int shown = 0;
    test::WatchedDesktop desktop(shown);
    ScopedAppDesktop desktopGuard(&desktop);
    const std::string saved = folders.Root() + "/Walked.vov";
    bool saving = true;
    ScopedFileChooser chooser([&](const FileDialogRequest&) {
        if (saving) return FileDialogAnswer{true, {saved}, 1};
        ++shown;
        return FileDialogAnswer{};
    });

    std::vector<std::string> silentInView;
    std::vector<std::string> silentInPreview;
    test::RunProgram(
        [&](CWinApp&, CMainFrame& frame) {
            test::CountingModalCloser closer(shown);
            test::ScoreWindowUser user{frame};
            ASSERT_TRUE(user.NewScore());
            // A few notes on the first staff, then the score saved: its file
            // is on the recent-file list.
            ASSERT_TRUE(test::ScoreWindowUser::ChooseTool(tool::kQuarterNote));
            const RECT staff = test::FirstPageStaffRect(user.Doc(), 0);
            for (int i = 1; i <= 4; ++i) user.ClickAt(staff.left + i * (staff.right - staff.left) / 6, (staff.top + staff.bottom) / 2);
            FindMenuAction(frame.menuBar(), ID_FILE_SAVE_AS)->trigger();
            QCoreApplication::processEvents();
            saving = false;
            CMDIChildWnd* window = frame.MDIGetActive();
            ASSERT_NE(window, nullptr);
            const QPointer<QWidget> score(window);
            test::SilentWalk walk{frame, messages, shown};
            // The score window, put back in the view the walk is made in.
            const auto inView = [&](bool preview) {
                return [&, preview]() -> CMDIChildWnd* {
                    if (score.isNull()) return nullptr;
                    if (frame.MDIGetActive() != window) frame.MDIActivate(window);
                    CEMFView* view = ScoreViewOf(*window);
                    if (view != nullptr && view->InPrintPreview() != preview) {
                        if (preview) {
                            frame.CommandAction(ID_FILE_PRINT_PREVIEW)->trigger();
                        } else {
                            view->OnReturnToMainView();
                        }
                    }
                    return window;
                };
            };
            silentInView = WithoutUnseenEffects(walk.Walk(inView(false), LeavesTheWalk));
            if (score.isNull()) return;
            silentInPreview = WithoutUnseenEffects(walk.Walk(inView(true), LeavesTheWalk));
            test::CloseScoresUnsaved();
        },
        [&messages] { SetMessageSink(&messages); });
    PaletteManager().ResetToolFlags(true);
    PaletteManager().SetToolBits(0xFFFFFFFF, toolState);
    EXPECT_TRUE(silentInView.empty()) << "enabled, changing nothing a user sees:" << test::Listed(silentInView);
    EXPECT_TRUE(silentInPreview.empty()) << "enabled, changing nothing in Print Preview:"
                                         << test::Listed(silentInPreview);
}

}  // namespace
}  // namespace lyr
