// Work left for once a window is on the screen: it runs after the window's
// first expose, once; a window that is never exposed gets it at the latest
// time; a window gone by then never does. And the start-up benchmark's
// mark: the program says "shown" once its window is up, and ends.

#include "app/WindowOnScreen.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <memory>

#include "app/Application.h"
#include "app/ShownReport.h"
#include "tests/app/AppTestFolders.h"
#include "tests/support/QtTestApp.h"

namespace lyr {
namespace {

TEST(WindowOnScreenTest, RunsOnceAfterTheFirstExposeOrAtTheLatestTime) {
    test::QtTestApp qt;
    {
        QWidget window;
        int calls = 0;
        bool exposedWhenCalled = false;
        WhenOnScreen(window, [&] {
            ++calls;
            exposedWhenCalled = window.windowHandle()->isExposed();
        });
        QCoreApplication::processEvents();
        EXPECT_EQ(calls, 0);  // not shown yet
        window.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }));
        EXPECT_TRUE(exposedWhenCalled);
        window.hide();
        window.show();
        QTest::qWait(20);
        EXPECT_EQ(calls, 1);
        // Already on the screen: through the event loop, at once.
        int later = 0;
        WhenOnScreen(window, [&] { ++later; });
        EXPECT_EQ(later, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return later > 0; }));
    }
    {
        QWidget never;
        bool called = false;
        WhenOnScreen(never, [&] { called = true; }, 10);
        EXPECT_TRUE(QTest::qWaitFor([&] { return called; }));
    }
    bool called = false;
    auto gone = std::make_unique<QWidget>();
    WhenOnScreen(*gone, [&] { called = true; }, 10);
    gone.reset();
    QTest::qWait(30);
    EXPECT_FALSE(called);
}

TEST(WindowOnScreenTest, TheProgramMarksItsWindowOnTheScreenAndEndsWhenAsked) {
    EXPECT_FALSE(ExitWhenShownFromEnvironment());  // an ordinary start: no mark
    test::ScopedXdgFolders folders;
    setenv("LYR_EXIT_WHEN_SHOWN", "1", 1);
    const std::function<void(CMainFrame&)> onShown = ExitWhenShownFromEnvironment();
    unsetenv("LYR_EXIT_WHEN_SHOWN");
    ASSERT_TRUE(onShown);
    char arg0[] = "lyrandelle";
    char* argv[] = {arg0, nullptr};
    testing::internal::CaptureStdout();
    const int result = RunApplication(1, argv, onShown);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "shown\n");
    EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace lyr
