// The document windows as the user manages them in the running program:
// the Window menu's list of open scores and where new score windows open.

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <vector>

#include "app/Application.h"
#include "app/MainFrame.h"
#include "document/palettes/PaletteManager.h"
#include "model/score/ViewSettings.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/Menus.h"
#include "tests/app/AppTestFolders.h"

namespace lyr {
namespace {

class DocumentWindowsTest : public ::testing::Test {
protected:
    void TearDown() override {
        PaletteManager().ResetToolFlags(true);
        PaletteManager().SetToolBits(0xFFFFFFFF, m_toolState);
    }
    void Run(const std::function<void(CMainFrame&)>& body) {
        char arg0[] = "lyrandelle";
        char* argv[] = {arg0, nullptr};
        RunApplication(1, argv, [&](CMainFrame& frame) {
            body(frame);
            frame.close();
        });
    }
    static void NewScore(CMainFrame& frame) {
        FindMenuAction(frame.menuBar(), ID_FILE_NEW)->trigger();
        QTest::qWait(5);
    }
    // A popup of the menu bar by its text, brought up to date as if it opened.
    static QMenu* OpenedMenu(CMainFrame& frame, const QString& text) {
        const auto actions = frame.menuBar()->actions();
        for (QAction* action : actions) {
            if (action->menu() != nullptr && action->text() == text) {
                Q_EMIT action->menu()->aboutToShow();
                return action->menu();
            }
        }
        return nullptr;
    }

    test::ScopedXdgFolders folders;

private:
    std::uint32_t m_toolState = PaletteManager().State();
};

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
    Run([&](CMainFrame& frame) {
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
        withTwo[0].action->trigger();
        activeAfterChoice = frame.MDIGetActive();
        window = OpenedMenu(frame, QStringLiteral("&Window"));
        for (const ListedWindow& item : WindowList(window)) checksAfterChoice.push_back(item.checked);
        // The window closed leaves the list.
        frame.CommandAction(ID_FILE_CLOSE)->trigger();
        QTest::qWait(5);
        listedAfterClose = WindowList(OpenedMenu(frame, QStringLiteral("&Window"))).size();
    });
    ASSERT_EQ(withTwo.size(), 2u);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(withTwo[0].text, QStringLiteral("&1 ") + titles[0]);
    EXPECT_EQ(withTwo[1].text, QStringLiteral("&2 ") + titles[1]);
    EXPECT_FALSE(withTwo[0].checked);
    EXPECT_TRUE(withTwo[1].checked) << "the window opened last is the active one";
    EXPECT_EQ(activeAfterChoice, firstWindow);
    EXPECT_EQ(checksAfterChoice, (std::vector<bool>{true, false}));
    EXPECT_EQ(listedAfterClose, 1u);
}

TEST_F(DocumentWindowsTest, NewScoreWindowsOpenInsideTheAreaBeforeAndAfterUnmaximising) {
    struct Seen {
        QRect area;
        std::vector<QRect> windows;  // in opening order
    };
    std::vector<Seen> steps;
    Run([&](CMainFrame& frame) {
        frame.resize(1000, 760);
        QTest::qWait(5);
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
        look();
        NewScore(frame);
        look();
        NewScore(frame);
        look();
    });
    ASSERT_EQ(steps.size(), 3u);
    for (std::size_t step = 0; step < steps.size(); ++step) {
        const Seen& seen = steps[step];
        ASSERT_EQ(seen.windows.size(), step + 2);
        for (std::size_t i = 0; i < seen.windows.size(); ++i) {
            EXPECT_TRUE(seen.area.contains(seen.windows[i])) << "step " << step << ", window " << i << " at "
                                                             << seen.windows[i].x() << "," << seen.windows[i].y() << " "
                                                             << seen.windows[i].width() << "x" << seen.windows[i].height();
        }
    }
    // The new windows cascade: none hides another's caption.
    const std::vector<QRect>& last = steps.back().windows;
    for (std::size_t i = 0; i < last.size(); ++i) {
        for (std::size_t j = i + 1; j < last.size(); ++j) EXPECT_NE(last[i].topLeft(), last[j].topLeft()) << i << " and " << j;
    }
}

}  // namespace
}  // namespace lyr
