// The 16-bit box lists of the stroke recognisers and their small helpers.

#include <gtest/gtest.h>

#include <vector>

#include "recognition/notes/BoxLists.h"
#include "store/blocks/PageScale.h"
#include "store/records/Rect16.h"

namespace lyr {
namespace {

std::vector<std::int16_t> List(const std::vector<CShortRect>& boxes, int current = 4) {
    std::vector<std::int16_t> list(4, 0);
    for (const CShortRect& b : boxes) list.insert(list.end(), {b.left, b.top, b.right, b.bottom});
    list[0] = static_cast<std::int16_t>(list.size());
    list[3] = static_cast<std::int16_t>(current);
    list.resize(list.size() + 8, 0);
    return list;
}

CShortRect Box(int l, int t, int r, int b) {
    CShortRect box{};
    box.Set(l, t, r, b);
    return box;
}

TEST(BoxListsTest, RemovingTheCurrentEntry) {
    auto list = List({Box(0, 0, 2, 9), Box(10, 0, 12, 9), Box(20, 0, 22, 9)});
    EXPECT_EQ(BoxListRemoveCurrent(list.data()), 1);
    EXPECT_EQ(list[0], 12);
    EXPECT_EQ(list[4], 10);
    list[3] = 12;  // past the end
    EXPECT_EQ(BoxListRemoveCurrent(list.data()), 0);
}

TEST(BoxListsTest, ClearOfTheListedBoxes) {
    const auto empty = List({});
    EXPECT_EQ(BoxListClearOfPlain(Box(0, 0, 5, 5), empty.data()), 1);
    const auto list = List({Box(0, 0, 10, 10), Box(20, 20, 30, 30), Box(40, 0, 50, 10)});
    struct Case {
        CShortRect box;
        int plain, shrunk;
    } cases[] = {
        {Box(5, 5, 8, 8), 0, 0},
        {Box(11, 11, 19, 19), 1, 1},
        {Box(28, 28, 35, 35), 0, 1},  // meets only the rim that (d + 2)/4 = 3 takes off
        {Box(45, 5, 48, 8), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BoxListClearOfPlain(c.box, list.data()), c.plain) << c.box.left;
        EXPECT_EQ(BoxListClearOf(c.box, list.data(), 10), c.shrunk) << c.box.left;
    }
    const int saved = EmfPageScale().snapDistance;
    EmfPageScale().snapDistance = 4;
    EXPECT_EQ(BoxListClearOfWide(Box(6, 12, 16, 18), list.data()), 1);  // narrowed by 4 it stays right of the first
    EmfPageScale().snapDistance = saved;
}

TEST(BoxListsTest, TrimmingAgainstTheList) {
    const auto list = List({Box(0, 0, 10, 20), Box(0, 80, 10, 100)});
    CShortRect box = Box(2, 10, 6, 90);
    BoxTrimAgainstList(box, list.data());
    EXPECT_EQ(box.top, 20);
    EXPECT_EQ(box.bottom, 80);
}

TEST(BoxListsTest, SmallHelpers) {
    EXPECT_EQ(RoundedDivide(7, 2), 4);
    EXPECT_EQ(RoundedDivide(5, 0), -1);
    const std::int16_t values[] = {2, 4, 6, 0, 8};
    EXPECT_EQ(InZeroEndedList(6, values), 1);
    EXPECT_EQ(InZeroEndedList(8, values), 0);
}

TEST(BoxListsTest, AnEnclosingStrokeJustToTheLeft) {
    // d 20: entries 11 … 25 left of the current one count; one from 0 … 10 is passed over.
    struct Case {
        CShortRect before;
        int result;
    } cases[] = {
        {Box(80, 10, 82, 100), 1},  // 20 to the left, spanning the current one
        {Box(92, 10, 94, 100), 0},  // only 8 to the left
        {Box(70, 10, 72, 100), 0},  // 30 to the left: the walk ends
        {Box(80, 53, 82, 100), 1},  // its top less than the tolerance (5) below
        {Box(80, 60, 82, 100), 0},
    };
    for (const Case& c : cases) {
        const auto list = List({c.before, Box(100, 50, 102, 90)}, 8);
        EXPECT_EQ(HasEnclosingEntryBefore(list.data(), 5, 20), c.result) << c.before.left << ' ' << c.before.top;
    }
}

TEST(BoxListsTest, MarkedPairsAreRestoredOrDropped) {
    auto list = List({Box(10, -20, 3 + 5 * 256, -60), Box(14, -25, 2 + 5 * 256, -65), Box(30, 0, 33, 50)}, 12);
    BoxListUnmarkPairs(list.data(), 1, 20, false, nullptr, nullptr);
    EXPECT_EQ((std::vector<int>{list[4], list[5], list[6], list[7]}), (std::vector<int>{10, 20, 13, 60}));
    EXPECT_EQ(list[10], 16);

    auto marked = List({Box(10, -20, 3 + 5 * 256, -60), Box(14, -25, 2 + 7 * 256, -65)}, 12);
    const std::int16_t kinds[] = {2, 5};
    BoxListUnmarkPairs(marked.data(), 1, 20, true, kinds, nullptr);
    EXPECT_EQ(marked[5], 0);   // kind 5 is listed: cleared
    EXPECT_EQ(marked[6], 3 + 5 * 256);
    EXPECT_EQ(marked[9], 25);  // kind 7 restored
}

}  // namespace
}  // namespace lyr
