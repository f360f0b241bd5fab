// Tuplet brackets and the brackets of alternative endings on painted pages:
// what each option lets the curve finder see, half brackets completed by
// their other half, a flat curve over a 3 taken for a bracket, and the staff
// an ending belongs to.

#include <gtest/gtest.h>

#include <cmath>

#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/RlePageImage.h"
#include "recognition/localizer/LocRect.h"
#include "recognition/notes/BeamGroupSet.h"
#include "tests/recognition/localizer/TracedBeam.h"
#include "tests/recognition/localizer/CurveSymbolFixture.h"

namespace lyr::test {
namespace {

// A digit 3, 18 wide and 26 high, its top-left corner at (x, y): three
// strokes 3 rows thick on a spine at the right, its bowls bulging past it,
// open on the left.
void PaintThree(PageSynth& page, int x, int y) {
    page.FillRect(x, y, x + 17, y + 3);
    page.FillRect(x + 5, y + 11, x + 17, y + 14);
    page.FillRect(x, y + 23, x + 17, y + 26);
    page.FillRect(x + 14, y, x + 16, y + 26);
    page.FillRect(x + 16, y + 3, x + 18, y + 10);
    page.FillRect(x + 16, y + 16, x + 18, y + 23);
}

// A 2-row line from x1 to x2 at row y with hooks of the given lengths
// hanging down (negative: standing up) at its ends.
void PaintHookedLine(PageSynth& page, int x1, int x2, int y, int leftHook, int rightHook) {
    page.FillRect(x1, y, x2, y + 2);
    if (leftHook > 0) page.FillRect(x1, y, x1 + 2, y + leftHook);
    if (rightHook > 0) page.FillRect(x2 - 2, y, x2, y + rightHook);
}

using BracketTest = CurveSymbolFixture;

// The number below a line hooked down at both ends, above the staff.
void PaintWholeBracket(PageSynth& page) {
    PaintHookedLine(page, 400, 560, 200, 18, 18);
    PaintThree(page, 471, 206);
}

TEST_F(BracketTest, AWholeBracketWithItsNumberIsATripletBracketOnlyWithTheOption) {
    PaintWholeBracket(m_page);
    ReadyStaves();
    Run();
    EXPECT_EQ(Brackets(), 0) << "Triplets off";
    const RECT under{420, 205, 540, 215};
    EXPECT_FALSE(Finder().InCompleteBracket(under)) << "no curve is skipped for a bracket";

    Options(kOptionTriplets);
    Finder().RemoveAll();
    Run();
    ASSERT_EQ(Brackets(), 1);
    const CBracketCandidate& b = *Finder().m_aBrackets[0];
    EXPECT_TRUE(b.IsComplete());
    EXPECT_EQ(b.m_nSide, -1) << "hooks down: over the notes";
    EXPECT_EQ(b.m_nStaff, 0);
    EXPECT_NEAR(b.m_rcBox.left, 400, 2);
    EXPECT_NEAR(b.m_rcBox.right, 560, 2);
    EXPECT_TRUE(Finder().InCompleteBracket(under));
}

// Without its number the line is no bracket.
TEST_F(BracketTest, AHookedLineWithoutANumberIsNoBracket) {
    Options(kOptionTriplets);
    PaintHookedLine(m_page, 400, 560, 200, 18, 18);
    ReadyStaves();
    Run();
    EXPECT_EQ(Brackets(), 0);
}

// A half whose hooks differ more than twice stays half until the other
// half turns up with the number between them.
TEST_F(BracketTest, HalvesStayHalfUntilTheOtherHalfAndTheNumber) {
    Options(kOptionTriplets);
    PaintHookedLine(m_page, 400, 460, 200, 18, 0);
    ReadyStaves();
    Run();
    ASSERT_EQ(Brackets(), 1);
    EXPECT_FALSE(Finder().m_aBrackets[0]->IsComplete());
    EXPECT_FALSE(IsRectEmpty(Finder().m_aBrackets[0]->m_rcLeft));

    PaintHookedLine(m_page, 500, 560, 200, 0, 18);
    PaintThree(m_page, 471, 190);
    ReadyStaves();
    Finder().RemoveAll();
    Run();
    ASSERT_EQ(Brackets(), 1) << "the second half taken by the first";
    const CBracketCandidate& b = *Finder().m_aBrackets[0];
    EXPECT_TRUE(b.IsComplete());
    EXPECT_NEAR(b.m_rcBox.left, 400, 2);
    EXPECT_NEAR(b.m_rcBox.right, 560, 2);
}

// A flat arch over a 3 is a bracket, not a slur.
TEST_F(BracketTest, AFlatCurveOverANumberIsABracketNotASlur) {
    for (int x = 400; x <= 560; ++x) {
        const double u = (x - 480) / 80.0;
        const int y = 215 - static_cast<int>(std::lround(10 * (1 - u * u)));
        m_page.FillRect(x, y, x + 1, y + 3);
    }
    PaintThree(m_page, 471, 212);
    ReadyStaves();
    Run();
    const int slurs = CurvesOfKind(tool::kLegato) + CurvesOfKind(tool::kTie);
    ASSERT_EQ(slurs, 1) << "without Triplets the arch is a curve";
    EXPECT_EQ(Brackets(), 0);

    Options(kOptionTriplets);
    Finder().RemoveAll();
    Run();
    EXPECT_EQ(CurvesOfKind(tool::kLegato) + CurvesOfKind(tool::kTie), 0);
    ASSERT_EQ(Brackets(), 1);
    EXPECT_TRUE(Finder().m_aBrackets[0]->IsComplete());
    EXPECT_EQ(Finder().m_aBrackets[0]->m_nSide, -1);
}

// A group of three beamed stems without a number is a triplet only with the
// Implied option; a group of two never.
TEST_F(BracketTest, ImpliedTripletsOfThreeStemGroups) {
    ReadyStaves();
    CLocBeamGroupSet& groups = TheLocalizer().BeamGroups();
    CLocBeamGroup& three = groups.AddNewGroup(Piece(400, 200, 500, 200, 9), 0, 0, 0);
    three.AddEntry(0, 1, 0);
    three.AddEntry(0, 2, 0);
    groups.AddNewGroup(Piece(700, 200, 760, 200, 9), 0, 3, 0).AddEntry(0, 4, 0);
    ASSERT_EQ(groups.GetGroupStemCount(0), 3);

    Options(kOptionTriplets);
    Run();
    EXPECT_EQ(Brackets(), 0) << "no number printed";

    Options(kOptionTriplets | kOptionImplied);
    Finder().RemoveAll();
    Run();
    ASSERT_EQ(Brackets(), 1);
    const CBracketCandidate& b = *Finder().m_aBrackets[0];
    EXPECT_TRUE(b.IsComplete());
    EXPECT_EQ(b.m_nSide, -1) << "beamed at the stems' tops";
    EXPECT_EQ(b.m_nStaff, 0);
    EXPECT_EQ(b.m_rcBox.left, 400 - 25 / 2);
    EXPECT_EQ(b.m_rcBox.right, 500);
    EXPECT_EQ(b.m_rcBox.bottom, 200);
}

TEST(TupletNumberTest, APaintedThreeIsANumberAndOtherFiguresAreNot) {
    // Without stave parameters: the figure alone.
    PageSynth page(200, 100);
    PaintThree(page, 20, 20);
    page.FillRect(100, 20, 118, 46);  // a block
    page.FillRect(150, 20, 153, 46);  // a bar
    ASSERT_EQ(RebuildRunImages(page.Header(), page.Bits(), CurrentAnalysisPage()), 1);
    EXPECT_EQ(CCurveFinder::FindTupletNumber(CurrentAnalysisPage(), RECT{10, 10, 50, 56}, -1, nullptr, false), 1);
    EXPECT_EQ(CCurveFinder::FindTupletNumber(CurrentAnalysisPage(), RECT{90, 10, 130, 56}, -1, nullptr, false), 0);
    EXPECT_EQ(CCurveFinder::FindTupletNumber(CurrentAnalysisPage(), RECT{140, 10, 165, 56}, -1, nullptr, false), 0);
    FreeRunImage(RowRunImage());
    FreeRunImage(ColumnRunImage());
}

// Endings: a line 300 wide at row y hooked down 40 rows at both ends.
struct EndingCase {
    const char* name;
    int options;
    bool twoStaves;
    int y;
    int endings;  // found
    int staff;
};

class EndingTest : public CurveSymbolFixture, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(EndingTest, FoundOnlyWhereAnEndingCanStand) {
    const EndingCase& k = GetParam();
    Options(k.options);
    m_page.FillRect(400, k.y, 700, k.y + 3);
    m_page.FillRect(400, k.y, 403, k.y + 40);
    m_page.FillRect(697, k.y, 700, k.y + 40);
    ReadyStaves(k.twoStaves);
    Run();
    ASSERT_EQ(Endings(), k.endings);
    if (k.endings == 0) return;
    const CEndingCandidate& e = *Finder().m_aEndings[0];
    EXPECT_EQ(e.m_nStaff, k.staff);
    EXPECT_EQ(e.m_bStartHook, 1);
    EXPECT_EQ(e.m_bEndHook, 1);
    EXPECT_NEAR(e.m_rcBox.left, 400, 1);
    EXPECT_NEAR(e.m_rcBox.right, 700, 1);
    EXPECT_NEAR(e.m_rcBox.bottom, k.y + 40, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, EndingTest,
    ::testing::Values(EndingCase{"AboveTheStaff", kOptionEndings, false, 200, 1, 0},
                      EndingCase{"OptionOff", 0, false, 200, 0, 0},
                      EndingCase{"WithinDAboveTheStaff", kOptionEndings, false, 285, 0, 0},
                      EndingCase{"WithinDOfTheStaff", kOptionEndings, false, 390, 0, 0},
                      EndingCase{"BelowTheLastStaff", kOptionEndings, false, 430, 0, 0},
                      EndingCase{"BelowAnotherStaff", kOptionEndings, true, 470, 1, 1}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lyr::test
