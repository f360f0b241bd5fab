#include "app/Application.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "app/MainFrame.h"
#include "platform/core/MessageSink.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/ui/ViewPaint.h"

#include <QImage>
#include <QPainter>

namespace lyr {
namespace {

TEST(ApplicationTest, StartsWithItsMainWindowAndQuitsWhenItCloses) {
    char arg0[] = "lyrandelle";
    char* argv[] = {arg0, nullptr};
    bool wasShown = false;
    QString title;
    MessageSink* sinkWhileRunning = nullptr;
    bool viewsCanPaint = false;

    const int result = RunApplication(1, argv, [&](CMainFrame& frame) {
        wasShown = frame.isVisible();
        title = frame.windowTitle();
        sinkWhileRunning = GetMessageSink();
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
}

}  // namespace
}  // namespace lyr
