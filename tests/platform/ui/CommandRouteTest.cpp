/*
 * Checks how a command id finds its handler, and how menus, toolbar buttons, status panes and
 * accelerators take their state from the same route. The tests map handlers on chosen levels from
 * the view to the application, send ids in through the main frame, and read what the handlers
 * wrote to locals. Some updates are set off directly, by emitting aboutToShow or calling RunIdle.
 * Others are left to the event loop, and those tests wait with WaitUntil before they look.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "platform/ui/CmdUI.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ToolBar.h"
#include "tests/platform/ui/UiTestKinds.h"

namespace lyr::test {
namespace {

// The order must match Route(), since a level is used as the index into both.
constexpr const char* kLevelNames[] = {"view", "document", "child frame", "main frame", "application"};

// Opens one document window before each test. A test that closes all documents leaves m_pDoc,
// m_pView and m_pChild alone afterwards and, if it needs a window again, opens a new document.
class CommandRouteTest : public UiFixture {
protected:
    // The view is looked up from the document and the child frame from the view, so the order
    // matters. A failed assertion here makes GoogleTest skip the test's body.
    void SetUp() override {
        UiFixture::SetUp();
        m_pKind = AddTemplate(kTestDocString);
        m_pDoc = m_pKind->OpenDocumentFile({});
        ASSERT_NE(m_pDoc, nullptr);
        m_pView = FirstView(m_pDoc);
        m_pChild = m_pView->GetParentFrame();
    }
    // The command route in order.
    std::vector<CCmdTarget*> Route() const { return {m_pView, m_pDoc, m_pChild, m_pMainFrame, m_pApp.get()}; }
    // Updates an item that has no widget: the main frame passes the state along the route, and the
    // caller reads what the handlers and the default rule left in it.
    CCmdUI UpdateItem(UINT nID, bool bDisableIfNoHandler = true) {
        CCmdUI state(nID);
        state.DoUpdate(m_pMainFrame, bDisableIfNoHandler);
        return state;
    }

    // The menu an item is in.
    static QMenu* MenuOf(QAction* pAction) {
        // An action can sit in a toolbar as well as in a menu, so the objects that are not a QMenu
        // are passed over.
        for (QObject* object : pAction->associatedObjects()) {
            if (auto* menu = qobject_cast<QMenu*>(object)) return menu;
        }
        return nullptr;
    }
    // Gives the main window the keyboard focus on the view.
    void FocusView() {
        m_pMainFrame->activateWindow();
        m_pView->setFocus();
        // The result is not checked: where the window gets no focus in time, the callers send
        // their keys to the view directly.
        WaitUntil([&] { return QApplication::focusWidget() == m_pView; }, 500);
    }

    CDocTemplate* m_pKind = nullptr;
    CDocument* m_pDoc = nullptr;
    TestView* m_pView = nullptr;
    CFrameWnd* m_pChild = nullptr;
};

TEST_F(CommandRouteTest, TheFirstHandlerOnTheRouteRunsTheCommand) {
    // Command 1000 + k has a handler on every level from k on.
    std::vector<std::string> ran;
    // With k = 1 the document, child frame, main frame and application all have a handler for
    // 1001, and only "document" may be recorded.
    for (int k = 0; k < 5; ++k) {
        for (int level = k; level < 5; ++level) {
            Route()[static_cast<std::size_t>(level)]->MapCommand(1000 + static_cast<UINT>(k),
                                                                 [&ran, level] { ran.emplace_back(kLevelNames[level]); });
        }
    }
    for (int k = 0; k < 5; ++k) {
        ran.clear();
        EXPECT_TRUE(m_pMainFrame->OnCommand(1000 + static_cast<UINT>(k)));
        EXPECT_EQ(ran, std::vector<std::string>{kLevelNames[k]}) << k;
        // A command sent to the child frame takes the same route.
        ran.clear();
        m_pChild->OnCommand(1000 + static_cast<UINT>(k));
        EXPECT_EQ(ran, std::vector<std::string>{kLevelNames[k]}) << k;
    }
    EXPECT_FALSE(m_pMainFrame->OnCommand(1999));

    // Without a document window the main frame and then the application are asked.
    m_pApp->CloseAllDocuments(false);
    ASSERT_EQ(m_pMainFrame->MDIGetActive(), nullptr);
    ran.clear();
    m_pMainFrame->OnCommand(1003);
    // 1003 is mapped on the main frame and the application, and the main frame comes first; 1004
    // is mapped on the application alone.
    m_pMainFrame->OnCommand(1004);
    EXPECT_EQ(ran, (std::vector<std::string>{"main frame", "application"}));
}

TEST_F(CommandRouteTest, AnItemIsEnabledByItsUpdateHandlerOrElseByTheRoute) {
    enum UpdateKind { None, Disables, Enables, OnlyChecks };
    struct Case {
        const char* what;
        int commandLevel;  // -1: no command handler
        UpdateKind update;
        int updateLevel;
        bool expectedEnabled;
    };
    // An explicit Enable decides the state. Without one, the item is enabled exactly when some
    // level handles the command, so an update handler that only sets the check leaves the decision
    // to the route.
    const Case cases[] = {
        {"nothing handles it", -1, None, 0, false},
        {"the application handles it", 4, None, 0, true},
        {"the document handles it", 1, None, 0, true},
        {"handled, but the view's update disables it", 1, Disables, 0, false},
        {"no command, the main frame's update enables it", -1, Enables, 3, true},
        {"handled by the view, the document's update only checks", 0, OnlyChecks, 1, true},
        {"not handled, an update that only checks", -1, OnlyChecks, 2, false},
    };
    UINT nID = 2000;
    for (const Case& c : cases) {
        // Mapped handlers stay mapped, so each case takes a fresh id, 2001 to 2007, and sees only
        // its own.
        ++nID;
        if (c.commandLevel >= 0) Route()[static_cast<std::size_t>(c.commandLevel)]->MapCommand(nID, [] {});
        if (c.update != None) {
            Route()[static_cast<std::size_t>(c.updateLevel)]->MapUpdate(nID, [update = c.update](CCmdUI& ui) {
                if (update == Disables) ui.Enable(false);
                if (update == Enables) ui.Enable(true);
                if (update == OnlyChecks) ui.SetCheck(1);
            });
        }
        const CCmdUI state = UpdateItem(nID);
        EXPECT_EQ(state.Enabled(), c.expectedEnabled) << c.what;
        if (c.update == OnlyChecks) {
            EXPECT_EQ(state.Check(), 1) << c.what;
        }
    }
    // Items that do not follow the rule keep their state when nothing sets it.
    EXPECT_EQ(UpdateItem(2999, false).Enabled(), std::nullopt);
}

TEST_F(CommandRouteTest, RangesTakeEveryIdInThemAndALaterEntryWins) {
    std::vector<UINT> ran;
    m_pDoc->MapCommandRange(32772, 32780, [&ran](UINT nID) { ran.push_back(nID); });
    // One update handler serves the whole range and tells the items apart by m_nID, which gives a
    // radio group with 32775 marked. It never calls Enable, so that part is left to the route.
    m_pDoc->MapUpdateRange(32772, 32780, [](CCmdUI& ui) { ui.SetRadio(ui.m_nID == 32775); });
    // The ids just outside each end, 32771 and 32781, are sent as well, to show that both bounds
    // belong to the range and nothing beyond them does.
    for (UINT nID : {32771u, 32772u, 32775u, 32780u, 32781u}) m_pMainFrame->OnCommand(nID);
    EXPECT_EQ(ran, (std::vector<UINT>{32772, 32775, 32780}));
    EXPECT_EQ(UpdateItem(32775).Radio(), true);
    EXPECT_EQ(UpdateItem(32776).Radio(), false);
    EXPECT_EQ(UpdateItem(32776).Enabled(), true);  // the range's command handler enables it

    // A single id mapped later (a derived kind's handler) takes precedence.
    m_pDoc->MapCommand(32776, [&ran] { ran.push_back(1); });
    m_pMainFrame->OnCommand(32776);
    // The range handler would have added 32776; the 1 shows that the later entry ran in its place.
    EXPECT_EQ(ran.back(), 1u);
}

TEST_F(CommandRouteTest, ADisabledCommandDoesNotRun) {
    int runs = 0;
    bool enabled = false;
    m_pDoc->MapCommand(2100, [&runs] { ++runs; });
    // The update handler is on the view and the command handler on the document. The state is
    // asked for when the command arrives, so changing the flag is enough for the second call to
    // run.
    m_pView->MapUpdate(2100, [&enabled](CCmdUI& ui) { ui.Enable(enabled); });
    m_pMainFrame->OnCommand(2100);
    EXPECT_EQ(runs, 0);
    enabled = true;
    m_pMainFrame->OnCommand(2100);
    EXPECT_EQ(runs, 1);
}

TEST_F(CommandRouteTest, MenusFollowTheActiveKindAndUpdateAsTheyOpen) {
    // The default menu is the one in force while no document window is open, so the fixture's
    // document is closed next to bring it up.
    m_pMainFrame->SetDefaultMenu({MenuItem::Popup("&File", {MenuItem::Command("&New\tCtrl+N", ID_FILE_NEW)})}, {});
    m_pApp->CloseAllDocuments(false);
    m_pKind->SetMenu({MenuItem::Popup("&File", {MenuItem::Command("&Save", ID_FILE_SAVE)}),
                      MenuItem::Popup("&Edit", {MenuItem::Command("&Undo", 2201), MenuItem::Separator(),
                                                MenuItem::Popup("&Special", {MenuItem::Command("&Flip", 2202)})})},
                     {});
    QMenuBar* bar = m_pMainFrame->menuBar();
    ASSERT_NE(FindMenuAction(bar, ID_FILE_NEW), nullptr);  // no document window: the frame's own menu
    EXPECT_EQ(FindMenuAction(bar, 2201), nullptr);

    CDocument* doc = m_pKind->OpenDocumentFile({});
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(FindMenuAction(bar, ID_FILE_NEW), nullptr);
    // The actions are looked up only after the document has opened, because its menu replaces the
    // frame's. They are not used again once the documents are closed.
    QAction* undo = FindMenuAction(bar, 2201);
    QAction* flip = FindMenuAction(bar, 2202);
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(flip, nullptr);

    bool canUndo = false;
    int flips = 0;
    // The two handlers sit on different levels, the document and the view, and the menu items
    // reach both through the route.
    doc->MapUpdate(2201, [&canUndo](CCmdUI& ui) { ui.Enable(canUndo); });
    FirstView(doc)->MapCommand(2202, [&flips] { ++flips; });
    QMenu* editMenu = MenuOf(undo);
    QMenu* specialMenu = MenuOf(flip);
    ASSERT_NE(editMenu, nullptr);
    ASSERT_NE(specialMenu, nullptr);
    // Qt emits aboutToShow just before a menu opens, so emitting it runs the update without
    // showing anything. The submenu is a menu of its own and gets its own signal.
    Q_EMIT editMenu->aboutToShow();
    Q_EMIT specialMenu->aboutToShow();
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(flip->isEnabled());  // the view handles it
    // Changing the flag does not touch the action by itself; the next opening of the menu picks it
    // up.
    canUndo = true;
    Q_EMIT editMenu->aboutToShow();
    EXPECT_TRUE(undo->isEnabled());

    // Qt ignores trigger on a disabled action, so this relies on the update above having enabled
    // it.
    flip->trigger();
    EXPECT_EQ(flips, 1);

    m_pApp->CloseAllDocuments(false);
    EXPECT_NE(FindMenuAction(bar, ID_FILE_NEW), nullptr);
}

TEST_F(CommandRouteTest, BarsAreUpdatedWhenTheProgramIsIdle) {
    auto* toolbar = new CToolBar;
    ASSERT_TRUE(toolbar->Create(m_pMainFrame));
    // The entry with id 0 is a separator. CommandToIndex finds a button by its command, so the
    // test does not depend on how separators are counted.
    toolbar->SetButtons({{2301, "Handled", {}}, {0, {}, {}}, {2302, "Unhandled", {}}, {2303, "Checked", {}}});
    auto* status = new CStatusBar;
    ASSERT_TRUE(status->Create(m_pMainFrame));
    // The separator takes pane 0, which makes 3001 pane 1 and 3002 pane 2.
    status->SetIndicators({{ID_SEPARATOR, {}}, {3001, "Page 00 / 00"}, {3002, "Zoom 100%"}});

    m_pDoc->MapCommand(2301, [] {});
    m_pDoc->MapCommand(2303, [] {});
    bool checked = true;
    m_pView->MapUpdate(2303, [&checked](CCmdUI& ui) { ui.SetCheck(checked ? 1 : 0); });
    int page = 1;
    m_pView->MapUpdate(3001, [&page](CCmdUI& ui) { ui.SetText("Page " + std::to_string(page) + " / 2"); });

    // Called directly, the idle update has run by the time it returns, so the checks below need no
    // waiting.
    m_pApp->RunIdle();
    EXPECT_TRUE(toolbar->GetButtonAction(toolbar->CommandToIndex(2301))->isEnabled());
    EXPECT_FALSE(toolbar->GetButtonAction(toolbar->CommandToIndex(2302))->isEnabled());
    QAction* checkButton = toolbar->GetButtonAction(toolbar->CommandToIndex(2303));
    EXPECT_TRUE(checkButton->isChecked());
    EXPECT_EQ(status->GetPaneText(1), "Page 1 / 2");
    // A pane without handlers keeps its text: panes are not disabled for want of one.
    EXPECT_TRUE(status->IsPaneEnabled(2));
    EXPECT_EQ(status->GetPaneLabel(2)->text(), "Zoom 100%");

    // The event loop runs the idle update by itself once the events are done
    // (here those of a command that changed the state).
    m_pDoc->MapCommand(2399, [&] {
        checked = false;
        page = 2;
    });
    // RunIdle is not called this time. The wait asks for both the button and the pane, since one
    // handler changed the state behind each.
    m_pMainFrame->PostMessage(WM_COMMAND, 2399);
    EXPECT_TRUE(WaitUntil([&] { return !checkButton->isChecked() && status->GetPaneText(1) == "Page 2 / 2"; }));

    // A click on a button runs its command through the route.
    int runs = 0;
    // The later mapping takes precedence over the empty handler mapped for 2301 above.
    m_pDoc->MapCommand(2301, [&runs] { ++runs; });
    toolbar->GetButtonAction(toolbar->CommandToIndex(2301))->trigger();
    EXPECT_EQ(runs, 1);
}

TEST_F(CommandRouteTest, AcceleratorsOfTheActiveKindRunCommands) {
    // F1 is in both tables with a different command, so the command that runs tells which table is
    // in force: 2403 with a document window, 2401 without one.
    const AccelTable own{{FVIRTKEY, static_cast<WORD>(VK_F1), 2401}};
    const AccelTable kind{{FVIRTKEY | FCONTROL, 'Z', 2402}, {FVIRTKEY, static_cast<WORD>(VK_F1), 2403}};
    m_pMainFrame->SetDefaultMenu({}, own);
    m_pKind->SetMenu({}, kind);
    EXPECT_EQ(m_pMainFrame->GetAccelTable(), kind);  // the table in force can be scanned

    std::vector<UINT> ran;
    // Mapped on the application, the commands can be reached both with a document window and after
    // it is closed.
    for (UINT nID : {2401u, 2402u, 2403u}) m_pApp->MapCommand(nID, [&ran, nID] { ran.push_back(nID); });

    // Keys arrive as the platform delivers them: Qt tries the shortcuts first.
    FocusView();
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : m_pView;
    QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_F1, Qt::NoModifier);
    QTest::keyClick(target, Qt::Key_Z, Qt::NoModifier);  // no accelerator without Ctrl
    EXPECT_EQ(ran, (std::vector<UINT>{2402, 2403}));

    m_pApp->CloseAllDocuments(false);
    EXPECT_EQ(m_pMainFrame->GetAccelTable(), own);
    ran.clear();
    // The view went with its document, so the key goes to the main frame.
    QTest::keyClick(m_pMainFrame, Qt::Key_F1, Qt::NoModifier);
    EXPECT_EQ(ran, (std::vector<UINT>{2401}));
}

TEST_F(CommandRouteTest, KeyHooksSeeAKeyOnceAndBeforeTheShortcuts) {
    m_pKind->SetMenu({}, {{FVIRTKEY | FCONTROL, 'Z', 2411}});
    int runs = 0;
    m_pApp->MapCommand(2411, [&runs] { ++runs; });
    std::vector<UINT> seen;
    bool takeCtrlZ = true;
    // The hook answers true to take a key, which then goes no further, and false to let it pass.
    m_pApp->m_keyHook = [&](const KeyMsg& msg) {
        if (msg.nChar == VK_CONTROL) return false;  // the test presses Ctrl as a key of its own
        seen.push_back(msg.message);
        // Only the key down is taken. The key up is still offered, while no WM_CHAR follows a key
        // down that was taken.
        return takeCtrlZ && msg.message == WM_KEYDOWN && msg.nChar == 'Z' && msg.bControl;
    };
    FocusView();
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : m_pView;
    QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(runs, 0);  // the hook took it: no shortcut
    EXPECT_EQ(seen, (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));

    takeCtrlZ = false;
    seen.clear();
    QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
    // The hook let the key pass this time, so the accelerator ran its command.
    EXPECT_EQ(runs, 1);
    seen.clear();
    QTest::keyClick(target, Qt::Key_Q, Qt::NoModifier, 1);  // no shortcut: the key reaches the view, offered once
    // Qt offers a key as a possible shortcut before it delivers it to the widget. A second
    // WM_KEYDOWN here would mean that the hook was asked at both stages.
    EXPECT_EQ(seen, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
}

TEST_F(CommandRouteTest, OneActionPerCommandServesTheMenuTheToolbarAndTheShortcut) {
    // Copy has two accelerators, and their order in the table becomes the order of the action's
    // shortcuts: Ctrl+Insert first, then Ctrl+C. The "\tCtrl+Z" in the Undo label does not end up
    // in the action's text.
    m_pKind->SetMenu({MenuItem::Popup("&Edit", {MenuItem::Command("&Undo\tCtrl+Z", ID_EDIT_UNDO),
                                                MenuItem::Command("&Copy", ID_EDIT_COPY)})},
                     {{FVIRTKEY | FCONTROL, 'Z', static_cast<WORD>(ID_EDIT_UNDO)},
                      {FVIRTKEY | FCONTROL, static_cast<WORD>(VK_INSERT), static_cast<WORD>(ID_EDIT_COPY)},
                      {FVIRTKEY | FCONTROL, 'C', static_cast<WORD>(ID_EDIT_COPY)}});
    CDocument* doc = m_pKind->OpenDocumentFile({});
    ASSERT_NE(doc, nullptr);
    // FocusView uses m_pView, so it has to point to the view of the window just opened.
    m_pView = FirstView(doc);
    auto* toolbar = new CToolBar;
    ASSERT_TRUE(toolbar->Create(m_pMainFrame));
    toolbar->SetButtons({{ID_EDIT_UNDO, "Undo", {}}, {ID_EDIT_COPY, "Copy", {}}});

    QAction* undo = FindMenuAction(m_pMainFrame->menuBar(), ID_EDIT_UNDO);
    QAction* copy = FindMenuAction(m_pMainFrame->menuBar(), ID_EDIT_COPY);
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(undo, m_pMainFrame->CommandAction(ID_EDIT_UNDO));
    // Menu and toolbar hold the same QAction, so enabling it once changes both of them and the
    // shortcut.
    EXPECT_EQ(toolbar->GetButtonAction(toolbar->CommandToIndex(ID_EDIT_UNDO)), undo);
    // The menu shows the keys of the action's shortcuts, the first one beside the text.
    EXPECT_EQ(undo->text(), "&Undo");
    EXPECT_EQ(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(copy->shortcuts(), (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Insert),
                                                      QKeySequence(Qt::CTRL | Qt::Key_C)}));

    int undos = 0;
    bool canUndo = false;
    doc->MapCommand(ID_EDIT_UNDO, [&undos] { ++undos; });
    doc->MapUpdate(ID_EDIT_UNDO, [&canUndo](CCmdUI& ui) { ui.Enable(canUndo); });
    Q_EMIT MenuOf(undo)->aboutToShow();
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(copy->isEnabled());  // nothing handles it

    // A state change updates the visible toolbar's buttons in a later turn;
    // the shortcut then runs the command once.
    doc->MapCommand(2398, [&canUndo] { canUndo = true; });
    m_pMainFrame->PostMessage(WM_COMMAND, 2398);
    // Qt does not fire the shortcut of a disabled action, so the key may be sent only after the
    // update has reached it.
    ASSERT_TRUE(WaitUntil([&] { return undo->isEnabled(); }));
    FocusView();
    QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : m_pView, Qt::Key_Z,
                    Qt::ControlModifier);
    EXPECT_EQ(undos, 1);
    toolbar->GetButtonAction(toolbar->CommandToIndex(ID_EDIT_UNDO))->trigger();
    EXPECT_EQ(undos, 2);
}

TEST_F(CommandRouteTest, StateChangesUpdateTheBarsOnceAfterTheEventsOfATurn) {
    auto* toolbar = new CToolBar;
    ASSERT_TRUE(toolbar->Create(m_pMainFrame));
    toolbar->SetButtons({{2701, "Count", {}}});
    int runs = 0;
    int updates = 0;
    m_pDoc->MapCommand(2701, [&runs] { ++runs; });
    m_pDoc->MapUpdate(2701, [&updates](CCmdUI&) { ++updates; });
    // A condition that is never true makes the wait last its full 50 ms, with the event loop
    // running.
    WaitUntil([] { return false; }, 50);  // what showing the window asked for is done
    // Both counters are cleared only after that wait, so updates from opening the window are not
    // counted.
    m_pApp->m_nIdleUpdates = 0;
    updates = 0;
    for (int i = 0; i < 50; ++i) m_pMainFrame->PostMessage(WM_COMMAND, 2701);
    ASSERT_TRUE(WaitUntil([&] { return runs == 50 && m_pApp->m_nIdleUpdates > 0; }));
    // Gives a second idle update the time to show up, if one had been asked for.
    WaitUntil([] { return false; }, 30);
    EXPECT_EQ(m_pApp->m_nIdleUpdates, 1);
    // Each command asked its own update handler first (a disabled command
    // does not run), and the button was updated once.
    EXPECT_EQ(updates, 51);

    // A hidden bar is left alone.
    toolbar->hide();
    updates = 0;
    // The update handler is still mapped and the idle update does run; only the hidden toolbar
    // keeps the count at 0.
    m_pApp->RunIdle();
    EXPECT_EQ(updates, 0);
}

TEST_F(CommandRouteTest, ACommandPostedToAWindowRunsLater) {
    int runs = 0;
    m_pDoc->MapCommand(2501, [&runs] { ++runs; });
    ASSERT_TRUE(m_pMainFrame->PostMessage(WM_COMMAND, 2501));
    // PostMessage has only queued the command; it runs once the wait below lets the event loop
    // turn.
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(WaitUntil([&] { return runs == 1; }));
}

}  // namespace
}  // namespace lyr::test
