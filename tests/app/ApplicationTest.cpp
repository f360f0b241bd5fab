#include "app/Application.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "app/MainFrame.h"
#include "platform/core/MessageSink.h"

namespace lyr {
namespace {

TEST(ApplicationTest, StartsWithItsMainWindowAndQuitsWhenItCloses) {
    char arg0[] = "lyrandelle";
    char* argv[] = {arg0, nullptr};
    bool wasShown = false;
    QString title;
    MessageSink* sinkWhileRunning = nullptr;

    const int result = RunApplication(1, argv, [&](CMainFrame& frame) {
        wasShown = frame.isVisible();
        title = frame.windowTitle();
        sinkWhileRunning = GetMessageSink();
        frame.close();
    });

    EXPECT_EQ(result, 0);
    EXPECT_TRUE(wasShown);
    EXPECT_EQ(title, "Lyrandelle");
    EXPECT_NE(sinkWhileRunning, nullptr);  // engine messages reach the user as dialogs
    EXPECT_EQ(GetMessageSink(), nullptr);  // and the sink is gone with the program
}

}  // namespace
}  // namespace lyr
