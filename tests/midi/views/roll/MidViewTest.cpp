// The piano roll in a window: what it paints, and how it shows a track.

#include <gtest/gtest.h>

#include "tests/midi/sequencer/drawing/ImageColours.h"
#include "tests/midi/views/roll/RollFixture.h"

namespace lyr::test {
namespace {

using MidViewTest = RollFixture;

TEST_F(MidViewTest, PaintsTheTracksNotesKeyboardAndRuler) {
    ASSERT_NE(OpenRoll(), nullptr);
    for (int i = 0; i < 8; ++i) AddNote(1, i * 96, i * 96 + 80, static_cast<std::uint8_t>(60 + i));
    AddNote(2, 0, 300, 72);  // another track's note stays out of this roll
    view->ShowTrack(1);
    const QImage shown = Shown();
    if (qEnvironmentVariableIsSet("ROLL_DUMP")) shown.save(qEnvironmentVariable("ROLL_DUMP"));

    // The scale's bars in slot 0's colour, the notes area's background between them.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(shown.pixel(X(i * 96 + 40), RowMiddleY(60 + i)), RgbOf(0x000000)) << i;
    EXPECT_EQ(shown.pixel(X(40), RowMiddleY(62)), RgbOf(CMidView::kBackground));
    // Keys: 61 black at the lane's left, 62 white.
    EXPECT_EQ(shown.pixel(10, RowMiddleY(61)), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(10, RowMiddleY(62)), qRgb(255, 255, 255));
    // The ruler: ink of measure 1's number in the band above the notes.
    int ink = 0;
    for (int x = X(0) + 2; x < X(384) - 2; ++x)
        for (int y = 2; y < view->AxesWidth - 2; ++y) ink += qGray(shown.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(ink, 5);
}

// The lower pane's view follows the roll's scrolling and zoom.
TEST_F(MidViewTest, ALinkedViewFollowsScrollAndZoom) {
    ASSERT_NE(OpenRoll(), nullptr);
    AddNote(1, 0, 96, 60);
    view->ShowTrack(1);
    CMidView lower;
    view->SetLinkedView(&lower);

    view->OnHScroll(SB_LINEDOWN, 0);
    EXPECT_EQ(view->WindXOrg, 384);
    EXPECT_EQ(lower.WindXOrg, view->WindXOrg);
    view->SetZoom(view->WindXExt / 2, view->WindYExt, 384, 0);
    EXPECT_EQ(lower.WindXExt, view->WindXExt);
    EXPECT_EQ(lower.WindXOrg, view->WindXOrg);
    EXPECT_EQ(lower.KeybWidth, view->KeybWidth);
    view->SetLinkedView(nullptr);
}

}  // namespace
}  // namespace lyr::test
