// The document windows and the palettes as the user manages them in the
// running program: the Window menu's list of open scores, where new score
// windows open, and the View menu's palette commands.

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <vector>

#include "app/MainFrame.h"
#include "app/PaletteCommands.h"
#include "imaging/ui/ImageDoc.h"
#include "document/palettes/PaletteBar.h"
#include "document/palettes/PaletteManager.h"
#include "model/score/ViewSettings.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/Menus.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/ProgramRun.h"

namespace lyr {
namespace {

// Runs the whole program and works it through its menu actions, as a user would, to check the
// window list, the placing of score windows and the palette commands. Menu lookups refresh the
// menu they find before handing it back, so the check marks, enabled states and window entries
// read from it are current. Most results are copied into locals declared outside the run and
// compared once the program has ended. The palette manager is reached as a global, not through a
// frame, so the fixture saves its tool state and restores it after each test. Tests about palettes
// first put Recycle and the visible set into a known state, since later steps depend on both.
class DocumentWindowsTest : public ::testing::Test {
protected:
    // Also runs when an ASSERT ended the test body early. The reset comes first, so that the bits
    // saved at construction are what the manager is left with.
    void TearDown() override {
        PaletteManager().ResetToolFlags(true);
        PaletteManager().SetToolBits(0xFFFFFFFF, m_toolState);
    }
    static void NewScore(CMainFrame& frame) {
        FindMenuAction(frame.menuBar(), ID_FILE_NEW)->trigger();
        // Lets the event loop run for a moment, so callers can read the new window straight after
        // this returns.
        QTest::qWait(5);
    }
    // A popup of the menu bar by its text, brought up to date as if it opened.
    static QMenu* OpenedMenu(CMainFrame& frame, const QString& text) {
        const auto actions = frame.menuBar()->actions();
        for (QAction* action : actions) {
            if (action->menu() != nullptr && action->text() == text) {
                // Emitted by hand because the menu is never popped up here, and Qt sends this
                // signal only just before it shows a menu.
                Q_EMIT action->menu()->aboutToShow();
                return action->menu();
            }
        }
        // The text must match exactly, mnemonic ampersand included; otherwise the caller gets
        // null.
        return nullptr;
    }

    // Held by the fixture, so several program runs within one test share the same folders, which
    // the start-up test needs.
    test::ScopedXdgFolders folders;

private:
    // Read while the fixture is constructed, after the folders above are in place and before the
    // test can touch a tool.
    std::uint32_t m_toolState = PaletteManager().State();
};

// The text and check mark are copies and stay valid after the run. The action belongs to the live
// menu, so it is triggered only inside the run and before the menu is refreshed again.
struct ListedWindow {
    QString text;
    bool checked;
    QAction* action;
};

// The items after the Window menu's own commands: those of the window list.
std::vector<ListedWindow> WindowList(QMenu* menu) {
    std::vector<ListedWindow> listed;
    const auto actions = menu->actions();
    for (QAction* action : actions) {
        // A window entry is recognised by what it lacks: it is no separator, opens no sub-menu and
        // has command id 0.
        if (action->isSeparator() || action->menu() != nullptr || CommandIdOf(action) != 0) continue;
        listed.push_back({action->text(), action->isChecked(), action});
    }
    return listed;
}

TEST_F(DocumentWindowsTest, TheWindowMenuListsTheOpenScoresAndActivatesTheChosenOne) {
    std::vector<ListedWindow> withTwo;
    std::vector<QString> titles;
    CMDIChildWnd* firstWindow = nullptr;
    CMDIChildWnd* activeAfterChoice = nullptr;
    std::vector<bool> checksAfterChoice;
    std::size_t listedAfterClose = 0;
    test::RunProgram([&](CWinApp&, CMainFrame& frame) {
        NewScore(frame);
        NewScore(frame);
        const std::vector<CMDIChildWnd*> children = frame.GetChildFrames();
        ASSERT_EQ(children.size(), 2u);
        firstWindow = children[0];
        for (CMDIChildWnd* child : children) titles.push_back(child->windowTitle());
        QMenu* window = OpenedMenu(frame, QStringLiteral("&Window"));
        ASSERT_NE(window, nullptr);
        withTwo = WindowList(window);
        ASSERT_EQ(withTwo.size(), 2u);
        // The second score is active at this point because it was opened last, so choosing the
        // first entry must really move the activation.
        withTwo[0].action->trigger();
        activeAfterChoice = frame.MDIGetActive();
        // The menu is refreshed again because the entries in withTwo still hold the check marks
        // from before the choice.
        window = OpenedMenu(frame, QStringLiteral("&Window"));
        for (const ListedWindow& item : WindowList(window)) checksAfterChoice.push_back(item.checked);
        // The window closed leaves the list.
        frame.CommandAction(ID_FILE_CLOSE)->trigger();
        QTest::qWait(5);
        listedAfterClose = WindowList(OpenedMenu(frame, QStringLiteral("&Window"))).size();
    });
    // An ASSERT inside the lambda leaves only the lambda, so the sizes are checked again here
    // before anything is indexed.
    ASSERT_EQ(withTwo.size(), 2u);
    ASSERT_EQ(titles.size(), 2u);
    // An entry is its one-based position with a mnemonic, then the window title: the first
    // window's text is "&1 " followed by titles[0].
    EXPECT_EQ(withTwo[0].text, QStringLiteral("&1 ") + titles[0]);
    EXPECT_EQ(withTwo[1].text, QStringLiteral("&2 ") + titles[1]);
    EXPECT_FALSE(withTwo[0].checked);
    EXPECT_TRUE(withTwo[1].checked) << "the window opened last is the active one";
    // The pointers are compared but not followed, as the window they stand for was closed during
    // the run.
    EXPECT_EQ(activeAfterChoice, firstWindow);
    EXPECT_EQ(checksAfterChoice, (std::vector<bool>{true, false}));
    EXPECT_EQ(listedAfterClose, 1u);
}

TEST_F(DocumentWindowsTest, CascadeAndTileArrangeTheOpenWindowsInsideTheArea) {
    struct Arranged {
        bool enabled = false;
        QRect area;
        std::vector<QRect> places;
    };
    Arranged cascaded, tiled;
    // A failed ASSERT or a disabled command returns early and leaves the record without places, so
    // the size checks after the run report it.
    const auto arrange = [](CMainFrame& frame, UINT command, Arranged* seen) {
        QMenu* window = OpenedMenu(frame, QStringLiteral("&Window"));
        ASSERT_NE(window, nullptr);
        QAction* action = FindMenuAction(window, command);
        ASSERT_NE(action, nullptr);
        seen->enabled = action->isEnabled();
        if (!seen->enabled) return;
        action->trigger();
        QTest::qWait(5);
        auto* area = frame.findChild<QMdiArea*>();
        seen->area = area->viewport()->rect();
        // Creation order keeps places[0] the first score's window whichever one is active or on
        // top. The geometries are relative to the viewport, as is the area's rectangle, so they
        // can be compared directly.
        const auto subs = area->subWindowList(QMdiArea::CreationOrder);
        for (const QMdiSubWindow* sub : subs) seen->places.push_back(sub->geometry());
    };
    test::RunProgram([&](CWinApp&, CMainFrame& frame) {
        NewScore(frame);
        NewScore(frame);
        arrange(frame, ID_WINDOW_TILE_HORZ, &tiled);
        arrange(frame, ID_WINDOW_CASCADE, &cascaded);
    });
    ASSERT_TRUE(tiled.enabled);
    ASSERT_EQ(tiled.places.size(), 2u);
    // Windows that merely touch do not intersect: one ending at x = 99 and the next starting at x
    // = 100 pass.
    EXPECT_FALSE(tiled.places[0].intersects(tiled.places[1])) << "tiled windows lie side by side";
    ASSERT_EQ(cascaded.places.size(), 2u);
    EXPECT_TRUE(cascaded.places[0].intersects(cascaded.places[1]));
    EXPECT_NE(cascaded.places[0].topLeft(), cascaded.places[1].topLeft()) << "each title bar stays visible";
    for (const Arranged* seen : {&tiled, &cascaded}) {
        for (const QRect& place : seen->places) EXPECT_TRUE(seen->area.contains(place)) << place.x() << "," << place.y();
    }
}

TEST_F(DocumentWindowsTest, NewScoreWindowsOpenInsideTheAreaBeforeAndAfterUnmaximising) {
    struct Seen {
        QRect area;
        std::vector<QRect> windows;  // in opening order
    };
    std::vector<Seen> steps;
    test::RunProgram([&](CWinApp&, CMainFrame& frame) {
        frame.resize(1000, 760);
        QTest::qWait(5);
        // The area is measured anew at each look, so windows are compared with the area as it was
        // at that moment.
        const auto look = [&] {
            Seen seen{frame.GetMdiArea()->viewport()->rect(), {}};
            for (CMDIChildWnd* child : frame.GetChildFrames()) seen.windows.push_back(child->GetSubWindow()->geometry());
            steps.push_back(seen);
        };
        // The first score window opens maximised (the view options' default), the second with it.
        NewScore(frame);
        NewScore(frame);
        frame.MDIGetActive()->MDIRestore();
        QTest::qWait(5);
        // The first look comes only after the restore, so it records the normal places of the two
        // windows that were opened maximised.
        look();
        NewScore(frame);
        look();
        NewScore(frame);
        look();
    });
    ASSERT_EQ(steps.size(), 3u);
    for (std::size_t step = 0; step < steps.size(); ++step) {
        const Seen& seen = steps[step];
        // Two windows are open at the first look and one more at each later one, so steps 0, 1 and
        // 2 hold 2, 3 and 4.
        ASSERT_EQ(seen.windows.size(), step + 2);
        for (std::size_t i = 0; i < seen.windows.size(); ++i) {
            EXPECT_TRUE(seen.area.contains(seen.windows[i])) << "step " << step << ", window " << i << " at "
                                                             << seen.windows[i].x() << "," << seen.windows[i].y() << " "
                                                             << seen.windows[i].width() << "x" << seen.windows[i].height();
        }
    }
    // The new windows cascade: none hides another's caption.
    const std::vector<QRect>& last = steps.back().windows;
    // Each pair is compared once; the four windows of the last look make six pairs.
    for (std::size_t i = 0; i < last.size(); ++i) {
        for (std::size_t j = i + 1; j < last.size(); ++j) EXPECT_NE(last[i].topLeft(), last[j].topLeft()) << i << " and " << j;
    }
}

// The menu (or sub-menu) that holds a command, brought up to date as if it opened.
QMenu* OpenedMenuHolding(const QWidget* menuOrBar, UINT id) {
    // Both a menu bar and a menu serve as the starting point, since actions() comes from QWidget.
    // Null means that no menu below it holds the command.
    const auto actions = menuOrBar->actions();
    for (QAction* action : actions) {
        QMenu* sub = action->menu();
        if (sub == nullptr) continue;
        const auto items = sub->actions();
        for (QAction* item : items) {
            // Entries that open a sub-menu are passed over here; the recursive call below searches
            // their contents.
            if (item->menu() == nullptr && CommandIdOf(item) == id) {
                Q_EMIT sub->aboutToShow();
                return sub;
            }
        }
        if (QMenu* deeper = OpenedMenuHolding(sub, id)) return deeper;
    }
    return nullptr;
}

// Base of a run of command ids, one per palette index: palette 3 is chosen with 16384 + 3 = 16387.
constexpr UINT kNotesPalette = 16384;
constexpr int kListedPalettes = 10;  // the eleventh holds no tool to choose

// What a command of View > Palettes did: the palettes shown after it, and its check mark.
struct PaletteStep {
    std::vector<int> shown;
    bool checked;
    // Compares both fields, so the right palettes with a wrong check mark still fail.
    friend bool operator==(const PaletteStep&, const PaletteStep&) = default;
};

// Looks at indices 0 to 10, one more than the menu lists, so the eleventh palette would show up in
// the result if it were open. The indices come out ascending, whatever order the palettes were
// opened in.
std::vector<int> ShownPalettes() {
    std::vector<int> shown;
    for (int palette = 0; palette < 11; ++palette) {
        if (PaletteManager().IsPaletteVisible(palette)) shown.push_back(palette);
    }
    return shown;
}

// A command's check mark as its menu shows it (false without the item).
bool Checked(CMainFrame& frame, UINT id) {
    QMenu* menu = OpenedMenuHolding(frame.menuBar(), id);
    return menu != nullptr && FindMenuAction(menu, id)->isChecked();
}

PaletteStep Choose(CMainFrame& frame, UINT id) {
    QMenu* menu = OpenedMenuHolding(frame.menuBar(), id);
    // No palette has index -1, so a missing command cannot pass for an expected result.
    if (menu == nullptr) return {{-1}, false};
    FindMenuAction(menu, id)->trigger();
    // The choice may have changed the check mark, so the menu is refreshed once more before it is
    // read.
    Q_EMIT menu->aboutToShow();
    return {ShownPalettes(), FindMenuAction(menu, id)->isChecked()};
}

TEST_F(DocumentWindowsTest, EachPaletteIsShownAndHiddenFromThePalettesMenuWithItsCheckMark) {
    std::vector<PaletteStep> shownEach, hiddenEach;
    PaletteStep all, none;
    test::RunProgram([&](CWinApp&, CMainFrame& frame) {
        NewScore(frame);
        // One palette at a time: none takes the place of another.
        if (Choose(frame, ID_VIEW_PALETTES_RECYCLE).checked) Choose(frame, ID_VIEW_PALETTES_RECYCLE);
        Choose(frame, ID_VIEW_PALETTES_HIDE_ALL);
        for (int palette = 0; palette < kListedPalettes; ++palette) {
            // The same command is chosen twice in a row: the first choice shows the palette, the
            // second hides it, so each round starts with none open.
            shownEach.push_back(Choose(frame, kNotesPalette + static_cast<UINT>(palette)));
            hiddenEach.push_back(Choose(frame, kNotesPalette + static_cast<UINT>(palette)));
        }
        all = Choose(frame, ID_VIEW_PALETTES_SHOW_ALL);
        // Show All's own mark is replaced by that of the last listed palette, to prove that the
        // single entries follow the joint command. Hide All is checked below through the first
        // palette.
        all.checked = Checked(frame, kNotesPalette + 9);
        none = Choose(frame, ID_VIEW_PALETTES_HIDE_ALL);
        none.checked = Checked(frame, kNotesPalette);
    });
    ASSERT_EQ(shownEach.size(), static_cast<std::size_t>(kListedPalettes));
    for (int palette = 0; palette < kListedPalettes; ++palette) {
        EXPECT_EQ(shownEach[static_cast<std::size_t>(palette)], (PaletteStep{{palette}, true})) << palette;
        EXPECT_EQ(hiddenEach[static_cast<std::size_t>(palette)], (PaletteStep{{}, false})) << palette;
    }
    EXPECT_EQ(all, (PaletteStep{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, true}));
    EXPECT_EQ(none, (PaletteStep{{}, false}));
}

// Gives the bar's position in its parent's coordinates, or (-1, -1) when the frame has no bar for
// that palette.
QPoint PaletteCorner(CMainFrame& frame, int palette) {
    const auto windows = frame.findChildren<QWidget*>();
    for (const QWidget* window : windows) {
        const auto* bar = dynamic_cast<const CPaletteBar*>(window);
        if (bar != nullptr && bar->Palette() == palette) return bar->pos();
    }
    return QPoint(-1, -1);
}

TEST_F(DocumentWindowsTest, WithRecycleOnAPaletteShownTakesThePlaceOfTheLastOne) {
    bool checkedAtStart = false;
    bool brushLeavesRecycle = false;
    PaletteStep off, on, clefs, signatures;
    bool managerFollows = false;
    QPoint barlinesCorner, clefsCorner;
    test::RunProgram([&](CWinApp&, CMainFrame& frame) {
        NewScore(frame);
        checkedAtStart = Checked(frame, ID_VIEW_PALETTES_RECYCLE);
        // The image toolbar's Brush is another command: pressing it in a
        // score window leaves Recycle as it was, and the menu item shows
        // Recycle's check mark, not the brush.
        QAction* brush = frame.CommandAction(imagecmd::kToolFirst + kToolBrush);
        brush->trigger();
        QCoreApplication::processEvents();
        // Two things must hold: the menu's Recycle item is not the brush action, and its mark is
        // what it was before the brush was pressed.
        brushLeavesRecycle = FindMenuAction(frame.menuBar(), ID_VIEW_PALETTES_RECYCLE) != brush &&
                         Checked(frame, ID_VIEW_PALETTES_RECYCLE) == checkedAtStart;
        off = Choose(frame, ID_VIEW_PALETTES_RECYCLE);
        managerFollows = !PaletteManager().m_bReplacePalettes;
        // Without it, Notes, Rests and Barlines & Repeats open side by side.
        Choose(frame, ID_VIEW_PALETTES_HIDE_ALL);
        // The order matters: Barlines (4) is opened last, which makes it the one that Clefs
        // replaces later.
        for (const int palette : {0, 1, 4}) Choose(frame, kNotesPalette + static_cast<UINT>(palette));
        barlinesCorner = PaletteCorner(frame, 4);
        on = Choose(frame, ID_VIEW_PALETTES_RECYCLE);
        managerFollows = managerFollows && PaletteManager().m_bReplacePalettes;
        // With it, Clefs takes the place of the last of them; then, off again, Signatures opens beside.
        clefs = Choose(frame, kNotesPalette + 3);
        clefsCorner = PaletteCorner(frame, 3);
        Choose(frame, ID_VIEW_PALETTES_RECYCLE);
        signatures = Choose(frame, kNotesPalette + 5);
    });
    EXPECT_TRUE(checkedAtStart) << "on by default";
    EXPECT_TRUE(brushLeavesRecycle) << "Brush is another command than Recycle";
    EXPECT_FALSE(off.checked);
    EXPECT_TRUE(on.checked);
    EXPECT_TRUE(managerFollows);
    // From {0, 1, 4}, opening 3 with Recycle on drops 4 and leaves {0, 1, 3}; with Recycle off
    // again, 5 is added and nothing leaves.
    EXPECT_EQ(clefs, (PaletteStep{{0, 1, 3}, true}));
    EXPECT_EQ(clefsCorner, barlinesCorner);
    EXPECT_EQ(signatures, (PaletteStep{{0, 1, 3, 5}, true}));
}

TEST_F(DocumentWindowsTest, OpenAtStartupBringsThePalettesBackWithTheProgram) {
    std::vector<int> shownAtRestart, shownWhenOff, shownWithScoreWhenOff;
    // Starts as true, the opposite of what is expected, so a third run that never sets it fails
    // the test.
    bool checkedAtStart = false, checkedAfterRestart = true;
    test::RunProgram([&](CWinApp&, CMainFrame& frame) {
        NewScore(frame);
        checkedAtStart = Checked(frame, ID_VIEW_PALETTES_AT_STARTUP);
        Choose(frame, ID_VIEW_PALETTES_HIDE_ALL);
        // Ends with Recycle off from either state: if it was on, the first choice clears it and
        // the second is skipped; if it was off, the first sets it and the second clears it.
        // Otherwise palette 7 would replace palette 3 below.
        if (Choose(frame, ID_VIEW_PALETTES_RECYCLE).checked) Choose(frame, ID_VIEW_PALETTES_RECYCLE);
        Choose(frame, kNotesPalette + 3);
        Choose(frame, kNotesPalette + 7);
    });
    test::RunProgram([&](CWinApp&, CMainFrame& frame) {
        // Read before any command is chosen or score opened, so only the start of the program can
        // have shown these palettes.
        shownAtRestart = ShownPalettes();
        EXPECT_FALSE(Choose(frame, ID_VIEW_PALETTES_AT_STARTUP).checked);
    });
    test::RunProgram([&](CWinApp&, CMainFrame& frame) {
        shownWhenOff = ShownPalettes();
        checkedAfterRestart = Checked(frame, ID_VIEW_PALETTES_AT_STARTUP);
        // Opening a score must not bring the palettes back either, so they are read once without a
        // score and once with one.
        NewScore(frame);
        shownWithScoreWhenOff = ShownPalettes();
    });
    EXPECT_TRUE(checkedAtStart) << "on by default";
    EXPECT_EQ(shownAtRestart, (std::vector<int>{3, 7}));
    EXPECT_EQ(shownWhenOff, std::vector<int>{});
    EXPECT_FALSE(checkedAfterRestart);
    EXPECT_EQ(shownWithScoreWhenOff, std::vector<int>{});
}

}  // namespace
}  // namespace lyr
