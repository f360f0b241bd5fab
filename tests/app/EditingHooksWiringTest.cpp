// The program's hooks for editing: the held keys come from the application's
// events, the object-by-object drawing stops at each record with the Step
// Drawing dialog.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include "app/CompositionRoot.h"
#include "app/SettingsBlocks.h"
#include "app/StepDrawingDlg.h"
#include "notation/layout/StepDrawing.h"
#include "platform/core/KeyState.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WinApp.h"
#include "store/records/RecordTypeTable.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

// The hooks must be installed before the events are sent, since the key state is built up from the
// events seen while they are in place. The widget is never shown or focused; sendEvent delivers to
// it directly.
TEST(EditingHooksWiringTest, HeldKeysAreThoseTheApplicationsEventsReport) {
    QtTestApp qt;
    QWidget widget;
    auto hooks = InstallProgramHooks();
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &tab);
    EXPECT_TRUE(IsKeyDown(static_cast<int>(VK_TAB)));
    QKeyEvent caps(QEvent::KeyPress, Qt::Key_CapsLock, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &caps);
    EXPECT_TRUE(IsKeyToggled(static_cast<int>(VK_CAPITAL)));
    // GetKeyState carries both the held and the toggled bit, so a result of 0 for Tab means
    // neither is left.
    hooks.reset();
    EXPECT_EQ(GetKeyState(static_cast<int>(VK_TAB)), 0) << "nothing is held once the program's hooks are gone";
}

TEST(EditingHooksWiringTest, StepDrawingFollowsTheApplicationFlagAndCancelTurnsItOff) {
    QtTestApp qt;
    CWinApp app;
    auto hooks = InstallProgramHooks();
    StepDrawingHooks& steps = StepDrawingCalls();
    EXPECT_FALSE(steps.StepDrawingOn());
    // The extra 0x1000 bit stands in for other application flags, which the switch-off below must
    // leave alone.
    app.m_nAppFlags = kAppFlagStepDrawing | 0x1000;
    EXPECT_TRUE(steps.StepDrawingOn());

    std::string caption;
    // The answer is set up before ShowStepDrawing, because that call returns only once the modal
    // dialog has closed.
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        caption = modal.windowTitle().toStdString();
        modal.close();  // Escape or the close box: Cancel
    });
    // A cancelled dialog returns false; the record number is padded to four digits, so 44 shows as
    // 0044.
    EXPECT_FALSE(steps.ShowStepDrawing(44, MakeTag("not~")));
    EXPECT_EQ(caption, "0044 - not~");
    QtTestApp::WhenModalShown([](QWidget& modal) { static_cast<CStepDrawingDlg&>(modal).accept(); });
    EXPECT_TRUE(steps.ShowStepDrawing(1234, MakeTag("stem")));

    steps.SetStepDrawing(false);
    EXPECT_EQ(app.m_nAppFlags, 0x1000u) << "only the step-drawing bit goes";
    EXPECT_FALSE(steps.StepDrawingOn());
}

}  // namespace
}  // namespace lyr::test
