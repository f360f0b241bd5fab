// Hairpins on painted pages: the two lines followed from the wide end to
// the apex and away from it, the runs and shapes that are no hairpin, and
// the staff a hairpin between two staves goes to.

#include <gtest/gtest.h>

#include "recognition/notes/RunLookup.h"
#include "tests/recognition/localizer/CurveSymbolFixture.h"

namespace lyr::test {
namespace {

// Two 3-pixel lines meeting at (apexX, y): a crescendo opens to the right,
// a decrescendo to the left, `opening` apart at the wide end `length` away.
void PaintHairpin(PageSynth& page, int apexX, int y, int length, int opening, bool crescendo,
                  int secondLength = -1) {
    const int wide = crescendo ? apexX + length : apexX - length;
    const int second = crescendo ? apexX + (secondLength < 0 ? length : secondLength)
                                 : apexX - (secondLength < 0 ? length : secondLength);
    const int rise = secondLength < 0 ? opening / 2 : opening / 2 * (secondLength) / length;
    page.Stroke(apexX, y, wide, y - opening / 2, 3);
    page.Stroke(apexX, y, second, y + rise, 3);
}

using HairpinFinderTest = CurveSymbolFixture;

struct HairpinCase {
    const char* name;
    bool crescendo;
    int apexX, y, length, opening;
    int kind;   // expected; 0 none
};

class PaintedHairpinTest : public CurveSymbolFixture, public ::testing::WithParamInterface<HairpinCase> {};

TEST_P(PaintedHairpinTest, FoundAsItsKindOrNotAtAll) {
    const HairpinCase& k = GetParam();
    PaintHairpin(m_page, k.apexX, k.y, k.length, k.opening, k.crescendo);
    ReadyStaves();
    Run();
    EXPECT_EQ(CurvesOfKind(tool::kCrescendo) + CurvesOfKind(tool::kDecrescendo), k.kind ? 1 : 0);
    if (k.kind) {
        EXPECT_EQ(CurvesOfKind(k.kind), 1);
        EXPECT_EQ(Curves(), 1) << "nothing else taken from the wedge";
        const CCurveCandidate& c = *Finder().m_aCurves[0];
        EXPECT_EQ(c.m_nStaff, 0);
        EXPECT_NEAR(k.crescendo ? c.m_rcBox.left : c.m_rcBox.right, k.apexX, 6);
        EXPECT_NEAR(c.m_rcBox.bottom - c.m_rcBox.top, k.opening, 6);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hairpins, PaintedHairpinTest,
    ::testing::Values(HairpinCase{"CrescendoBelow", true, 400, 450, 300, 30, tool::kCrescendo},
                      HairpinCase{"DecrescendoBelow", false, 800, 450, 300, 30, tool::kDecrescendo},
                      HairpinCase{"CrescendoAbove", true, 400, 230, 300, 30, tool::kCrescendo},
                      HairpinCase{"DecrescendoAbove", false, 800, 230, 300, 30, tool::kDecrescendo},
                      // Opening 4 < 0.6 L = 6 at the wide end.
                      HairpinCase{"TooNarrow", true, 400, 450, 300, 4, 0}),
    [](const ::testing::TestParamInfo<HairpinCase>& info) { return std::string(info.param.name); });

// A run between line 1 and line 5 is never a hairpin, however it is drawn.
TEST_F(HairpinFinderTest, ARunInsideTheStaffIsNeverAHairpin) {
    PaintHairpin(m_page, 400, 350, 300, 14, true);
    ReadyStaves();
    Select();
    const PixelRun run = RowRunAt(CurrentAnalysisPage(), 690, 343);
    ASSERT_FALSE(run.white);
    EXPECT_FALSE(Finder().TestCrescendo(run.start, 343, run.end));
    EXPECT_EQ(Curves(), 0);
}

// Lines of 300 and 100 pixels differ by more than max(W, 40 % of 100).
TEST_F(HairpinFinderTest, LinesOfUnequalLengthAreNoHairpin) {
    PaintHairpin(m_page, 400, 450, 300, 30, true, 100);
    ReadyStaves();
    Run();
    EXPECT_EQ(CurvesOfKind(tool::kCrescendo), 0);
}

// The same hairpin run offered twice gives one candidate.
class HairpinTwiceTest : public CurveSymbolFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(HairpinTwiceTest, AHairpinFoundTwiceIsKeptOnce) {
    const bool crescendo = GetParam();
    PaintHairpin(m_page, crescendo ? 400 : 800, 450, 300, 30, crescendo);
    ReadyStaves();
    Select();
    const int x = crescendo ? 680 : 520;
    int y = 400;
    while (RowRunAt(CurrentAnalysisPage(), x, y).white) ++y;
    const PixelRun run = RowRunAt(CurrentAnalysisPage(), x, y);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(crescendo ? Finder().TestCrescendo(run.start, y, run.end)
                              : Finder().TestDecrescendo(run.start, y, run.end));
    }
    EXPECT_EQ(Curves(), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, HairpinTwiceTest, ::testing::Values(true, false));

// The staff of a hairpin between staff 0 (lines 300-380) and staff 1
// (600-680), margins 0.1 D = 2: the nearer staff, the lower one at equal
// distances, none when it reaches within 2 rows of a line.
struct StaffCase {
    const char* name;
    int top, bottom;
    int staff;  // -1 dropped
};

class HairpinStaffTest : public CurveSymbolFixture, public ::testing::WithParamInterface<StaffCase> {};

TEST_P(HairpinStaffTest, NearerStaffLowerOnATieNoneOnALine) {
    const StaffCase& k = GetParam();
    ReadyStaves(true);
    Select(0);
    CCurveCandidate c;
    c.m_rcBox = RECT{400, k.top, 700, k.bottom};
    const bool dropped = c.AssignHairpinStaff(Finder(), 0, 2);
    EXPECT_EQ(dropped, k.staff < 0);
    if (k.staff >= 0) {
        EXPECT_EQ(c.m_nStaff, k.staff);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Staves, HairpinStaffTest,
    ::testing::Values(StaffCase{"NearStaff0", 400, 430, 0}, StaffCase{"NearStaff1", 550, 580, 1},
                      // The centre 490 lies 108 from 382 and 108 from 598.
                      StaffCase{"EqualGoesLower", 475, 505, 1}, StaffCase{"TouchesLine5", 382, 420, -1},
                      StaffCase{"TouchesNextLine1", 560, 598, -1}, StaffCase{"AboveFirstStaff", 250, 280, 0},
                      StaffCase{"TouchesLine1", 270, 298, -1}),
    [](const ::testing::TestParamInfo<StaffCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lyr::test
