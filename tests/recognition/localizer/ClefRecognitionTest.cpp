// The clef search's decisions on painted pages and plain profiles: the
// staff-start thresholds, the C clef's line, the leading barline, the
// in-staff pending piece and its box list, the remembered boxes of the G
// scanner, sloped pieces, the matchers' hard tests and the F clef's strip dots.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "recognition/localizer/FuzzyScore.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/PageStages.h"
#include "recognition/localizer/ProfileBands.h"
#include "recognition/localizer/ResultLists.h"
#include "recognition/notes/ClefMatchers.h"
#include "recognition/notes/ClefScanners.h"
#include "recognition/notes/ClefSearch.h"
#include "recognition/notes/ClefShapes.h"
#include "recognition/notes/ShortLists.h"
#include "tests/recognition/localizer/ZoneFixture.h"
#include "tests/recognition/support/ShortRectBox.h"

namespace lyr::test {
namespace {

struct ReportedClef {
    int code;
    CShortRect box;
};

// Copies each entry out of the localizer's global clef list, so a test can compare code and box
// after the search. Nothing here sorts the entries; a test that expects several clefs must not
// rely on their order.
std::vector<ReportedClef> ReportedClefs() {
    std::vector<ReportedClef> out;
    CClefList& clefs = TheLocalizer().Clefs();
    for (int i = 0; i < clefs.GetCount(); ++i) {
        const auto& e = static_cast<const ClefEntry&>(clefs.GetEntry(i));
        CShortRect box{};
        box.FromRect(&e.m_rcBox);
        out.push_back({e.m_nCode, box});
    }
    return out;
}

// Puts one staff, columns 100 to 1100 and rows 300 to 380, both into the global stave table and
// onto the painted page. The two must describe the same geometry, because some tests take rows
// from the constants while the code under test reads the runs.
class ClefRecognitionTest : public ZoneFixture {
protected:
    static constexpr int kLeft = 100;
    static constexpr int kRight = 1100;
    static constexpr int kTop = 300;
    static constexpr int kSpacing = 20;
    // Four spaces from the top line to the bottom line, 80 rows; the limits tested below are
    // fractions or multiples of it.
    static constexpr int kH = 4 * kSpacing;

    void SetUp() override {
        ZoneFixture::SetUp();
        // The table is global, so it is saved before being overwritten; TearDown puts it back, and
        // later tests do not see this staff.
        m_savedTable = AnalysisStaveTable();
        m_stave = Stave(kLeft, kRight, kTop, kSpacing);
        PageStaveTable& table = AnalysisStaveTable();
        table = PageStaveTable{};
        table.m_nStaves = 1;
        table.m_aEntries[0] = m_stave;
        table.m_nCurrent = 0;
        m_page.Staff({kLeft, kRight, kTop, kSpacing, 2, 0});
    }
    void TearDown() override {
        AnalysisStaveTable() = m_savedTable;
        ZoneFixture::TearDown();
    }
    // Views the sixth storage buffer as signed 16-bit values. The element count is passed on
    // unchanged, which holds only while the storage elements are two bytes wide.
    std::span<std::int16_t> Scratch() {
        return {reinterpret_cast<std::int16_t*>(m_storage[5].data()), m_storage[5].size()};
    }

    PageStaveEntry m_stave;
    PageStaveTable m_savedTable;
};

// A score has to lie above its threshold, not on it: treble fails at exactly 0.64, and C fails at
// 0.55 but passes at 0.56. Among those that pass the highest wins, and ties go to treble before
// bass and bass before C. A score of -1 stands for a scanner without a piece.
TEST(ClefDecisionTest, StaffStartThresholdsAndTies) {
    struct Case {
        const char* what;
        double treble, bass, cclef;
        int expected;
    };
    const std::vector<Case> cases = {
        {"treble 0.70, bass 0.75, C lower: bass", 0.70, 0.75, 0.60, 2},
        {"treble exactly 0.64, nothing else passes", 0.64, 0.66, 0.55, 0},
        {"treble and bass equal above thresholds: treble", 0.80, 0.80, -1.0, 1},
        {"bass and C equal above thresholds: bass", 0.50, 0.70, 0.70, 2},
        {"treble above but the C score higher", 0.70, 0.10, 0.90, 4},
        {"only the C scanner passes", 0.10, 0.20, 0.56, 4},
        {"no scanner found a piece", -1.0, -1.0, -1.0, 0},
    };
    // The last argument is the code to return when the C clef wins, which is why those cases
    // expect 4.
    for (const Case& c : cases) EXPECT_EQ(ChooseStartClef(c.treble, c.bass, c.cclef, 4), c.expected) << c.what;
}

TEST(ClefDecisionTest, CClefLineFromTheGlyphOnTheStaff) {
    // Staff from row 300 to 380: h = 80, the tolerance (h + 2) / 4 = 20.
    EXPECT_EQ(CClefCode(Box(0, 296, 30, 384), 300, 380), 4);  // centred
    EXPECT_EQ(CClefCode(Box(0, 276, 30, 364), 300, 380), 5);  // higher: tenor
    EXPECT_EQ(CClefCode(Box(0, 316, 30, 404), 300, 380), 3);  // lower: mezzo-soprano
    // The distance adds the offsets of top and bottom, so it is twice the shift of the centre: 300
    // - 288 = 12 and 380 - 376 = 4 make 16, under the tolerance of 20.
    EXPECT_EQ(CClefCode(Box(0, 288, 30, 376), 300, 380), 4);  // 16 apart: still alto
    // Here 14 + 6 = 20 just reaches the tolerance, and that is already enough to change the line.
    EXPECT_EQ(CClefCode(Box(0, 286, 30, 374), 300, 380), 5);  // 20 apart: tenor
}

TEST(ClefDecisionTest, TheStartSearchMovesPastALeadingBarline) {
    const int h = 80;
    std::vector<std::int16_t> profile(100, 0);
    auto paint = [&](int from, int to, int v) {
        for (int c = from; c < to; ++c) profile[static_cast<std::size_t>(c)] = static_cast<std::int16_t>(v);
    };
    paint(0, 3, h);     // the barline
    paint(11, 100, 10); // the staff lines alone: not above (h + 4) / 8
    paint(15, 45, 40);  // the clef
    // With h = 80 the limit is 84 / 8 = 10, so columns 3 to 14, holding 0 or 10, form one gap
    // after the barline. The search then starts at column 15, the first above the limit.
    EXPECT_EQ(LeadingStretchEnd(profile, h), 15);

    // A short gap well inside the box keeps the ink before it.
    std::fill(profile.begin(), profile.end(), 10);
    paint(30, 33, h);
    paint(33, 35, 0);
    paint(35, 60, 40);
    // The gap is only columns 33 and 34, so the stroke at 30 counts as part of the clef; only the
    // bare staff lines before it are cut.
    EXPECT_EQ(LeadingStretchEnd(profile, h), 30);

    // Ink from the first column: the box stays.
    std::fill(profile.begin(), profile.end(), 40);
    EXPECT_EQ(LeadingStretchEnd(profile, h), 0);
}

// Growth from the start row tolerates a few weaker rows. With threshold 10 the floor is 8.33, so
// an 8 ends the band at once, while of four 9s only two are taken and the 20 behind them is not
// reached.
TEST(ProfileBandTest, BandsAroundAStartRow) {
    struct Case {
        const char* what;
        std::vector<std::int16_t> profile;
        int threshold, start;
        int peak, first, last, peakRow;
    };
    const std::vector<Case> cases = {
        {"below the threshold: no band", {0, 5, 9, 5, 0}, 10, 2, -1, 2, 2, -1},
        {"grows both ways", {0, 12, 20, 15, 11, 3, 0}, 10, 2, 20, 1, 4, 2},
        {"grows up from the start row", {0, 30, 12, 11, 2}, 10, 3, 30, 1, 3, 1},
        {"stops at 5/6 of the threshold", {0, 13, 13, 8, 13}, 10, 1, 13, 1, 2, 1},
        {"too many rows just under the threshold", {20, 9, 9, 9, 9, 20}, 10, 0, 20, 0, 2, 0},
        {"equal values: the first met", {0, 14, 14, 14, 0}, 10, 2, 14, 1, 3, 2},
    };
    for (const Case& c : cases) {
        // FindBand takes the start row by reference and overwrites it with the band's first row,
        // so each case hands over a copy.
        int start = c.start, end = -1, peakRow = -1;
        const int count = static_cast<int>(c.profile.size());
        const int peak = FindBand(c.profile.data(), count, c.threshold, start, end, peakRow);
        EXPECT_EQ(peak, c.peak) << c.what;
        // Without a band only the return value of -1 is checked; the other expected numbers of
        // that case are not compared.
        if (c.peak < 0) continue;
        EXPECT_EQ(start, c.first) << c.what;
        EXPECT_EQ(end, c.last) << c.what;
        EXPECT_EQ(peakRow, c.peakRow) << c.what;
    }
}

TEST_F(ClefRecognitionTest, OverlappingChangesKeepTheBetterAndTheLaterOnEqualScores) {
    std::uint16_t* list = m_buffers[10];
    {
        PendingClef pending(3, list);
        pending.Offer(Box(200, 300, 230, 380), 0.90, 0x81);
        pending.Offer(Box(220, 300, 250, 380), 0.90, 0x82);  // overlaps, equal: the later stays
        // This box overlaps columns 220 to 250 but not 200 to 230, so it is dropped only if the
        // second offer has really replaced the first.
        pending.Offer(Box(240, 300, 270, 380), 0.88, 0x84);  // overlaps, lower: dropped
        pending.Offer(Box(400, 300, 430, 380), 0.95, 0x85);  // apart: the pending one is reported
        pending.Flush();
    }
    const std::vector<ReportedClef> reported = ReportedClefs();
    ASSERT_EQ(reported.size(), 2u);
    std::vector<int> codes = {reported[0].code, reported[1].code};
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<int>{0x82, 0x85}));
    ASSERT_EQ(ListEntries(list), 2);
    EXPECT_EQ(ListRect(list, 0), Box(220, 300, 250, 380));
    EXPECT_EQ(ListRect(list, 1), Box(400, 300, 430, 380));
}

TEST_F(ClefRecognitionTest, AFullBoxListRefusesTheBoxButTheClefIsReported) {
    std::uint16_t* list = m_buffers[10];
    // One-pixel boxes with distinct left edges fill the list; each insertion must succeed, so that
    // the refusal comes from the 256th box and not earlier.
    for (int i = 0; i < 255; ++i) ASSERT_EQ(InsertSortedRect(Box(i, 0, i + 1, 1), list, kStaffBoxListWords), 1);
    {
        PendingClef pending(0, list);
        pending.Offer(Box(600, 300, 630, 380), 0.9, 0x83);
        pending.Flush();
    }
    EXPECT_EQ(ListEntries(list), 255);
    const std::vector<ReportedClef> reported = ReportedClefs();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].code, 0x83);
}

TEST(RememberedClefBoxesTest, TheFortyFirstBoxIsNotRemembered) {
    RememberedClefBoxes boxes;
    for (int i = 0; i < 40; ++i) EXPECT_TRUE(boxes.Remember(Box(20 * i, 0, 20 * i + 10, 80))) << i;
    EXPECT_FALSE(boxes.Remember(Box(900, 0, 910, 80)));
    EXPECT_EQ(boxes.Count(), 40);
    // The 40th box has i = 39 and spans columns 780 to 790, so this query overlaps it by five
    // columns and touches no other.
    EXPECT_TRUE(boxes.Overlaps(Box(785, 0, 795, 80)));   // the 40th
    EXPECT_FALSE(boxes.Overlaps(Box(900, 0, 910, 80)));  // the 41st: the second pass may report it again
}

TEST(ClefPieceBoxTest, SlopedStaffPiecesTakeInterpolatedTopsAndBottoms) {
    ClefScan scan;
    scan.search = Box(100, 300, 500, 380);
    scan.left = Box(100, 300, 500, 380);
    scan.right = Box(100, 310, 500, 390);  // 10 apart: at most 80 / 8
    // Profile columns count from the search box's left edge and the last one is inclusive: 100 +
    // 200 = 300 and 100 + 229 + 1 = 330. A difference of 10 rows is still within the limit, so the
    // left piece's rows are used unchanged.
    EXPECT_EQ(ClefPieceBox(scan, 200, 229, 10), Box(300, 300, 330, 380));
    scan.right = Box(100, 340, 500, 420);  // 40 apart
    // Column 200 of 400 is halfway, so half of the 40 rows is added to top and bottom. The piece's
    // left column decides, which is why the piece at column 0 gets no shift.
    EXPECT_EQ(ClefPieceBox(scan, 200, 229, 10), Box(300, 320, 330, 400));
    EXPECT_EQ(ClefPieceBox(scan, 0, 29, 10), Box(100, 300, 130, 380));
}

TEST(ClefRuleTest, TheGClefTopRuleDependsOnTheMode) {
    // A glyph top 0.15 h above the staff: full membership inside the staff,
    // reduced at a staff start, where the clef rises clearly above it.
    FuzzyRule inStaff[2] = {kTrebleClefRules[0], kTrebleClefRules.back()};
    FuzzyRule atStart[2] = {kTrebleClefStartTop, kTrebleClefRules.back()};
    inStaff[0].value = atStart[0].value = -0.15;
    EXPECT_DOUBLE_EQ(FuzzyTrapezoidScore(inStaff, 2), 1.0);
    const double start = FuzzyTrapezoidScore(atStart, 2);
    EXPECT_GT(start, 0.0);
    EXPECT_LT(start, 1.0);
}

TEST_F(ClefRecognitionTest, MatchersRefuseNarrowBoxesAndTheCMatcherABarline) {
    m_page.Barline(400, kTop, kTop + kH + 2, 4);
    Publish();
    // One width just below h / 4 and one just above 2h, 19 and 161 pixels; despite its name, the
    // box below is too wide in the second round.
    for (int width : {kH / 4 - 1, 2 * kH + 1}) {
        const CShortRect narrow = Box(600, kTop, 600 + width, kTop + kH);
        // The matchers get a box they could change, so it is reset before each call.
        CShortRect box = narrow;
        EXPECT_EQ(MatchBassClef(Runs(), box, Scratch(), kClefStaffStartMode), 0.0) << width;
        box = narrow;
        EXPECT_EQ(MatchTrebleClef(Runs(), box, Scratch(), kClefStaffStartMode), 0.0) << width;
        box = narrow;
        EXPECT_EQ(MatchCClef(Runs(), box, Scratch()), 0.0) << width;
    }
    // At 22 columns this box is wide enough to pass the width test, so the zero has to come from
    // what is inside it.
    CShortRect bar = Box(392, kTop, 414, kTop + kH);
    EXPECT_EQ(MatchCClef(Runs(), bar, Scratch()), 0.0);
}

TEST_F(ClefRecognitionTest, StripDotsCountTheSpacesHoldingABlob) {
    const CShortRect box = Box(500, kTop, 540, kTop + kH);
    // The strip: (h + 2) / 4 = 20 columns ending two inside the right edge.
    auto blob = [&](int space) { m_page.FillRect(522, kTop + 20 * space + 6, 534, kTop + 20 * space + 14); };
    struct Case {
        const char* what;
        std::vector<int> spaces;
        int count;
    };
    const std::vector<Case> cases = {
        {"none", {}, 0},
        {"two dots", {1, 2}, 2},
        {"three blobs count as one", {0, 1, 2}, 1},
    };
    for (const Case& c : cases) {
        // Wiping the area removes the previous case's blobs but also the staff lines, so the staff
        // is painted again before the page is published.
        m_page.FillRect(500, kTop - 10, 560, kTop + kH + 10, false);
        m_page.Staff({kLeft, kRight, kTop, kSpacing, 2, 0});
        for (int space : c.spaces) blob(space);
        Publish();
        int stripLeft = 0;
        EXPECT_EQ(BassClefStripDots(Runs(), box, Scratch(), stripLeft), c.count) << c.what;
        EXPECT_EQ(stripLeft, 518) << c.what;
    }
}

TEST_F(ClefRecognitionTest, SearchBoxesOffThePageFindNothing) {
    Publish();
    // Filled with 7 so that the zeros checked below prove the 50 columns were written, not merely
    // left alone.
    std::vector<std::int16_t> profile(64, 7);
    EXPECT_EQ(ClefColumnProfile(Runs(), Box(kWidth + 10, 300, kWidth + 60, 380), profile), 50);
    EXPECT_TRUE(std::all_of(profile.begin(), profile.begin() + 50, [](std::int16_t v) { return v == 0; }));

    EXPECT_EQ(FindClefChanges(Box(kWidth + 10, kTop, kWidth + 400, kTop + kH), m_buffers, 0, Runs()), 0);
    EXPECT_EQ(FindClefChanges(Box(600, kTop, 600, kTop + kH), m_buffers, 0, Runs()), 0);  // empty stretch
    StaffSignatureRecord record;
    // Lies wholly to the right of the page and is passed directly, while the table still holds the
    // fixture's staff.
    PageStaveEntry off = Stave(kWidth + 100, kWidth + 900, kTop, kSpacing);
    EXPECT_EQ(FindStartClef(record, m_buffers, off, 0, Runs()), 0);
    EXPECT_TRUE(ReportedClefs().empty());
}

}  // namespace
}  // namespace lyr::test
