#include <gtest/gtest.h>

#include "midi/views/console/MiniConsoleLayout.h"

namespace lyr::test {
namespace {

using namespace mini_layout_mode;

const MiniConsoleGeometry kGeometry = MiniConsoleGeometry::FromBackground(SIZE{219, 32});

TEST(MiniConsoleLayoutTest, TheLayoutsComeFromTheBackgroundsSize) {
    EXPECT_EQ(kGeometry.wide, (SIZE{219, 32}));
    EXPECT_EQ(kGeometry.compactWidth, 132);  // the fourth button's right edge + 5
    EXPECT_EQ(kGeometry.compact, (SIZE{132, 55}));
    EXPECT_EQ(kGeometry.wideSlider, (RECT{129, 6, 216, 26}));
    EXPECT_EQ(kGeometry.compactSlider, (RECT{22, 31, 109, 51}));
    EXPECT_EQ(kGeometry.ButtonRect(0), (RECT{5, 6, 34, 27}));
    EXPECT_EQ(kGeometry.ButtonRect(3), (RECT{98, 6, 127, 27}));
    // A wider background: the slider, as wide as the background less 132, sets the compact width.
    const MiniConsoleGeometry wide = MiniConsoleGeometry::FromBackground(SIZE{300, 32});
    EXPECT_EQ(wide.compactWidth, 168);
    EXPECT_EQ(wide.compactSlider, (RECT{0, 31, 168, 51}));
}

TEST(MiniConsoleLayoutTest, TheSizeOfferedChoosesWideOrCompact) {
    constexpr MiniLayout W = MiniLayout::Wide;
    constexpr MiniLayout C = MiniLayout::Compact;
    struct Case {
        MiniLayout current;
        int length;
        unsigned mode;
        MiniLayout layout;
        SIZE size;
    };
    const Case cases[] = {
        // Floating, offered a height: above the wide height turns compact.
        {W, 32, kLengthY, W, {219, 32}},
        {W, 33, kLengthY, C, {132, 55}},
        {C, 32, kLengthY, W, {219, 32}},
        // Floating, offered a width: below the compact width turns compact.
        {W, 131, 0, C, {132, 55}},
        {C, 132, 0, W, {219, 32}},
        // A floating size being fixed, or the last width, keeps the layout.
        {C, 500, kCommit, C, {132, 55}},
        {W, 10, kLastWidth, W, {219, 32}},
        // Docked across: wide along the whole dock; docked down a side: compact.
        {C, 0, kStretch | kHorizontal | kHorzDock, W, {32767, 32}},
        {W, 0, kStretch | kVertDock, C, {132, 32767}},
        // Docked without stretching: the layout and size now shown.
        {C, 0, kHorizontal | kHorzDock, C, {132, 55}},
        // The last width keeps the layout but not the stretched size.
        {C, 0, kStretch | kHorizontal | kHorzDock | kLastWidth, C, {32767, 32}},
    };
    for (const Case& c : cases) {
        const MiniLayoutChoice choice = ChooseMiniLayout(kGeometry, c.current, c.length, c.mode);
        EXPECT_EQ(choice.layout, c.layout) << c.length << " mode " << c.mode;
        EXPECT_EQ(choice.size, c.size) << c.length << " mode " << c.mode;
    }
}

TEST(MiniConsoleLayoutTest, TheSliderSpeedsUpToThreeTimesEitherWay) {
    EXPECT_EQ(TempoSliderWord(0), 0x9D06412Cu);    // 100:300
    EXPECT_EQ(TempoSliderWord(100), 0x9D12C064u);  // 300:100
    EXPECT_EQ(TempoSliderWord(50), 0x9D064064u);   // 100:100
    EXPECT_EQ(TempoSliderWord(49), 0x9D064068u);   // 100:104
    EXPECT_EQ(TempoSliderWord(75), 0x9D0C8064u);   // 200:100
}

TEST(MiniConsoleLayoutTest, ButtonStatesFollowTheTransport) {
    EXPECT_EQ(ButtonStatesOf(false, false, false), (MiniButtonStates{0, 0, 0}));
    EXPECT_EQ(ButtonStatesOf(true, false, false), (MiniButtonStates{1, 2, 0}));
    EXPECT_EQ(ButtonStatesOf(false, true, false), (MiniButtonStates{1, 1, 0}));
    EXPECT_EQ(ButtonStatesOf(false, false, true), (MiniButtonStates{0, 0, 1}));
}

}  // namespace
}  // namespace lyr::test
