// The application's document commands: File > Open's filters, the question
// before documents close with its do-not-show-again box, New MIDI, Convert
// MIDI to VOV, Import and the CD-writing plug-in with its conversion.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QCoreApplication>

#include <filesystem>
#include <map>

#include "app/AppServices.h"
#include "app/Application.h"
#include "app/MainFrame.h"
#include "app/SettingsBlocks.h"
#include "app/SettingsStore.h"
#include "app/program/CdWriterPlugin.h"
#include "app/program/DocumentCommands.h"
#include "document/view/ViewShellHooks.h"
#include "model/score/ScoreCompanions.h"
#include "document/EMFDoc.h"
#include "document/MidiLinkHooks.h"
#include "document/NiffExchange.h"
#include "midi/document/MidiDocumentSeams.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Document.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/WinApp.h"
#include "tests/app/AppTestFolders.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/TestPaths.h"

namespace lyr {
namespace {

// Records the messages; answers and ticks the do-not-show-again box from a script.
struct TickingSink : MessageSink {
    // One scripted answer: the button pressed and the state in which the box is left.
    struct Reply {
        MsgAnswer answer;
        bool tick;
    };
    // Every message in the order shown, including those answered by default.
    std::vector<Message> shown;
    std::deque<Reply> replies;
    // The sink installs itself when it is built. As the last member it is destroyed first, so it
    // is uninstalled while the lists it writes to still exist.
    ScopedMessageSink install{this};
    // Records the message before answering, then uses up one reply from the front. With no reply
    // left it gives the default answer for the buttons and leaves the box alone.
    MsgAnswer Show(const Message& message) override {
        shown.push_back(message);
        if (replies.empty()) return DefaultAnswer(message.buttons);
        const Reply reply = replies.front();
        replies.pop_front();
        // A message without a box has no place to write to, and the scripted tick is then dropped.
        if (message.checkBoxTicked != nullptr) *message.checkBoxTicked = reply.tick;
        return reply.answer;
    }
    bool Showed(std::string_view part) const {
        for (const Message& message : shown) {
            if (message.text.find(part) != std::string::npos) return true;
        }
        return false;
    }
};

// The program started with fresh settings, `body` run once its window
// shows; the messages go to `sink`, or are answered by default.
void RunShell(const std::function<void(CMainFrame&, CWinApp&)>& body, TickingSink* sink = nullptr) {
    // Building this sink puts it in place even when the caller passed one of its own, which was
    // built earlier. The last callback below therefore sets the wanted sink again.
    TickingSink quiet;
    if (sink == nullptr) sink = &quiet;
    // argv needs writable characters and a closing null pointer, so the name is an array and not a
    // literal.
    char arg0[] = "lyrandelle";
    char* argv[] = {arg0, nullptr};
    RunApplication(
        1, argv,
        [&](CMainFrame& frame) {
            body(frame, *AfxGetApp());
            // The main window is closed after each body, which lets RunApplication return. Tests
            // therefore copy what they want to check into variables outside the body.
            frame.close();
        },
        [sink] { SetMessageSink(sink); });
}

// Sends a command through the application's routing, as a menu item or button would. Nothing is
// checked here: a command without effect shows only in the test's own expectations.
void RunCommand(CWinApp& app, UINT nID) { app.OnCmdMsg(nID, CmdCode::Command, nullptr); }

// A score saved by the program itself at `path`, left open.
CDocument* SaveNewScore(CMainFrame& frame, CWinApp& app, const std::string& path) {
    // Answers the Save As dialog with `path`. It is scoped to this function, so later dialogs do
    // not get the same answer.
    ScopedFileChooser chooser([&](const FileDialogRequest&) { return FileDialogAnswer{true, {path}, 1}; });
    RunCommand(app, ID_FILE_NEW);
    frame.CommandAction(ID_FILE_SAVE_AS)->trigger();
    // Relies on the list of open documents ending with the newest score.
    return app.GetOpenDocuments(kMaskScore).back();
}

// The flags and the remembered filter are both read and written by ChooseOpenFilter, so each case
// checks three things: the filter chosen, the flags left over and the new remembered filter.
TEST(OpenFilterTest, APresetFilterThenTheActiveViewsKindThenTheLastOneChooses) {
    struct Case {
        const char* what;
        std::uint32_t flags;
        std::uint8_t remembered;
        std::uint32_t kind;
        int filter;
        std::uint8_t rememberedAfter;
    };
    // The first row has the score kind 1, which alone would choose filter 1; getting 3 shows that
    // the preset wins. The last row has no kind, so the remembered 4 is used. A choice made by
    // kind is also remembered, as in the score row, where 4 becomes 1.
    for (const Case& c : {Case{"preset by Open image", 0x4, 3, 1, 3, 3}, Case{"score view", 0, 4, 1, 1, 1},
                          Case{"image view", 0, 1, 32, 3, 3}, Case{"piano roll", 0, 1, 4, 2, 2},
                          Case{"karaoke", 0, 3, 16, 2, 2}, Case{"no window", 0, 4, 0, 4, 4}}) {
        // The extra bit 0x1000 has nothing to do with the choice. It must survive, so that 0x1004
        // ends as 0x1000 and only the preset is cleared.
        std::uint32_t flags = c.flags | 0x1000;
        std::uint8_t remembered = c.remembered;
        EXPECT_EQ(ChooseOpenFilter(flags, remembered, c.kind), c.filter) << c.what;
        EXPECT_EQ(flags, 0x1000u) << c.what;  // the preset is used once
        EXPECT_EQ(remembered, c.rememberedAfter) << c.what;
    }
}

TEST(OpenFilterTest, FileOpenShowsItsFiltersAndOpensEverySelectedFile) {
    test::ScopedXdgFolders folders;
    const std::string first = folders.Root() + "/First.vov";
    const std::string second = folders.Root() + "/Second.vov";
    std::vector<int> shownFilters;
    std::vector<std::string> startFolders;
    std::vector<std::string> filterNames;
    bool multiSelect = false;
    // Starts at a value that no count can have, so a body that never ran would fail the check.
    int scoresOpened = -1;
    std::uint8_t rememberedAfter = 0;
    RunShell([&](CMainFrame& frame, CWinApp& app) {
        // Two real files are saved first, since the later command has to open them from disk.
        SaveNewScore(frame, app, first);
        SaveNewScore(frame, app, second);
        app.CloseAllDocuments(false);
        ApplicationSettings().bytes[appblock::kOpenFilter] = 4;
        // This folder must not turn up as a start folder in any of the four dialogs; the expected
        // list below does not contain it.
        SettingsStrings().dirSaveEmf = folders.Root() + "/scores";
        // The chooser reads this list by reference. While it is empty each dialog counts as
        // cancelled; once filled, the dialog returns all the paths in it.
        std::vector<std::string> choose;
        ScopedFileChooser chooser([&](const FileDialogRequest& request) {
            shownFilters.push_back(request.nFilterIndex);
            startFolders.push_back(request.initialDir);
            filterNames.clear();
            for (const FileFilter& filter : request.filters) filterNames.push_back(filter.patterns);
            multiSelect = request.bMultiSelect;
            // The user is taken to have ended on filter 2, which is why 2 is remembered after the
            // files were opened, although the dialog began with 1.
            return FileDialogAnswer{!choose.empty(), choose, 2};
        });
        RunCommand(app, ID_FILE_OPEN);   // no window: the last filter
        RunCommand(app, ID_OPEN_IMAGE);  // the image filter first
        choose = {first, second};
        RunCommand(app, ID_OPEN_VOV);
        scoresOpened = app.CountOpenDocuments(kMaskScore);
        rememberedAfter = ApplicationSettings().bytes[appblock::kOpenFilter];  // the one the user ended with
        choose.clear();
        // Tells the frame directly that a score view is active. The next dialog must then begin
        // with filter 1 although 2 is remembered.
        frame.OnViewKindActivated(1);
        RunCommand(app, ID_FILE_OPEN);  // a score window: the score filter
    });
    // In order: the remembered filter, the preset for images, the preset for scores and the active
    // window's kind.
    EXPECT_EQ(shownFilters, (std::vector<int>{4, 3, 1, 1}));
    // The folder last opened from or saved to for the active window's kind
    // (the two scores just opened); none without a window.
    EXPECT_EQ(startFolders, (std::vector<std::string>{"", "", "", folders.Root() + "/"}));
    EXPECT_EQ(filterNames, (std::vector<std::string>{"*.vov", "*.rmi;*.mid", "*.tif;*.pdf;*.bmp", "*.*"}));
    EXPECT_TRUE(multiSelect);
    EXPECT_EQ(scoresOpened, 2);
    EXPECT_EQ(rememberedAfter, 2);
}

// Four questions are asked but only three replies are scripted, because the one after the ticked
// box must go through without a message.
TEST(CloseQuestionTest, ATickedBoxClosesWithoutAskingUntilTheWarningsAreReset) {
    test::QtTestApp qt;
    const std::uint32_t before = ApplicationFlags();
    // The question is shown only while this flag is set, so it is switched on whatever the
    // settings held before.
    SetApplicationFlags(before | kAskCloseDocumentsWarning);
    TickingSink sink;
    sink.replies = {{MsgAnswer::Cancel, false}, {MsgAnswer::Ok, true}, {MsgAnswer::Cancel, false}};
    std::vector<bool> answers;
    answers.push_back(AskCloseDocuments(OnlyDocumentQuestion("MIDI")));  // Cancel
    // Cancel with the box unticked must leave the warning switched on.
    const bool askedAfterCancel = IsWarningShown(kAskCloseDocumentsWarning);
    answers.push_back(AskCloseDocuments(OnlyDocumentQuestion("MIDI")));  // OK with the box ticked
    // With the warning off the answer is yes at once, and no reply is used up.
    answers.push_back(AskCloseDocuments(CloseWindowsQuestion("MIDI")));  // not asked
    ResetWarnings();
    answers.push_back(AskCloseDocuments(CloseWindowsQuestion("MIDI")));  // asked again: Cancel
    EXPECT_EQ(answers, (std::vector<bool>{false, true, true, false}));
    EXPECT_TRUE(askedAfterCancel);
    // The unasked question adds no entry, so shown[2] belongs to the fourth call. Checked fatally
    // because the entries are indexed next.
    ASSERT_EQ(sink.shown.size(), 3u);
    EXPECT_EQ(sink.shown[0].text, "MIDI document must be the only document open at a time.\nDo you want to close all document windows ?");
    EXPECT_EQ(sink.shown[0].checkBox, "Do not display this dialog box in the future");
    EXPECT_EQ(sink.shown[0].buttons, MsgButtons::OkCancel);
    EXPECT_EQ(sink.shown[2].text, "This will close all MIDI document windows.\nDo you want to continue ?");
    // The flags are shared by the whole process and go back to what they were.
    SetApplicationFlags(before);
}

// Score playback as far as these commands reach it: what was asked of it.
struct LinkRecorder : MidiLinkHooks {
    int created = 0;
    int createdWithoutScore = 0;
    int closedWithoutScore = 0;
    int conversions = 0;
    std::uint32_t flagsAtConversion = 0;
    // Only counts and makes no document. A null `doc` means a MIDI document that belongs to no
    // score, which is counted separately.
    CDocument* Create(CEMFDoc* doc, ScoreData) override {
        ++created;
        createdWithoutScore += doc == nullptr ? 1 : 0;
        return nullptr;
    }
    // An empty header stands for the MIDI document of no score; closing that of a real score is
    // not counted.
    void CloseScore(ScoreHeader header) override { closedWithoutScore += header ? 0 : 1; }
    bool CanConvertMidi() override { return true; }
    bool ConvertMidiToScore(CEMFDoc*, ScoreData) override {
        ++conversions;
        // The flags are copied during the call, since the command clears the source flags again
        // before it ends.
        flagsAtConversion = AfxGetApp()->m_nAppFlags;
        // Reports that no score was made, so the conversion leaves no title among those checked
        // later.
        return false;
    }
};

// The MIDI views as if they were built.
struct ShownMidiViews : MidiDocumentSeams {
    bool HasViews() override { return true; }
};

TEST(NewMidiTest, EveryDocumentClosesAfterTheQuestionThenAMidiDocumentOfNoScoreIsMade) {
    test::ScopedXdgFolders folders;
    LinkRecorder link;
    ScopedHook<MidiLinkHooks> install(MidiLinkSlot(), &link);
    ShownMidiViews views;
    ScopedMidiDocumentSeams viewsGuard(&views);
    TickingSink sink;
    std::vector<int> scores;
    std::vector<int> madeWithoutScore;
    RunShell([&](CMainFrame&, CWinApp& app) {
        // In front of the program's own link, which the start installs.
        ScopedHook<MidiLinkHooks> linkInFront(MidiLinkSlot(), &link);
        // An open score gives the question something to close, so the two answers can be told
        // apart by the number of scores.
        RunCommand(app, ID_FILE_NEW);
        // Drops messages from the start and from File > New, so that only those of the MIDI
        // commands are searched.
        sink.shown.clear();
        // Cancel must stop the command before anything happens: the score stays open and no MIDI
        // document is made.
        sink.replies = {{MsgAnswer::Cancel, false}};
        RunCommand(app, ID_FILE_NEW_MIDI);
        scores.push_back(app.CountOpenDocuments(kMaskScore));
        madeWithoutScore.push_back(link.createdWithoutScore);
        // With OK the score closes first and then one MIDI document is made, so the pairs checked
        // below go from 1 score and 0 made to 0 scores and 1 made.
        sink.replies = {{MsgAnswer::Ok, false}};
        RunCommand(app, ID_MIDI_INPUT);  // the toolbar's button
        scores.push_back(app.CountOpenDocuments(kMaskScore));
        madeWithoutScore.push_back(link.createdWithoutScore);
    }, &sink);
    EXPECT_EQ(scores, (std::vector<int>{1, 0}));
    EXPECT_EQ(madeWithoutScore, (std::vector<int>{0, 1}));
    EXPECT_GE(link.closedWithoutScore, 1);
    EXPECT_TRUE(sink.Showed("MIDI document must be the only document open at a time."));
}

TEST(NewScoreSourcesTest, ConvertMidiToVovAndImportEachMakeANewScoreFromTheirSource) {
    test::ScopedXdgFolders folders;
    LinkRecorder link;
    ScopedHook<MidiLinkHooks> installLink(MidiLinkSlot(), &link);
    ShownMidiViews views;
    ScopedMidiDocumentSeams viewsGuard(&views);
    struct ImportRecorder : NiffExchange {
        std::vector<std::string> imported;
        std::vector<std::uint32_t> flags;
        // The source path comes from NiffImportPath, not from the parameter, which is only filled
        // in. Returning true lets the new score stay open.
        bool Import(CEMFDoc&, std::string& path) override {
            imported.push_back(NiffImportPath());
            flags.push_back(AfxGetApp()->m_nAppFlags & appflag::kFromNiff);
            path = NiffImportPath();
            return true;
        }
    } niff;
    const std::vector<std::string> files = {folders.Root() + "/one.nif", folders.Root() + "/two.nif"};
    std::string filter;
    // Starts nonzero, so the check for 0 fails if the body never reached the line that sets it.
    std::uint32_t flagsAfter = 1;
    std::vector<std::string> titles;
    RunShell([&](CMainFrame&, CWinApp& app) {
        // In front of the program's own link and NIFF exchange, which the start installs.
        ScopedHook<MidiLinkHooks> linkInFront(MidiLinkSlot(), &link);
        ScopedHook<NiffExchange> niffInFront(NiffExchangeSlot(), &niff);
        RunCommand(app, ID_CONVERT_MIDI_TO_VOV);
        ScopedFileChooser chooser([&](const FileDialogRequest& request) {
            filter = request.filters.at(0).name + "|" + request.filters.at(0).patterns;
            // Both files are chosen in one dialog, and each must lead to an Import call of its own
            // in the same order.
            return FileDialogAnswer{true, files, 1};
        });
        RunCommand(app, ID_FILE_IMPORT);
        // Masks out all the source flags together, so one left behind by either the conversion or
        // the import would show.
        flagsAfter = app.m_nAppFlags & appflag::kNewScoreSources;
        for (CDocument* doc : app.GetOpenDocuments(kMaskScore)) {
            titles.push_back(doc->GetTitle());
            doc->SetModifiedFlag(false);  // nothing to save at the end
        }
    });
    EXPECT_EQ(link.conversions, 1);
    EXPECT_NE(link.flagsAtConversion & appflag::kFromMidi, 0u);
    EXPECT_EQ(filter, "NIFF Files (*.nif)|*.nif");
    EXPECT_EQ(niff.imported, files);
    // The flag is on during each import, not only the first, while the mask above finds it cleared
    // once the command has ended.
    EXPECT_EQ(niff.flags, (std::vector<std::uint32_t>{appflag::kFromNiff, appflag::kFromNiff}));
    EXPECT_EQ(flagsAfter, 0u);
    // Each title is the file name without folder and extension: ".../one.nif" gives "one".
    EXPECT_EQ(titles, (std::vector<std::string>{"one", "two"}));
}

// A plug-in loader over a table of modules and their entries.
struct FakeLoader : PluginLoader {
    // Module name, then entry name, then the entry's address.
    std::map<std::string, std::map<std::string, void*>> modules;
    std::vector<std::string> calls;
    // The inner map's address serves as the module handle. It stays valid because the nodes of a
    // std::map do not move. A failed open is recorded too.
    void* Open(const std::string& name) override {
        calls.push_back("open " + name);
        auto found = modules.find(name);
        return found != modules.end() ? &found->second : nullptr;
    }
    // `module` must be a handle that Open returned, since it is cast back to the map behind it.
    void* Entry(void* module, const char* entry) override {
        auto& entries = *static_cast<std::map<std::string, void*>*>(module);
        auto found = entries.find(entry);
        return found != entries.end() ? found->second : nullptr;
    }
    // There is nothing to free; the record alone shows that closing took place.
    void Close(void*) override { calls.push_back("close"); }
};

// A plug-in entry is a plain function pointer and cannot capture anything, so what it was given is
// left in globals.
void* g_runWindow = nullptr;
CdWriterConvert g_runConvert = nullptr;
int FakeRun(void* window, CdWriterConvert convert) {
    g_runWindow = window;
    g_runConvert = convert;
    return 1;
}

TEST(CdWriterTest, AMissingPluginOrEntryIsReportedAndThePluginIsFreedAfterItRan) {
    test::QtTestApp qt;
    struct Case {
        const char* what;
        std::map<std::string, std::map<std::string, void*>> modules;
        bool ran;
        std::vector<std::string> calls;
        const char* message;
    };
    // The "no entry" module opens and offers another entry, so it must still be closed before the
    // failure is reported. The absent one was never opened, so no "close" may follow.
    const std::vector<Case> cases = {
        {"absent", {}, false, {"open libQVCD.so"},
         "The CD-writing plug-in is not installed: libQVCD.so was not found in /opt/lyrandelle and where the "
         "system looks for shared libraries.\nPlease install Lyrandelle CD writer."},
        {"no entry", {{"libQVCD.so", {{"QVCD_DefaultSettings", reinterpret_cast<void*>(&FakeRun)}}}}, false,
         {"open libQVCD.so", "close"},
         "The CD-writing plug-in libQVCD.so is damaged: it has no entry QVCD_Run.\nPlease reinstall Lyrandelle CD "
         "writer."},
        {"present", {{"libQVCD.so", {{"QVCD_Run", reinterpret_cast<void*>(&FakeRun)}}}}, true,
         {"open libQVCD.so", "close"}, nullptr},
    };
    // Only the address matters: it is a recognisable pointer to follow through to the plug-in.
    int window = 0;
    const std::string folderBefore = SettingsStrings().programFolder;
    // The message for an absent plug-in names this folder, so it is fixed here and put back after
    // the loop.
    SettingsStrings().programFolder = "/opt/lyrandelle";
    for (const Case& c : cases) {
        // A new sink and loader for each case, so messages and calls are counted from nothing.
        TickingSink sink;
        FakeLoader loader;
        loader.modules = c.modules;
        g_runWindow = nullptr;
        g_runConvert = nullptr;
        EXPECT_EQ(RunCdWriter(loader, &window, &ConvertForCdWriter), c.ran) << c.what;
        EXPECT_EQ(loader.calls, c.calls) << c.what;
        // The window must arrive unchanged when the entry ran, and the global must still be null
        // when it did not.
        EXPECT_EQ(g_runWindow, c.ran ? &window : nullptr) << c.what;
        EXPECT_EQ(g_runConvert, c.ran ? &ConvertForCdWriter : nullptr) << c.what;
        // Fatal, because the first message is indexed right after; a successful run must show
        // none.
        ASSERT_EQ(sink.shown.size(), c.message != nullptr ? 1u : 0u) << c.what;
        if (c.message != nullptr) {
            EXPECT_EQ(sink.shown[0].text, c.message);
            EXPECT_EQ(sink.shown[0].icon, MsgIcon::Stop);
        }
    }
    SettingsStrings().programFolder = folderBefore;
}

std::vector<std::pair<std::string, std::string>> g_conversions;
// Called back by the plug-in. The pair holds its own copies of both names, so it does not depend
// on the plug-in's memory after it has been closed.
int RecordConversion(const char* score, const char* midi) {
    g_conversions.emplace_back(score, midi);
    return 1;
}

TEST(CdWriterTest, APluginBesideTheProgramIsLoadedAndCallsTheConversionBack) {
    test::QtTestApp qt;
    TickingSink sink;
    const std::string folderBefore = SettingsStrings().programFolder;
    // The real loader is used here, so the program folder must point at the directory where the
    // build puts the test's plug-in.
    SettingsStrings().programFolder = test::BuildPath("tests/app/cdwriter").string();
    // Global, so entries left from an earlier run in the same process would spoil the comparison.
    g_conversions.clear();
    int window = 0;
    EXPECT_TRUE(RunCdWriter(SystemPluginLoader(), &window, &RecordConversion));
    SettingsStrings().programFolder = folderBefore;
    EXPECT_EQ(g_conversions, (std::vector<std::pair<std::string, std::string>>{
                                 {"/plug-in/asks/for/score.vov", "/plug-in/asks/for/score.mid"}}));
    EXPECT_TRUE(sink.shown.empty());
}

TEST(CdWriterTest, TheProgramLoadsNoPluginByDefaultAndSaysSo) {
    test::ScopedXdgFolders folders;
    TickingSink sink;
    // Goes through the menu command instead of calling RunCdWriter, so the program's own choice of
    // loader and folder is what gets tested.
    RunShell([&](CMainFrame&, CWinApp& app) { RunCommand(app, ID_CD_WRITER); }, &sink);
    EXPECT_TRUE(sink.Showed("The CD-writing plug-in is not installed: libQVCD.so was not found"));
    EXPECT_FALSE(sink.Showed(".dll"));
}

TEST(CdWriterTest, TheConversionClosesOnlyTheDocumentItOpened) {
    test::ScopedXdgFolders folders;
    const std::string score = folders.Root() + "/Etude.vov";
    const std::string midi = folders.Root() + "/Etude.mid";
    bool usersStayed = false;
    int scoresAfterOwn = -1;
    std::uint32_t flagsAfter = 1;
    RunShell([&](CMainFrame& frame, CWinApp& app) {
        CDocument* users = SaveNewScore(frame, app, score);
        // The score is already open from the same path. The conversion must use it without adding
        // a second document and must leave it open afterwards.
        ConvertForCdWriter(score.c_str(), midi.c_str());
        const auto open = app.GetOpenDocuments(kMaskScore);
        // Comparing the pointer as well as the count rules out that the document was closed and
        // opened again.
        usersStayed = open.size() == 1 && open.front() == users;
        users->OnCloseDocument();
        // With the user's document gone, the conversion has to open the score itself and must then
        // close it again, leaving no score.
        ConvertForCdWriter(score.c_str(), midi.c_str());
        scoresAfterOwn = app.CountOpenDocuments(kMaskScore);
        flagsAfter = app.m_nAppFlags & appflag::kCdConversion;
    });
    EXPECT_TRUE(usersStayed);
    EXPECT_EQ(scoresAfterOwn, 0);
    EXPECT_EQ(flagsAfter, 0u);
}

// Controllers whose refresh reports a change for the first score only.
struct CountingControllers : ControllerFactory {
    // Managers made so far; this also decides which of them reports a change.
    int made = 0;
    int refreshes = 0;
    int tempoTakes = 0;
    // Keeps a plain pointer to the factory, so the factory must outlive each score that holds a
    // manager. The test ensures this by declaring it outside the shell's run.
    struct Manager : CGrCtManager {
        CountingControllers* owner;
        int changed;
        Manager(CountingControllers* o, int c) : owner(o), changed(c) {}
        int Refresh() override {
            ++owner->refreshes;
            return changed;
        }
    };
    // Counts how often the tempo buffer is handed a score; nothing is computed.
    struct Tempo : CGrCtTempoBuffer {
        CountingControllers* owner;
        explicit Tempo(CountingControllers* o) : owner(o) {}
        void SetScore(CEMFScore*, int) override { ++owner->tempoTakes; }
    };
    // The increment happens after the comparison, so the first manager gets 1 (changed) and each
    // later one 0.
    std::unique_ptr<CGrCtManager> MakeManager(CEMFScore&) override { return std::make_unique<Manager>(this, made++ == 0 ? 1 : 0); }
    std::unique_ptr<CGrCtTempoBuffer> MakeTempoBuffer(CEMFScore&) override { return std::make_unique<Tempo>(this); }
};

TEST(ScoreRefreshTest, EveryScoresControllersAreRefreshedAndAChangedOneIsModified) {
    test::ScopedXdgFolders folders;
    CountingControllers controllers;
    std::vector<bool> modified;
    int refreshes = -1;
    int tempoTakes = -1;
    RunShell([&](CMainFrame&, CWinApp& app) {
        // Over the program's own companions, installed at start-up.
        ScopedHook<ControllerFactory> install(ControllerFactorySlot(), &controllers);
        // The hook must already be in place, because making a score is what asks the factory for
        // its controllers.
        RunCommand(app, ID_FILE_NEW);
        RunCommand(app, ID_FILE_NEW);
        const auto scores = app.GetOpenDocuments(kMaskScore);
        // A score counts as modified afterwards only if the refresh marked it, so flags left from
        // its creation are cleared.
        for (CDocument* doc : scores) doc->SetModifiedFlag(false);
        // Setting up a score may use the controllers too; only the calls from here on are counted.
        controllers.refreshes = 0;
        controllers.tempoTakes = 0;
        // Through the score view's seam, as the program installs it.
        ViewShell().RefreshAllControllers(1);
        // Read before the second refresh, so the result belongs to the first one alone.
        for (CDocument* doc : scores) modified.push_back(doc->IsModified());
        ViewShell().RefreshAllTempoBuffers(0);
        refreshes = controllers.refreshes;
        tempoTakes = controllers.tempoTakes;
        // The first score was marked as modified and would otherwise count as unsaved when the
        // window closes.
        for (CDocument* doc : scores) doc->SetModifiedFlag(false);
    });
    EXPECT_EQ(controllers.made, 2);
    // Only the first score's manager returned 1, so only that score is marked.
    EXPECT_EQ(modified, (std::vector<bool>{true, false}));
    EXPECT_EQ(refreshes, 4);   // twice per score
    EXPECT_EQ(tempoTakes, 4);  // the tempo buffer takes each score both times
}

}  // namespace
}  // namespace lyr
