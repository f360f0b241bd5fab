// The head matchers at one try: a solid box, a head too narrow for its
// height, the width measures falling back on each other, the hole an open
// head must show from its left half on, and the hole of an open head on a
// line that is wider than the head is tall.

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "recognition/notes/ZoneProfiles.h"
#include "store/records/Rect16.h"
#include "tests/recognition/localizer/StemFixture.h"

namespace lyr::test {
namespace {

class HeadMatchersTest : public StemFixture {
protected:
    // The column profile of a box, as the matchers get it.
    std::vector<std::uint16_t> Columns(const RECT& box) {
        CShortRect r;
        r.Set(box.left, box.top, box.right, box.bottom);
        int mean = 0;
        std::uint16_t* buffer = Params().GetTransferBuffer(4);
        ZoneColumnProfile(Runs(), r, buffer, mean);
        return {buffer, buffer + (box.right - box.left)};
    }
    // A note right of a stem with its head box set.
    static CLocNote Note(const RECT& head, int step) {
        CLocNote note;
        note.m_rcHead = head;
        note.m_nStep = step;
        return note;
    }
};

TEST_F(HeadMatchersTest, ASolidBoxIsAFilledHeadWithoutTheTable) {
    m_page.FillRect(300, 101, 310, 119);  // 10 × 18: too narrow for the table
    m_page.FillRect(400, 101, 424, 119);
    m_page.Set(410, 110, false);
    Ready(false);
    for (const int left : {300, 400}) {
        const RECT head{left, 101, left == 300 ? 310 : 424, 119};
        CLocNote note = Note(head, 131);
        EXPECT_EQ(note.MatchFilledHead(Columns(head).data(), Params()), 1) << left;
        EXPECT_EQ(note.m_dScore, 1.0) << left;
        EXPECT_EQ(note.m_bBlack, 1) << left;
    }
}

TEST_F(HeadMatchersTest, AFilledHeadNarrowerThanThreeQuartersOfItsHeightOrASixthOfTheStaffIsNone) {
    m_page.Head(312, 110, 12, 18, 20, false);  // 12 < 3 × 18/4
    m_page.Head(412, 110, 24, 18, 20, false);
    Ready(false);
    CLocNote narrow = Note(RECT{306, 101, 318, 119}, 131);
    EXPECT_EQ(narrow.MatchFilledHead(Columns(narrow.m_rcHead).data(), Params()), 0);
    EXPECT_EQ(narrow.m_dScore, 0.0);
    const RECT wide{400, 101, 424, 119};
    CLocNote head = Note(wide, 131);
    EXPECT_EQ(head.MatchFilledHead(Columns(wide).data(), Params()), 1);
    EXPECT_GT(head.m_dScore, 0.85);
    Params().m_nStaffHeight = 150;  // a sixth is 25
    CLocNote small = Note(wide, 131);
    EXPECT_EQ(small.MatchFilledHead(Columns(wide).data(), Params()), 0);
}

TEST_F(HeadMatchersTest, AFilledWidthOutOfReachTakesTheOpenWidth) {
    // A filled head right of a stem with a bar of its middle rows running on
    // beyond the profile: the filled measure walks to the far end.
    m_page.Stem(297, 80, 120, 3);
    m_page.Head(312, 110, 24, 22, 20, false);
    m_page.FillRect(324, 105, 380, 115);
    Ready(false);
    CLocNote probe;
    probe.m_bLeft = 0;
    RECT wide{300, 101, 300 + 26 + 3 * 26 / 4, 119};
    std::vector<std::uint16_t> v = Columns(wide);
    for (std::size_t i = 1; i < v.size(); ++i) v[i] = static_cast<std::uint16_t>((v[i - 1] + v[i]) / 2);
    const int n = static_cast<int>(v.size());
    EXPECT_GT(probe.MeasureWidthFilled(v.data(), n, 23, 18), (3 * 26 - 1) / 2 + 1);
    const int open = probe.MeasureWidthOpen(v.data(), n, 25);
    EXPECT_NEAR(open, 24, 1);

    CLocNote note;
    RECT box{300, 101, 326, 119};
    ASSERT_EQ(note.FindHead(0, 131, box, RECT{297, 80, 300, 120}, Params()), 1);
    EXPECT_EQ(note.m_bBlack, 1);
    EXPECT_EQ(box.right - box.left, open);
    EXPECT_EQ(box.left, 300);  // the edge at the stem stays
    EXPECT_EQ(note.m_rcHead.right, box.right);
    EXPECT_EQ(note.m_bKeep, 1);
}

TEST_F(HeadMatchersTest, AnOpenHeadShowsItsHoleBeforeItsMiddle) {
    // Two open heads; in the second the hole's left half is crossed by a
    // bar on the rows the hole trace follows.
    m_page.Head(312, 111, 25, 22, 20, true);
    m_page.Head(412, 111, 25, 22, 20, true);
    m_page.FillRect(402, 113, 412, 117);
    Ready(false);
    for (const int x : {300, 400}) {
        CLocNote note;
        note.m_bLeft = 0;
        note.m_nStep = 131;
        note.m_rcHead = RECT{x, 102, x + 25, 120};
        const int found = note.MatchOpenHead(Columns(note.m_rcHead).data(), Params());
        if (x == 300) {
            EXPECT_EQ(found, 1);
            EXPECT_GT(note.m_dScore, 0.9);
            EXPECT_EQ(note.m_bBlack, 0);
        } else {
            EXPECT_EQ(found, 0);
            EXPECT_GE(note.m_dScore, 0.75);  // the outline passed
        }
    }
}

TEST_F(HeadMatchersTest, AnOpenHeadOnALineWithAHoleWiderThanItIsTallIsOne) {
    // A half note on the top line, right of its stem going down, as a page
    // turned by 2 degrees and levelled again shows it at 200 dpi: the head is
    // 11 rows tall and its hole, cut by the line, 13 columns wide. Its top
    // contour rises all the way, which with the line's three agreements
    // counts more agreements than the head has rows.
    const char* const rows[] = {
        "................................................",
        "................................................",
        "................................................",
        ".....................##########.................",
        "..................########....##................",
        "................########......#.................",
        "...............#######........##.....#..........",
        "..............#######.........#.................",
        "....################.........###................",
        "################################################",
        "####.........###..........#####........#########",
        ".............##..........#####..................",
        ".............##.........######..................",
        "............###.......#######...................",
        "............###......#######....................",
        "............##############......................",
        "............###....###..........................",
        "............###.................................",
        "............###.................................",
        "............###.................................",
        "............###.................................",
        "............###.................................",
        "#...################............................",
        "################################################",
        ".###........##.........................#########",
    };
    constexpr int left = 300, top = 100;
    for (int y = 0; y < static_cast<int>(std::size(rows)); ++y)
        for (int x = 0; rows[y][x] != 0; ++x)
            if (rows[y][x] == '#') m_page.Set(left + x, top + y);
    Ready(false);
    // The try box right of the stem on the line, widened away from the stem
    // as the head fit profiles it, smoothed as it smooths it.
    const RECT wide{left + 14, top + 4, left + 14 + 19 + 3 * 19 / 4, top + 15};
    std::vector<std::uint16_t> v = Columns(wide);
    for (std::size_t i = 1; i < v.size(); ++i) v[i] = static_cast<std::uint16_t>((v[i - 1] + v[i]) / 2);
    CLocNote note;
    note.m_bLeft = 0;
    note.m_nStep = 136;
    note.m_rcHead = RECT{wide.left, wide.top, wide.left + 20, wide.bottom};
    EXPECT_EQ(note.MatchOpenHead(v.data(), Params()), 1);
    EXPECT_GT(note.m_dScore, 0.9);
    EXPECT_EQ(note.m_bBlack, 0);
}

}  // namespace
}  // namespace lyr::test
