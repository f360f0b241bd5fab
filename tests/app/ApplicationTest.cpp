#include "app/Application.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "app/MainFrame.h"
#include "app/SettingsBlocks.h"
#include "platform/core/MessageSink.h"
#include "platform/core/Progress.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/ui/Profile.h"
#include "platform/ui/ViewPaint.h"
#include "tests/app/AppTestFolders.h"

#include <QImage>
#include <QPainter>

#include <filesystem>

namespace lyr {
namespace {

TEST(ApplicationTest, StartsWithItsMainWindowAndQuitsWhenItCloses) {
    test::ScopedXdgFolders folders;
    char arg0[] = "lyrandelle";
    char* argv[] = {arg0, nullptr};
    bool wasShown = false;
    QString title;
    MessageSink* sinkWhileRunning = nullptr;
    ProgressSink* progressWhileRunning = nullptr;
    std::uint32_t flagsWhileRunning = 0;
    bool viewsCanPaint = false;

    const int result = RunApplication(1, argv, [&](CMainFrame& frame) {
        wasShown = frame.isVisible();
        title = frame.windowTitle();
        sinkWhileRunning = GetMessageSink();
        progressWhileRunning = GetProgressSink();
        flagsWhileRunning = ApplicationFlags();
        // Views get a real device context for their paint events.
        QImage target(20, 20, QImage::Format_RGB32);
        QPainter painter(&target);
        if (const auto& makeDc = GetWidgetDcFactory()) {
            viewsCanPaint = makeDc(frame, painter, RECT{0, 0, 20, 20}) != nullptr;
        }
        frame.close();
    });

    EXPECT_EQ(result, 0);
    EXPECT_TRUE(wasShown);
    EXPECT_EQ(title, "Lyrandelle");
    EXPECT_TRUE(viewsCanPaint);
    EXPECT_NE(sinkWhileRunning, nullptr);  // engine messages reach the user as dialogs
    EXPECT_EQ(GetMessageSink(), nullptr);  // and the sink is gone with the program
    EXPECT_NE(progressWhileRunning, nullptr);  // engine progress shows in the progress dialog
    EXPECT_EQ(GetProgressSink(), nullptr);
    // The settings were loaded at start and saved at exit; the score files open with the program.
    EXPECT_EQ(flagsWhileRunning, 0x067DFDB7u);
    EXPECT_EQ(GetProfileInt("Settings", "INIVersion", 0), 93);
    EXPECT_TRUE(std::filesystem::exists(folders.DataHome() + "/applications/lyrandelle-enffile.desktop"));
    EXPECT_TRUE(std::filesystem::exists(folders.DataHome() + "/mime/packages/lyrandelle-enffile.xml"));
}

}  // namespace
}  // namespace lyr
