// The keys the application's events leave held, and Caps Lock's toggle.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include "platform/core/KeyState.h"
#include "platform/ui/KeyStates.h"
#include "platform/ui/VirtualKeys.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

// These are virtual key codes, which the state queries take; the events sent by Key carry Qt::Key
// values instead.
constexpr int kTab = static_cast<int>(VK_TAB);
constexpr int kCaps = static_cast<int>(VK_CAPITAL);

class KeyStateTrackerTest : public ::testing::Test {
protected:
    // sendEvent delivers before it returns, so a test can check the state on the very next line.
    void Key(QEvent::Type type, int key) {
        QKeyEvent event(type, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&child, &event);
    }

    // The order of these members matters. Widgets need the application object first, and
    // destruction runs backwards, so the hook is removed before the tracker and the widgets go
    // before qt.
    QtTestApp qt;
    QWidget window;
    QWidget child{&window};
    KeyStateTracker tracker;
    ScopedHook<KeyStateFunction> hook{KeyStateSlot(), &QtKeyState};
};

TEST_F(KeyStateTrackerTest, KeysAreHeldFromPressToRelease) {
    EXPECT_FALSE(IsKeyDown(kTab));
    Key(QEvent::KeyPress, Qt::Key_Tab);
    EXPECT_TRUE(IsKeyDown(kTab));
    EXPECT_FALSE(IsKeyDown('M'));
    Key(QEvent::KeyPress, Qt::Key_M);
    EXPECT_TRUE(IsKeyDown('M'));
    Key(QEvent::KeyRelease, Qt::Key_Tab);
    EXPECT_FALSE(IsKeyDown(kTab));
    EXPECT_TRUE(IsKeyDown('M'));
    Key(QEvent::KeyRelease, Qt::Key_M);
    // Zero means neither held nor toggled: unlike Caps Lock, M keeps no toggle from its press.
    EXPECT_EQ(GetKeyState('M'), 0);
}

TEST_F(KeyStateTrackerTest, CapsLockTogglesAtEachPress) {
    EXPECT_FALSE(IsKeyToggled(kCaps));
    Key(QEvent::KeyPress, Qt::Key_CapsLock);
    EXPECT_TRUE(IsKeyDown(kCaps));
    EXPECT_TRUE(IsKeyToggled(kCaps));
    // Seen again on its way to a parent: still one press.
    Key(QEvent::KeyPress, Qt::Key_CapsLock);
    EXPECT_TRUE(IsKeyToggled(kCaps));
    Key(QEvent::KeyRelease, Qt::Key_CapsLock);
    EXPECT_FALSE(IsKeyDown(kCaps));
    EXPECT_TRUE(IsKeyToggled(kCaps)) << "on until pressed again";
    // A release came in between, so this counts as a new press and turns the toggle off.
    Key(QEvent::KeyPress, Qt::Key_CapsLock);
    Key(QEvent::KeyRelease, Qt::Key_CapsLock);
    EXPECT_FALSE(IsKeyToggled(kCaps));
}

TEST_F(KeyStateTrackerTest, LeavingTheProgramLetsGoOfEveryKeyButNotCapsLock) {
    Key(QEvent::KeyPress, Qt::Key_CapsLock);
    Key(QEvent::KeyPress, Qt::Key_Tab);
    // A key let go in another program sends no release here, so without this reset it would stay
    // held.
    QApplicationStateChangeEvent away(Qt::ApplicationInactive);
    QCoreApplication::sendEvent(qApp, &away);
    EXPECT_FALSE(IsKeyDown(kTab));
    EXPECT_FALSE(IsKeyDown(kCaps));
    EXPECT_TRUE(IsKeyToggled(kCaps));
}

// Runs without the fixture, so there is neither a tracker nor a hook.
TEST(KeyStateTest, WithoutATrackerOtherKeysAreNotHeld) {
    QtTestApp qt;
    EXPECT_EQ(QtKeyState(kTab), 0);
    EXPECT_EQ(QtKeyState(0x1234), 0);
    EXPECT_EQ(GetKeyState(kTab), 0) << "nothing installed";
}

}  // namespace
}  // namespace lyr::test
