/*
 * Checks what is measured from the run images: black counts per row and column of a box, the
 * longest line in a box, the length of the run at a point, and the level counts, histograms and
 * curve fits made from a profile. Tests that need a page paint it, build the process-wide images
 * and query those; the others pass hand-made arrays. Ends are exclusive, so a run from 10 to 20
 * covers pixels 10 … 19. Some thresholds follow the page resolution, which the fixture sets to 300
 * dpi, and the run length functions can write into the records they read, so the order of builds
 * and calls matters.
 */
#include <random>
#include <vector>

#include "recognition/analysis/LongestLine.h"
#include "recognition/analysis/ProfileFits.h"
#include "recognition/analysis/ProfileHistogram.h"
#include "recognition/analysis/RectProfiles.h"
#include "recognition/analysis/RunLengths.h"
#include "recognition/analysis/RunQueries.h"
#include "tests/recognition/analysis/RunImageFixture.h"
#include "tests/recognition/support/ShortRectBox.h"

namespace lyr {
namespace {

using test::Boundaries;
using test::PageSynth;
using test::RunImageTest;

using test::Box;

ShortPoint Pt(int x, int y) { return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}; }

// ---- Profiles ---------------------------------------------------------------------

TEST_F(RunImageTest, ProfilesOfABoxOverABar) {
    PageSynth page(80, 10);
    page.FillRect(10, 4, 60, 6);  // a bar 2 rows thick and 50 wide
    ASSERT_TRUE(Build(page));
    // The box is 3 rows high, so the 9 left in entry 3 shows that entries past the box are not
    // touched.
    std::vector<std::int16_t> profile(50, 9);
    std::int16_t min = -1, max = -1, mean = -1;

    // The results expected in this test equal max − min: 50 − 0 for the rows, 2 − 2 for the
    // columns, 1 − 0 for the small boxes below. The mean of 50, 50 and 0 is 33.3, rounded to 33.
    EXPECT_EQ(RectRowProfile(Box(10, 4, 60, 7), min, max, mean, profile, RowRunImage()), 50);
    EXPECT_EQ(std::vector<std::int16_t>(profile.begin(), profile.begin() + 4), (std::vector<std::int16_t>{50, 50, 0, 9}));
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 50);
    EXPECT_EQ(mean, 33);

    EXPECT_EQ(RectColumnProfile(Box(10, 4, 60, 7), min, max, mean, profile, ColumnRunImage()), 0);
    EXPECT_EQ(profile, std::vector<std::int16_t>(50, 2));
    EXPECT_EQ(min, 2);
    EXPECT_EQ(max, 2);
    EXPECT_EQ(mean, 2);

    // The mean rounds to the nearest, halves up: 0 and 1 give 1, 0, 0 and 1 give 0.
    EXPECT_EQ(RectRowProfile(Box(10, 3, 11, 5), min, max, mean, profile, RowRunImage()), 1);
    EXPECT_EQ(mean, 1);
    EXPECT_EQ(RectRowProfile(Box(10, 2, 11, 5), min, max, mean, profile, RowRunImage()), 1);
    EXPECT_EQ(mean, 0);
}

TEST_F(RunImageTest, ProfilesRejectBoxesOffThePage) {
    PageSynth page(80, 10);
    page.FillRect(0, 0, 80, 10);
    ASSERT_TRUE(Build(page));
    const struct {
        const char* name;
        CShortRect box;
        std::size_t buffer;
        bool valid;
    } cases[] = {
        {"right at the width", Box(70, 0, 80, 10), 10, true},
        {"right one beyond", Box(70, 0, 81, 10), 10, false},
        {"bottom one beyond", Box(70, 0, 80, 11), 11, false},
        {"top above the page", Box(0, -1, 10, 5), 10, false},
        {"empty rows", Box(0, 5, 10, 5), 10, false},
        {"empty columns", Box(10, 0, 10, 5), 10, false},
        {"left of the page", Box(-1, 0, 10, 5), 11, false},
        {"buffer shorter than the box", Box(0, 0, 10, 10), 9, false},
    };
    for (const auto& c : cases) {
        for (const bool rows : {true, false}) {
            std::vector<std::int16_t> profile(c.buffer, 77);
            std::int16_t min = -1, max = -1, mean = -1;
            const int result = rows ? RectRowProfile(c.box, min, max, mean, profile, RowRunImage())
                                    : RectColumnProfile(c.box, min, max, mean, profile, ColumnRunImage());
            if (c.valid) {
                // On a page black all over, each line of the box has 10 black pixels, so the
                // spread is 0 and the result is the same as for a refused box. The maximum of 10
                // is what shows that the box was measured.
                EXPECT_EQ(result, 0) << c.name;
                EXPECT_EQ(max, 10) << c.name;
                continue;
            }
            EXPECT_EQ(result, 0) << c.name;
            // A refused box sets the three values to 0 and leaves the buffer alone, so a caller
            // must not read the profile afterwards.
            EXPECT_EQ((std::vector<int>{min, max, mean}), (std::vector<int>{0, 0, 0})) << c.name;
            EXPECT_EQ(profile, std::vector<std::int16_t>(c.buffer, 77)) << c.name << " buffer touched";
        }
    }
}

TEST_F(RunImageTest, ProfilesMatchAScanOfTheBox) {
    PageSynth page(150, 90);
    test::StaffLayout staff{10, 140, 20, 12, 2, 37};
    page.Staff(staff);
    page.FilledHead(60, 44, 12);
    page.HollowHead(90, 38, 12);
    page.Stem(67, 10, 44, 2);
    page.Beam(67, 10, 110, 16, 5);
    page.Noise(0.05, 9);
    ASSERT_TRUE(Build(page));
    std::mt19937 random(5);
    for (int i = 0; i < 200; ++i) {
        const int l = std::uniform_int_distribution<int>(0, 149)(random);
        // Right and bottom are drawn above left and top and go up to 150 and 90, so no box is
        // empty or leaves the page.
        const int r = std::uniform_int_distribution<int>(l + 1, 150)(random);
        const int t = std::uniform_int_distribution<int>(0, 89)(random);
        const int b = std::uniform_int_distribution<int>(t + 1, 90)(random);
        std::vector<std::int16_t> rows(static_cast<std::size_t>(b - t)), columns(static_cast<std::size_t>(r - l));
        std::int16_t min, max, mean;
        RectRowProfile(Box(l, t, r, b), min, max, mean, rows, RowRunImage());
        RectColumnProfile(Box(l, t, r, b), min, max, mean, columns, ColumnRunImage());
        for (int y = t; y < b; ++y) {
            int black = 0;
            for (int x = l; x < r; ++x) black += page.Black(x, y);
            ASSERT_EQ(rows[std::size_t(y - t)], black) << "row " << y;
        }
        for (int x = l; x < r; ++x) {
            int black = 0;
            for (int y = t; y < b; ++y) black += page.Black(x, y);
            ASSERT_EQ(columns[std::size_t(x - l)], black) << "column " << x;
        }
    }
}

// ---- Longest lines ----------------------------------------------------------------

struct LineCase {
    const char* name;
    int tolerance;
    ShortPoint start;
    ShortPoint end;
};

// Of equal runs the one met first wins, going down the rows and from left to right: row 3 before
// row 7, and 5 … 20 before 30 … 45 in row 9. The second call starts at row 8 to keep the longer
// runs out.
TEST_F(RunImageTest, LongestRowLineTakesTheFirstOfEqualRunsWhole) {
    PageSynth page(100, 12);
    page.FillRect(10, 3, 40, 4);  // 30 long, row 3
    page.FillRect(50, 7, 80, 8);  // 30 long, row 7
    page.FillRect(5, 9, 20, 10);  // 15 long, twice in row 9
    page.FillRect(30, 9, 45, 10);
    ASSERT_TRUE(Build(page));
    ShortPoint start, end;
    EXPECT_EQ(FindLongestLineInRect(RowRunImage(), Box(0, 0, 100, 12), 0, start, end), 1);
    EXPECT_EQ(start, Pt(10, 3));
    EXPECT_EQ(end, Pt(40, 3));
    FindLongestLineInRect(RowRunImage(), Box(0, 8, 100, 12), 0, start, end);
    EXPECT_EQ(start, Pt(5, 9));
    EXPECT_EQ(end, Pt(20, 9));
    // A run that leaves the box counts with its full length.
    FindLongestLineInRect(RowRunImage(), Box(60, 5, 65, 9), 0, start, end);
    EXPECT_EQ(start, Pt(50, 7));
    EXPECT_EQ(end, Pt(80, 7));
}

// With tolerance 4 the gap 60 … 63 is bridged and the line ends at 80; the next gap is just as
// short, but the run behind it is only 5 long and is left out. Tolerance 5 does not bridge the gap
// of 5 on the left, and 6 does, which moves the start to 2.
TEST_F(RunImageTest, LongestRowLineBridgesGapsShorterThanTheTolerance) {
    PageSynth page(100, 10);
    page.FillRect(2, 4, 15, 5);   // 13 long, a gap of 5 before the main run
    page.FillRect(20, 4, 60, 5);  // the main run, 40 long
    page.FillRect(63, 4, 80, 5);  // 17 long after a gap of 3
    page.FillRect(83, 4, 88, 5);  // 5 long after another gap of 3: too short to take
    ASSERT_TRUE(Build(page));
    const LineCase cases[] = {
        {"tolerance 0 bridges nothing", 0, Pt(20, 4), Pt(60, 4)},
        {"gap of 3 only", 4, Pt(20, 4), Pt(80, 4)},
        {"gap of 5 is not shorter than 5", 5, Pt(20, 4), Pt(80, 4)},
        {"both sides", 6, Pt(2, 4), Pt(80, 4)},
    };
    for (const LineCase& c : cases) {
        ShortPoint start, end;
        FindLongestLineInRect(RowRunImage(), Box(0, 0, 100, 10), static_cast<std::int16_t>(c.tolerance), start, end);
        EXPECT_EQ(start, c.start) << c.name;
        EXPECT_EQ(end, c.end) << c.name;
    }
}

TEST_F(RunImageTest, LongestRowLineFollowsASlopingLine) {
    // 3 pixels thick, falling one row every 40 pixels (300 dpi: T = 38, B = 8):
    // row 10 + k holds x 40(k − 2) … 40(k + 1). Each step right takes the run
    // two rows down, which ends 40 further right than the one a row down.
    PageSynth falling(400, 30);
    falling.SkewedLine(0, 400, 10, 3, 40);
    ASSERT_TRUE(Build(falling));
    ShortPoint start, end;
    // Row 12 holds 0 … 120, and the steps go on to row 14 (ending at 200), 16 (280) and 18 (360).
    // Row 19 ends at 400, the width of the page, so no row further down can reach beyond it.
    FindLongestLineInRect(RowRunImage(), Box(0, 0, 400, 30), 0, start, end);
    EXPECT_EQ(start, Pt(0, 12));  // the first full-length row
    EXPECT_EQ(end, Pt(400, 19));

    // The mirror image is traced to the left.
    PageSynth rising(400, 30);
    // Here row 12 holds 280 … 400 and is again the first full-length row. Its right end stays as
    // the end of the line, while the start is followed down and to the left as far as x 0 in row
    // 19.
    for (int x = 0; x < 400; ++x) rising.FillRect(x, 10 + (399 - x) / 40, x + 1, 13 + (399 - x) / 40);
    ASSERT_TRUE(Build(rising));
    FindLongestLineInRect(RowRunImage(), Box(0, 0, 400, 30), 0, start, end);
    EXPECT_EQ(start, Pt(0, 19));
    EXPECT_EQ(end, Pt(400, 12));

    // A line 2 pixels thick falling a row every 30 pixels has row runs 60
    // long: longer than T = 38 at 300 dpi, not than T = 75 at 600 dpi.
    PageSynth thin(400, 30);
    thin.SkewedLine(0, 400, 10, 2, 30);
    // Row 11 holds 0 … 60 and is the first full-length row. At 300 dpi the line is followed to x
    // 400 in row 23; at 600 dpi a run of 60 is too short to be followed and is returned as it
    // stands.
    for (const auto& [dpi, to] : {std::pair{300, Pt(400, 23)}, std::pair{600, Pt(60, 11)}}) {
        EmfSetPageResolution(dpi);
        ASSERT_TRUE(Build(thin));
        FindLongestLineInRect(RowRunImage(), Box(0, 0, 400, 30), 0, start, end);
        EXPECT_EQ(start, Pt(0, 11)) << dpi;
        EXPECT_EQ(end, to) << dpi;
    }
}

TEST_F(RunImageTest, LongestLineEndsOnBoxesOutsideThePage) {
    PageSynth page(100, 10);
    page.FillRect(10, 2, 30, 3);
    ASSERT_TRUE(Build(page));
    // A row walk that starts left of the page goes on at x 0; one that reaches
    // the width ends there.
    ShortPoint a, b;
    EXPECT_EQ(FindLongestLineInRect(RowRunImage(), Box(-20, -5, 300, 40), 3, a, b), 1);
    EXPECT_EQ(a, Pt(10, 2));
    EXPECT_EQ(b, Pt(30, 2));
    // Columns 10 … 29 each have one black pixel, and the first of them wins; its end is row 3
    // because ends are exclusive.
    EXPECT_EQ(FindLongestColumnLineInRect(ColumnRunImage(), Box(-20, 0, 300, 40), 3, a, b), 1);
    EXPECT_EQ(a, Pt(10, 2));
    EXPECT_EQ(b, Pt(10, 3));
}

// A stem at rows 25 … 60 has 25 of its 35 rows in the box and is taken, but ends at 55, halfway
// between the box bottom 50 and its own end 60. One at 30 … 80 has 20 of 50 rows inside and is
// refused, as is one at 0 … 25 with 5 of 25. A stem that begins above the box and is taken keeps
// its full length.
TEST_F(RunImageTest, LongestColumnLineTakesRunsThatLieMostlyInTheBox) {
    // A stem at column 10, and a short reference stem at column 30 rows 21 … 23
    // that wins when the stem is refused. The box spans rows 20 … 49.
    const struct {
        const char* name;
        int top, bottom;  // stem rows
        ShortPoint from, to;
    } cases[] = {
        {"spans the box", 10, 60, Pt(10, 10), Pt(10, 60)},
        {"inside", 22, 40, Pt(10, 22), Pt(10, 40)},
        {"starts inside, mostly in: counted down to the middle", 25, 60, Pt(10, 25), Pt(10, 55)},
        {"starts inside, mostly below", 30, 80, Pt(30, 21), Pt(30, 24)},
        {"ends inside, mostly in", 15, 45, Pt(10, 15), Pt(10, 45)},
        {"ends inside, mostly above", 0, 25, Pt(30, 21), Pt(30, 24)},
    };
    for (const auto& c : cases) {
        // Each case paints a new page, because the stem of the case before would otherwise still
        // be there and could win.
        PageSynth page(40, 100);
        page.Stem(10, c.top, c.bottom, 1);
        page.Stem(30, 21, 24, 1);
        ASSERT_TRUE(Build(page));
        ShortPoint from, to;
        EXPECT_EQ(FindLongestColumnLineInRect(ColumnRunImage(), Box(0, 20, 40, 50), 0, from, to), 1);
        EXPECT_EQ(from, c.from) << c.name;
        EXPECT_EQ(to, c.to) << c.name;
    }
}

TEST_F(RunImageTest, LongestColumnLineFollowsASlantedStroke) {
    // The row example turned by a quarter: column 10 + k holds rows 40(k − 2) … 40(k + 1).
    PageSynth page(40, 400);
    for (int y = 0; y < 400; ++y) page.FillRect(10 + y / 40, y, 13 + y / 40, y + 1);
    ASSERT_TRUE(Build(page));
    ShortPoint top, bottom;
    // Column 12 is the first to hold a full run, rows 0 … 120, and column 19 is the first to reach
    // row 400.
    FindLongestColumnLineInRect(ColumnRunImage(), Box(0, 0, 40, 400), 0, top, bottom);
    EXPECT_EQ(top, Pt(12, 0));
    EXPECT_EQ(bottom, Pt(19, 400));
}

// ---- Black run lengths ------------------------------------------------------------

TEST_F(RunImageTest, BlackRunLengthAtClampsTheRunIntoThePage) {
    PageSynth page(100, 2);
    page.FillRect(10, 0, 20, 1);
    page.FillRect(90, 0, 100, 1);
    page.SetPadding(0, true);  // pairs (10, 20), (90, 128)
    ASSERT_TRUE(Build(page));
    const RunRecord row = RleRowRuns(0, RowRunImage());
    const struct {
        int x, length, end;
    } cases[] = {
        {-1, 0, 10}, {5, 0, 10}, {10, 10, 20}, {19, 10, 20}, {50, 0, 90}, {100, 0, 10}, {95, 10, 100},
    };
    // In a gap the length is 0 and the end is the start of the next run: x = 50 gives 90.
    // Positions off the page, −1 and 100, also give length 0, with the start of the first run as
    // the end.
    for (const auto& c : cases) {
        std::int16_t end = -1;
        EXPECT_EQ(BlackRunLengthAt(row, static_cast<std::int16_t>(c.x), end), c.length) << c.x;
        EXPECT_EQ(end, c.end) << c.x;
    }
    EXPECT_EQ(Boundaries(row), (std::vector<int>{10, 20, 90, 100}));  // written into the record
    // The padding no longer counts once the clamp is in the record: 10 + 10 = 20, where the pair
    // (90, 128) would have made it 48.
    EXPECT_EQ(RunsBlackLength(0, 200, row), 20);
    std::int16_t end = -1;
    EXPECT_EQ(BlackRunLengthAt(RunRecord{}, 5, end), 0);
}

TEST_F(RunImageTest, MergedRunLengthJoinsShortBreaksFromTheThirdRunOn) {
    // 300 dpi: runs up to 37 are short, breaks under 18 (behind) or 9 (ahead) join.
    // Row 0: A 10-20, B 40-60, C 63-73, D 75-80, E 83-103, F 200-210.
    // Row 1: A 10-20, B 30-40, C 45-105 (60 long), D 107-117, E 120-130, F 200-210.
    // Row 2: A 10-20, B 30-40, C 280-285, D 287-292, E 294 into the padding.
    PageSynth page(300, 3);
    for (const auto& [l, r] : std::vector<std::pair<int, int>>{{10, 20}, {40, 60}, {63, 73}, {75, 80}, {83, 103}, {200, 210}}) {
        page.FillRect(l, 0, r, 1);
    }
    for (const auto& [l, r] : std::vector<std::pair<int, int>>{{10, 20}, {30, 40}, {45, 105}, {107, 117}, {120, 130}, {200, 210}}) {
        page.FillRect(l, 1, r, 2);
    }
    for (const auto& [l, r] : std::vector<std::pair<int, int>>{{10, 20}, {30, 40}, {280, 285}, {287, 292}, {294, 300}}) {
        page.FillRect(l, 2, r, 3);
    }
    page.SetPadding(2, true);
    const struct {
        const char* name;
        int dpi, y, x, length, end;
    } cases[] = {
        {"first run: plain", 300, 0, 15, 10, 20},
        {"second run: plain", 300, 0, 45, 20, 60},
        {"gap between the first two: plain", 300, 0, 30, 0, 40},
        {"D joins C behind and E ahead", 300, 0, 77, 40, 103},
        {"C joins B, then D and E ahead", 300, 0, 65, 63, 103},
        {"E joins D behind; F is far", 300, 0, 100, 28, 103},
        {"short gap between B and C", 300, 0, 61, 33, 73},
        {"short gap between C and D", 300, 0, 74, 17, 80},
        {"gap before E: D is too short", 300, 0, 81, 0, 83},
        {"gap before F: too few pairs follow", 300, 0, 150, 0, 200},
        {"F: too few pairs follow", 300, 0, 205, 10, 210},
        {"C longer than R / 8", 300, 1, 50, 60, 105},
        {"C short at 600 dpi: joins B and D", 600, 1, 50, 87, 117},
        {"joined run into the padding ends at the width", 300, 2, 282, 20, 300},
    };
    for (const auto& c : cases) {
        EmfSetPageResolution(c.dpi);
        ASSERT_TRUE(Build(page));  // afresh: a clamp is written into the record
        std::int16_t end = -1;
        // The length is the joined end less the joined start. In row 0, x = 77 lies in D: C is 2
        // behind and E is 3 ahead, so the run is 63 … 103, length 40, while B is not joined
        // although it is only 3 from C. In row 1, C is 60 long, above 300 / 8 = 37, and stays
        // alone; at 600 dpi the limit is 75 and C joins B and D to 30 … 117, length 87.
        EXPECT_EQ(MergedRunLengthAt(RleRowRuns(static_cast<std::int16_t>(c.y), RowRunImage()),
                                    static_cast<std::int16_t>(c.x), end),
                  c.length)
            << c.name;
        EXPECT_EQ(end, c.end) << c.name;
    }
    // The last case looked at row 2 and no build came after it, so its clamp is still in the
    // record: 300 in place of the stored line length 320.
    EXPECT_EQ(Boundaries(RleRowRuns(2, RowRunImage())).back(), 300);
}

// ---- Counts, histograms, fits -------------------------------------------------------

TEST(ProfileCountsTest, LevelCountsCountColumnsAtOrAboveEachLevel) {
    // Entry k of the result is the number of columns with at least k black pixels. For 3, 0, 2, 5
    // that is 4 at level 0, 3 at levels 1 and 2, and 2 at level 3. The profile starts at the left
    // of the box, so column 6 is entry 1, and counting from there gives 3, 2, 2, 1.
    const std::vector<std::int16_t> profile{3, 0, 2, 5};  // columns 5 … 8, box 4 rows high
    const CShortRect box = Box(5, 0, 9, 4);
    const struct {
        const char* name;
        int first, end;
        std::vector<std::int16_t> counts;
    } cases[] = {
        {"every column", 5, 9, {4, 3, 3, 2}},
        {"end beyond the box stops at its right", 6, 100, {3, 2, 2, 1}},
        {"columns left of the box are not read", 3, 9, {4, 3, 3, 2}},
        {"nothing", 7, 7, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        std::vector<std::int16_t> counts(6, 99);
        ProfileLevelCounts(box, c.first, c.end, profile, counts);
        EXPECT_EQ(std::vector<std::int16_t>(counts.begin(), counts.begin() + 4), c.counts) << c.name;
        // As many entries are written as the box has rows, so the fifth must keep its 99.
        EXPECT_EQ(counts[4], 99) << c.name;
    }
}

// The counts start after 8 words, the first four of which hold the box. A box 5 rows high has the
// lengths 0 … 5: one column each with 0, 1 and 4 black pixels and three with 3. The words after
// the count for length 5 must keep their 99.
TEST(ProfileCountsTest, HistogramCountsBlackLengths) {
    std::vector<std::int16_t> record(20, 99);
    const std::vector<std::int16_t> profile{1, 3, 3, 4, 3, 0, 9};
    EXPECT_EQ(ProfileHistogram(Box(0, 10, 7, 15), profile, record), 3);
    const std::vector<std::int16_t> expected{0, 10, 7, 15, 0, 0, 0, 0,  // box, caller's words cleared
                                             1, 1, 0, 3, 1, 0,          // lengths 0 … 5 (9 is beyond)
                                             99, 99, 99, 99, 99, 99};
    EXPECT_EQ(record, expected);
    EXPECT_EQ(ProfileHistogram(Box(0, 0, 7, 2), profile, record), 0);  // 2 rows high
    EXPECT_EQ(ProfileHistogram(Box(0, 0, 7, 3), profile, record), 0);  // length 2 not present
}

// Builds a histogram record by hand. Word 3 is the bottom of the box, and as the top stays 0 it is
// also the height. There are height + 1 counts because length 0 and the full height are both
// counted; a length given in counts must not exceed the height, since the index is not checked.
// Lengths not listed stay at 0.
std::vector<std::int16_t> Histogram(int height, int reference, int largest, std::vector<std::pair<int, int>> counts) {
    std::vector<std::int16_t> record(static_cast<std::size_t>(kHistogramCounts + height + 1), 0);
    record[3] = static_cast<std::int16_t>(height);
    record[kHistogramReference] = static_cast<std::int16_t>(reference);
    record[kHistogramLargest] = static_cast<std::int16_t>(largest);
    for (const auto& [length, count] : counts) record[static_cast<std::size_t>(kHistogramCounts + length)] = static_cast<std::int16_t>(count);
    return record;
}

TEST(ProfileCountsTest, HistogramPeakLevel) {
    const struct {
        const char* name;
        std::vector<std::int16_t> record;
        int level;
    } cases[] = {
        // Level 13: the first length above it is 10; the peak is taken from 11 on.
        {"one peak", Histogram(20, 10, 20, {{9, 5}, {10, 20}, {11, 8}}), 11},
        // The peak lies beyond 5/4 of the reference at every level down to half the count.
        {"plateau beyond the reference", Histogram(20, 4, 16, {{5, 10}, {6, 12}, {7, 16}, {8, 9}, {15, 14}}), 7},
        {"only the last length: one less per level", Histogram(20, 10, 10, {{19, 10}}), 4083},
        {"reference too large", Histogram(20, 3500, 20, {{10, 20}}), 4087},
        // A largest count under 8 would never lower the level.
        {"small counts end", Histogram(20, 2, 4, {{10, 4}}), 10},
    };
    for (const auto& c : cases) EXPECT_EQ(HistogramPeakLevel(c.record), c.level) << c.name;
}

// Entry 0 is no point of the fit: 2, 4, 6, 8, 10 at positions 1 … 5 lie exactly on slope 2, and
// the 7 before them does not disturb that. Using n as the point count shows in the values 1, 3, 2,
// 4 with n = 5: the slope is (5 × 29 − 10 × 10) / (5 × 30 − 10 × 10) = 0.9, the offset (10 − 9) /
// 5 = 0.2, and the error the squared deviations 1.86 / 5 = 0.372.
TEST_F(RunImageTest, FitLineToProfile) {
    const struct {
        const char* name;
        int dpi;
        std::vector<std::int16_t> values;
        int count;
        int n;
        float slope, offset, error;
    } cases[] = {
        {"stops at the zero: 5 points, n = 6", 200, {7, 2, 4, 6, 8, 10, 0}, 7, 6, 2.0f, 0.0f, 0.0f},
        {"B = 8 at 300 dpi is more than n", 300, {7, 2, 4, 6, 8, 10, 0}, 7, 0, 0, 0, 0},
        {"count / 4 is more than n", 100, {7, 2, 4, 6, 8, 10, 0, 0, 0, 0}, 40, 0, 0, 0, 0},
        {"n stands for the point count", 100, {0, 1, 3, 2, 4}, 5, 5, 0.9f, 0.2f, 0.372f},
        {"count shorter than the data", 100, {0, 1, 3, 2, 4, 9, 9}, 5, 5, 0.9f, 0.2f, 0.372f},
    };
    for (const auto& c : cases) {
        EmfSetPageResolution(c.dpi);
        float slope = -9, offset = -9, error = -9;
        EXPECT_EQ(FitLineToProfile(c.values, c.count, slope, offset, error), c.n) << c.name;
        EXPECT_NEAR(error, c.error, 1e-5) << c.name;
        // A refused fit returns 0 and an error of 0 but leaves slope and offset as they were, so
        // the result must be tested before they are used.
        if (c.n == 0) {
            EXPECT_EQ(slope, -9) << c.name << ": unwritten";
            EXPECT_EQ(offset, -9) << c.name << ": unwritten";
            continue;
        }
        EXPECT_NEAR(slope, c.slope, 1e-5) << c.name;
        EXPECT_NEAR(offset, c.offset, 1e-5) << c.name;
    }
}

TEST_F(RunImageTest, FitParabolaToProfile) {
    std::vector<std::int16_t> values{0};
    // Positions 1 … 9 hold k² + 2k, so the fit must return 1, 2 and 0. This curve passes through
    // (0, 0), and the entry there is 0 as well, so counting ten points for nine values does not
    // pull the fit off it.
    for (int k = 1; k <= 9; ++k) values.push_back(static_cast<std::int16_t>(k * k + 2 * k));
    float a = -9, b = -9, c = -9, error = -9;
    EXPECT_EQ(FitParabolaToProfile(values, 10, a, b, c, error), 10);
    EXPECT_NEAR(a, 1.0f, 1e-4);
    EXPECT_NEAR(b, 2.0f, 1e-4);
    EXPECT_NEAR(c, 0.0f, 1e-3);
    EXPECT_NEAR(error, 0.0f, 1e-4);

    values[5] = 0;  // 4 points: n = 5 is less than B = 8
    // The coefficients are set back to −9 because the first fit filled them; a refused fit must
    // leave them so and clear the error.
    a = b = c = -9;
    EXPECT_EQ(FitParabolaToProfile(values, 10, a, b, c, error), 0);
    EXPECT_EQ(error, 0.0f);
    EXPECT_EQ(a, -9.0f);
}

}  // namespace
}  // namespace lyr
