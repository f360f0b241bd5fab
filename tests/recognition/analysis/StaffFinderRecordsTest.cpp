/*
 * Checks a bounded list of long runs, the making of a stave line from one such run, and the
 * reading of a height along that line. A line keeps its points as x, y pairs in a word array, with
 * two other words holding the index of the first point and the index just past the last.
 * InitStaveLine fills this layout and PolylineYAtX reads it, so a change to the indices must suit
 * both.
 */
#include "recognition/analysis/StaffFinderRecords.h"

#include <gtest/gtest.h>

#include <vector>

#include "store/blocks/PageScale.h"

namespace lyr {
namespace {

TEST(StaffFinderRecordsTest, ALongRunListHoldsAtMost198Lines) {
    LongRunList list;
    for (int i = 1; i <= kMaxLongRunLines; ++i) {
        LongRunLine* line = AddLongRunLine(list);
        ASSERT_NE(line, nullptr) << i;
        EXPECT_EQ(line, &list.Line(i));
        EXPECT_EQ(list.m_header.m_nCount, i);
        line->m_nLeftX = static_cast<std::int16_t>(i);
    }
    EXPECT_EQ(AddLongRunLine(list), nullptr);
    EXPECT_EQ(list.m_header.m_nCount, kMaxLongRunLines);
    // Lines count from 1, so 199 is the slot a refused add would have taken; it still reads 0.
    EXPECT_EQ(list.Line(199).m_nLeftX, 0);
    list.m_header.m_nCount = -3;  // a damaged count makes no line either
    EXPECT_EQ(AddLongRunLine(list), nullptr);
}

std::vector<int> PointWords(const StaveSlot& line) {
    return std::vector<int>(line.m_aWords + 18, line.m_aWords + 26);
}

TEST(StaffFinderRecordsTest, InitStaveLineMakesFourPointsFromALongLine) {
    // The page scale is shared state: without this copy, put back at the end, the 300 dpi setting
    // would reach later tests.
    const PageScale saved = EmfPageScale();
    EmfSetPageResolution(300);  // a = 50
    // With a / 2 = 25, a longest run starting at 130 is 30 from the left end 100, which stays; one
    // starting at 125 is exactly 25 away and counts as within, so the end moves to 50.
    const struct {
        const char* name;
        int longestStart, longestEnd;
        std::vector<int> points;
    } cases[] = {
        {"ends beyond a / 2 stay", 130, 870, {100, 40, 130, 44, 870, 44, 900, 48}},
        {"ends within a / 2 move out by a", 125, 875, {50, 40, 125, 44, 875, 44, 950, 48}},
    };
    for (const auto& c : cases) {
        LongRunLine e;
        e.m_nLeftX = 100;
        e.m_nLeftY = 40;
        e.m_nRightX = 900;
        e.m_nRightY = 48;
        e.m_nLongestStart = static_cast<std::int16_t>(c.longestStart);
        e.m_nLongestEnd = static_cast<std::int16_t>(c.longestEnd);
        e.m_nCentreY = 44;
        e.m_nSlope = 9;
        StaveSlot line;
        // The filler shows which words InitStaveLine leaves alone, among them the neighbours of
        // the points, 17 and 26.
        for (std::int16_t& w : line.m_aWords) w = 77;
        InitStaveLine(line, e);
        EXPECT_EQ(PointWords(line), c.points) << c.name;
        EXPECT_EQ(line.m_aWords[kLineFirstPoint], 18);
        EXPECT_EQ(line.m_aWords[kLineEndPoint], 26);
        EXPECT_EQ(line.m_aWords[kLineSlope], 9);
        EXPECT_EQ(line.m_aWords[kLineSource], 77);  // set by whoever knows the index
        EXPECT_EQ(line.m_aWords[17], 77);
        EXPECT_EQ(line.m_aWords[26], 77);
    }
    EmfPageScale() = saved;
}

StaveSlot Polyline(int first, const std::vector<int>& points) {
    StaveSlot line;
    line.m_aWords[kLineFirstPoint] = static_cast<std::int16_t>(first);
    line.m_aWords[kLineEndPoint] = static_cast<std::int16_t>(first + points.size());
    for (std::size_t i = 0; i < points.size(); ++i) line.m_aWords[first + i] = static_cast<std::int16_t>(points[i]);
    return line;
}

TEST(StaffFinderRecordsTest, PolylineYAtX) {
    const StaveSlot line = Polyline(18, {100, 40, 130, 44, 870, 44, 900, 48});
    const struct {
        int x, y;
    } cases[] = {
        {50, 40}, {100, 40}, {115, 42}, {129, 43}, {130, 44}, {500, 44}, {899, 47}, {900, 48}, {1000, 48},
    };
    for (const auto& c : cases) EXPECT_EQ(PolylineYAtX(static_cast<std::int16_t>(c.x), line), c.y) << c.x;

    // Points added before and after by the end finders; a rising segment truncates toward zero.
    const StaveSlot extended = Polyline(4, {0, 10, 10, 3, 20, 3, 30, 20, 40, 21});
    // Halfway from y 10 to y 3 the change is -7 * 5 / 10 = -3, giving 7; rounding down would give
    // 6.
    EXPECT_EQ(PolylineYAtX(5, extended), 7);
    EXPECT_EQ(PolylineYAtX(-5, extended), 10);
    EXPECT_EQ(PolylineYAtX(35, extended), 20);
    EXPECT_EQ(PolylineYAtX(41, extended), 21);

    const StaveSlot single = Polyline(30, {60, 12});
    EXPECT_EQ(PolylineYAtX(0, single), 12);
    EXPECT_EQ(PolylineYAtX(99, single), 12);

    // Indices outside the point area give no points.
    EXPECT_EQ(PolylineYAtX(5, Polyline(2, {0, 10, 10, 3})), 0);
    // Only the end index is raised, from 40 to 42; the points still fill words 36 to 39.
    StaveSlot pastTheEnd = Polyline(36, {0, 10, 10, 3});
    pastTheEnd.m_aWords[kLineEndPoint] = 42;
    EXPECT_EQ(PolylineYAtX(5, pastTheEnd), 0);
    EXPECT_EQ(PolylineYAtX(5, StaveSlot{}), 0);
}

}  // namespace
}  // namespace lyr
