// The Step Time Recording Keyboard: its picture's regions, the mouse and the
// lit keys drawn on it, its window, and the program's step window that
// shows it during step-time recording.

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <vector>

#include "app/SettingsBlocks.h"
#include "app/StepKeyboardCalls.h"
#include "app/widgets/StepKeyboardWnd.h"
#include "platform/ui/VirtualKeys.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

QPoint Centre(const HotRegion& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

QRgb PixelAt(QWidget& widget, int x, int y) { return widget.grab().toImage().pixel(x, y); }

class StepKeyboardTest : public ::testing::Test {
protected:
    StepKeyboardTest() {
        window.Picture().SetCommandReceiver([this](int command) { sent.push_back(command); });
        window.show();
    }
    CHotRegionPicture& picture() { return window.Picture(); }
    const HotRegion& region(int index) { return picture().Regions()[static_cast<std::size_t>(index)]; }

    QtTestApp qt;
    CStepKeyboardWnd window;
    std::vector<int> sent;
};

TEST_F(StepKeyboardTest, RegionsAreHitInTheOrderAdded) {
    ASSERT_TRUE(window.IsMade());
    ASSERT_EQ(picture().Regions().size(), 20u);
    EXPECT_EQ(picture().PictureSize(), QSize(300, 236));
    struct Case {
        QPoint at;
        int command;
    };
    for (const Case& c : {Case{{175, 30}, 310}, Case{{274, 180}, 325} /* Enter */, Case{{70, 66}, 325} /* right */,
                          Case{{20, 160}, 326}, Case{{274, 80}, 327} /* + */, Case{{150, 220}, 316} /* 0 */,
                          Case{{50, 10}, -1}}) {
        const int hit = picture().HitTest(c.at.x(), c.at.y());
        EXPECT_EQ(hit < 0 ? -1 : region(hit).command, c.command) << c.at.x() << "," << c.at.y();
    }
    // Overlapping regions: the earlier one wins.
    CHotRegionPicture overlapping;
    overlapping.AddRegion(0, 0, 10, 10, 1, 0, 0);
    overlapping.AddRegion(5, 5, 20, 20, 2, 0, 0);
    EXPECT_EQ(overlapping.HitTest(7, 7), 0);
    EXPECT_EQ(overlapping.HitTest(15, 15), 1);
    EXPECT_EQ(overlapping.HitTest(20, 20), -1) << "right and bottom edges lie outside";
}

TEST_F(StepKeyboardTest, AClickSendsItsCommandAndAPressTakenOffItSendsNothing) {
    QTest::mouseClick(&picture(), Qt::LeftButton, {}, Centre(region(16)));  // Enter
    EXPECT_EQ(sent, std::vector<int>{325});

    sent.clear();
    QTest::mousePress(&picture(), Qt::LeftButton, {}, Centre(region(7)));
    EXPECT_EQ(picture().Pressed(), 7);
    QTest::mouseMove(&picture(), Centre(region(8)));
    QTest::mouseRelease(&picture(), Qt::LeftButton, {}, Centre(region(8)));
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(picture().Pressed(), -1) << "no region is left sunken";
}

TEST_F(StepKeyboardTest, ALitKeyStaysSunkenBesideARaisedHoveredOne) {
    const HotRegion& five = region(7);   // keypad 5
    const HotRegion& six = region(8);    // keypad 6
    const QRgb before = PixelAt(picture(), five.left + 1, five.top + 1);
    window.ShowKey(VK_NUMPAD0 + 5, 0, true);
    QTest::mouseMove(&picture(), Centre(six));
    EXPECT_EQ(picture().KeyLit(), 7);
    EXPECT_EQ(picture().Hover(), 8);
    // Sunken: grey on the top-left edges; raised: white there, grey at the bottom right.
    EXPECT_EQ(PixelAt(picture(), five.left, five.top + 5), qRgb(128, 128, 128));
    EXPECT_EQ(PixelAt(picture(), six.left, six.top + 5), qRgb(255, 255, 255));
    EXPECT_EQ(PixelAt(picture(), six.right, six.top + 5), qRgb(128, 128, 128));
    window.ShowKey(VK_NUMPAD0 + 5, 0, false);
    EXPECT_EQ(picture().KeyLit(), -1);
    EXPECT_EQ(PixelAt(picture(), five.left + 1, five.top + 1), before);
}

TEST_F(StepKeyboardTest, CloseWithTheBoxTickedOnlyHidesTheWindow) {
    window.CheckBox().setChecked(true);
    window.CloseButton().click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.m_bDontShow);
}

TEST(StepKeyboardCallsTest, TheOptionShowsTheWindowAndTheTickedBoxClearsIt) {
    QtTestApp qt;
    StepKeyboardCalls calls;
    const std::uint32_t flags = ApplicationFlags();
    SetApplicationFlags(flags | appblock::kShowStepKeyboard);
    EXPECT_TRUE(calls.Enabled());
    SIZE size{};
    ASSERT_TRUE(calls.Create(size));
    EXPECT_GE(size.cx, 300);
    calls.Place(RECT{10, 20, 10 + size.cx, 20 + size.cy});
    ASSERT_NE(calls.Window(), nullptr);
    EXPECT_TRUE(calls.Window()->isVisible());
    EXPECT_EQ(calls.Window()->pos(), QPoint(10, 20));
    calls.TakeInput(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(calls.Window()->Picture().KeyLit(), 16);
    calls.TakeInput(WM_KEYUP, VK_RETURN);
    EXPECT_EQ(calls.Window()->Picture().KeyLit(), -1);
    calls.Window()->CheckBox().setChecked(true);
    EXPECT_TRUE(calls.Destroy());
    EXPECT_EQ(calls.Window(), nullptr);
    calls.Disable();
    EXPECT_FALSE(calls.Enabled());
    SetApplicationFlags(flags);
}

}  // namespace
}  // namespace lyr::test
