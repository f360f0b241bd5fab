#include <gtest/gtest.h>

#include "app/console/ScrollThumb.h"

namespace lyr::test {
namespace {

// A 200-pixel track with a 20-pixel thumb: the thumb starts from 0 to 180.
constexpr ThumbTrack kTrack{0, 200, 20};

TEST(ScrollThumbTest, PositionOfAThumb) {
    const struct {
        int thumbStart;
        int nMin;
        int nMax;
        int pos;
    } cases[] = {
        {0, 0, 100, 0},     {180, 0, 100, 100}, {90, 0, 100, 50},  {90, -50, 50, 0},
        {1, 0, 90, 1},      // 0.5 rounds up
        {3, 0, 90, 2},      // 1.5 rounds up
        {2, 0, 90, 1},      // 1.0
        {250, 0, 100, 100}, {-10, 0, 100, 0},  // kept in the range
        {60, 5, 5, 5},      {60, 9, 3, 9},      // no range: one position
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PositionFromThumb(c.thumbStart, kTrack, c.nMin, c.nMax), c.pos)
            << c.thumbStart << " in " << c.nMin << ".." << c.nMax;
    }
    // A track no longer than the thumb has no room to move.
    EXPECT_EQ(PositionFromThumb(0, ThumbTrack{0, 20, 20}, 0, 100), 0);
}

TEST(ScrollThumbTest, ThumbOfAPosition) {
    const struct {
        int pos;
        int nMin;
        int nMax;
        int start;
    } cases[] = {
        {0, 0, 100, 0},    {100, 0, 100, 180}, {50, 0, 100, 90}, {0, -50, 50, 90},
        {1, 0, 360, 1},    // 0.5 rounds up
        {3, 0, 360, 2},    // 1.5 rounds up
        {120, 0, 100, 180}, {-10, 0, 100, 0},  // kept on the track
        {7, 7, 7, 90},     // empty range: the middle of a track starting at 0
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ThumbFromPosition(c.pos, kTrack, c.nMin, c.nMax), c.start)
            << c.pos << " in " << c.nMin << ".." << c.nMax;
    }
    EXPECT_EQ(ThumbFromPosition(30, ThumbTrack{10, 110, 20}, 0, 100), 34);
}

TEST(ScrollThumbTest, DraggedThumbStaysOnTheTrack) {
    EXPECT_EQ(DraggedThumb(50, 5, kTrack), 45);
    EXPECT_EQ(DraggedThumb(300, 5, kTrack), 180);
    EXPECT_EQ(DraggedThumb(2, 5, kTrack), 0);
    EXPECT_EQ(DraggedThumb(60, 5, ThumbTrack{10, 110, 20}), 55);
}

}  // namespace
}  // namespace lyr::test
