// The curve finder on painted curves: the staff zones it scans, the runs it
// never tries, the ties and slurs it traces and the ones it drops. The staff
// of the stem fixture: H = 80, W = 25, T = 9, L = 10.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "recognition/analysis/RlePageImage.h"
#include "recognition/localizer/CurveFinder.h"
#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/ResultLists.h"
#include "recognition/notes/RunLookup.h"
#include "store/records/Rect16.h"
#include "tests/recognition/localizer/StemFixture.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

// A tie or slur from (x1, y1) to (x2, y2) bulging `depth` up (an arch) or
// down (a cup), `thick` pixels at its middle and 2 at its tips.
void PaintCurve(PageSynth& page, int x1, int y1, int x2, int y2, int depth, int thick, bool cup) {
    const double half = (x2 - x1) / 2.0;
    for (int x = x1; x <= x2; ++x) {
        const double u = (x - x1 - half) / half;
        const double bulge = depth * (1.0 - u * u);
        const double line = y1 + static_cast<double>(y2 - y1) * (x - x1) / (x2 - x1);
        const int centre = static_cast<int>(std::lround(cup ? line + bulge : line - bulge));
        const int th = std::max(2, static_cast<int>(std::lround(thick * (1.0 - u * u))));
        page.FillRect(x, centre - th / 2, x + 1, centre - th / 2 + th);
    }
}

class CurveFinderTest : public StemFixture {
protected:
    void SetUp() override {
        StemFixture::SetUp();
        m_table.m_nStaves = 1;
        m_table.m_aEntries[0] = m_stave;
    }
    void TearDown() override {
        TheLocalizer().Curves().RemoveAll();
        StemFixture::TearDown();
    }

    // The page published and staff 0 of the localizer set up on the fixture's stave.
    void ReadyStaff(bool withStaffLines = false) {
        Ready(withStaffLines);
        CStaveParams& params = TheLocalizer().GetStaffStems(0).Params();
        params.Set(&m_stave, &m_header, 23, 25);
        params.SetTransferBuffers(&m_buffers, &Runs());
    }
    CCurveFinder& Finder() { return TheLocalizer().Curves(); }
    void Run() { Finder().RunStage(nullptr, CurrentAnalysisPage(), &m_table, &m_buffers); }
    // Staff 0 made the working staff, as the stage does, for the run tests.
    void Select() {
        Finder().m_pStaves = &m_table;
        Finder().m_pRuns = &CurrentAnalysisPage();
        Finder().m_pBuffers = &m_buffers;
        Finder().m_nStaffCount = m_table.m_nStaves;
        ASSERT_TRUE(Finder().SelectStaff(0));
        Finder().m_nMinExtension = 25 / 2;
    }
    // The black run of row y through x.
    static PixelRun Run(int x, int y) { return RowRunAt(CurrentAnalysisPage(), x, y); }
    // The first black row of column x from the page's top, and its run.
    static int TopRow(int x, PixelRun& run) {
        int top = 0;
        while (Run(x, top).white) ++top;
        run = Run(x, top);
        return top;
    }
    int Count() const { return static_cast<int>(TheLocalizer().Curves().m_aCurves.size()); }
    const CCurveCandidate& Curve(int i) { return *Finder().m_aCurves[static_cast<std::size_t>(i)]; }

    PageStaveTable m_table;
};

// An arch over the staff and a cup under it: one tie and one slur.
TEST_F(CurveFinderTest, AnArchAboveAndACupBelowTheStaffAreFound) {
    PaintCurve(m_page, 300, 260, 500, 260, 22, 6, false);  // a tie above line 1 (row 300)
    PaintCurve(m_page, 600, 420, 820, 440, 22, 6, true);   // a slur below line 5 (row 380)
    ReadyStaff(true);
    Run();
    ASSERT_EQ(Count(), 2);
    const CCurveCandidate* arch = Curve(0).m_bCup ? &Curve(1) : &Curve(0);
    const CCurveCandidate* cup = Curve(0).m_bCup ? &Curve(0) : &Curve(1);
    EXPECT_EQ(arch->m_nKind, tool::kTie);
    EXPECT_EQ(cup->m_nKind, tool::kLegato);
    EXPECT_NEAR(arch->m_ptStart.x, 300, 4);
    EXPECT_NEAR(arch->m_ptEnd.x, 500, 4);
    EXPECT_NEAR(arch->m_ptStart.y, 260, 4);
    EXPECT_NEAR(cup->m_ptStart.x, 600, 4);
    EXPECT_NEAR(cup->m_ptEnd.x, 820, 4);
    EXPECT_NEAR(cup->m_ptEnd.y - cup->m_ptStart.y, 20, 3);
    EXPECT_EQ(arch->m_nStaff, 0);
    EXPECT_EQ(cup->m_nStaff, 0);
    EXPECT_LE(arch->m_rcCurve.top, 260 - 22 + 1);
}

// The zone of a page's only staff: 2H above line 1 to 3H below it, inside the page.
struct ZoneCase {
    int top;  // row of line 1
    int zoneTop;
    int zoneBottom;
};

class CurveZoneTest : public CurveFinderTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(CurveZoneTest, ZoneOfTheOnlyStaff) {
    const ZoneCase& z = GetParam();
    m_stave = Stave(kLeft, kRight, z.top, kSpacing, 10);
    m_table.m_aEntries[0] = m_stave;
    ReadyStaff();
    Select();
    const RECT zone = Finder().StaffZone();
    EXPECT_EQ(zone.top, z.zoneTop);
    EXPECT_EQ(zone.bottom, z.zoneBottom);
    EXPECT_EQ(zone.left, kLeft);
    EXPECT_EQ(zone.right, kRight);
}

INSTANTIATE_TEST_SUITE_P(Zones, CurveZoneTest,
                         ::testing::Values(ZoneCase{300, 300 - 160, 300 + 240}, ZoneCase{100, 0, 100 + 240},
                                           ZoneCase{800, 800 - 160, 1000}));

// A run lying within (L/5 + 2)/2 = 2 rows of a staff line is never tried.
TEST_F(CurveFinderTest, ARunOnAStaffLineIsNeverTested) {
    PaintCurve(m_page, 300, 260, 500, 260, 22, 6, false);
    ReadyStaff();
    PixelRun run;
    const int top = TopRow(400, run);
    for (const int shift : {0, 2, -2, 3, -3}) {
        // The stave's lines moved so that line 1 lies `shift` rows from the run.
        m_stave = Stave(kLeft, kRight, top - shift, kSpacing, 10);
        ReadyStaff();
        Select();
        Finder().RemoveAll();
        Finder().TestRun(run.start, top, run.end, true);
        EXPECT_EQ(Count(), std::abs(shift) > 2 ? 1 : 0) << shift;
    }
}

// A row whose black count inside the zone is W or less is skipped, even
// when its run reaches further outside the zone.
TEST_F(CurveFinderTest, ARowWithFewBlackPixelsInTheZoneIsSkipped) {
    PaintCurve(m_page, 300, 260, 500, 260, 22, 6, false);
    ReadyStaff();
    Select();
    PixelRun run;
    const int top = TopRow(400, run);
    RECT zone = Finder().StaffZone();
    zone.left = run.end - 25;  // exactly W pixels of the top row inside
    Finder().ScanStave(zone);
    for (int i = 0; i < Count(); ++i) EXPECT_NE(Curve(i).m_rcBox.top, top) << "the top row was tried";
    Finder().RemoveAll();
    zone.left = run.end - 26;
    Finder().ScanStave(zone);
    ASSERT_GE(Count(), 1);
    EXPECT_EQ(Curve(0).m_rcBox.top, top);
}

// Two curves of opposite shape whose start points or end points lie less
// than 10 pixels apart are one symbol seen twice: both go.
struct DuplicateCase {
    POINT start2;
    POINT end2;
    bool bothDropped;
};

class CurveDuplicateTest : public CurveFinderTest, public ::testing::WithParamInterface<DuplicateCase> {};

TEST_P(CurveDuplicateTest, OppositeShapesNearTogether) {
    const DuplicateCase& d = GetParam();
    ReadyStaff();
    Select();
    Finder().m_nStaffCount = 1;
    const auto add = [&](POINT start, POINT end, bool cup) {
        auto c = std::make_unique<CCurveCandidate>();
        c->m_ptStart = start;
        c->m_ptEnd = end;
        c->m_bCup = cup;
        c->m_rcBox = RECT{start.x + 20, 420, end.x - 20, 424};
        c->RecomputeCurveBox();
        Finder().m_aCurves.push_back(std::move(c));
    };
    add(POINT{300, 410}, POINT{500, 410}, true);
    add(d.start2, d.end2, false);
    add(POINT{700, 410}, POINT{900, 410}, true);  // a third curve stays in any case
    Finder().RemoveDuplicateCurves();
    EXPECT_EQ(Count(), d.bothDropped ? 1 : 3);
}

INSTANTIATE_TEST_SUITE_P(Pairs, CurveDuplicateTest,
                         ::testing::Values(DuplicateCase{{306, 416}, {560, 430}, true},   // starts 8.5 apart
                                           DuplicateCase{{250, 430}, {506, 416}, true},   // ends 8.5 apart
                                           DuplicateCase{{306, 418}, {506, 418}, false},  // both 10 apart
                                           DuplicateCase{{250, 430}, {560, 430}, false}));

// A cup of the first staff lying wholly above its line 1 is dropped, with
// every arch above it inside its span.
TEST_F(CurveFinderTest, AHighCupOfTheFirstStaffGoesWithTheArchesInsideIt) {
    ReadyStaff();
    Select();
    const auto add = [&](int x1, int x2, int top, bool cup) {
        auto c = std::make_unique<CCurveCandidate>();
        c->m_ptStart = POINT{x1, top - 10};
        c->m_ptEnd = POINT{x2, top - 10};
        c->m_bCup = cup;
        c->m_rcBox = RECT{x1 + 20, top, x2 - 20, top + 4};
        c->RecomputeCurveBox();
        Finder().m_aCurves.push_back(std::move(c));
        return Finder().m_aCurves.back().get();
    };
    add(300, 600, 200, true);                              // the high cup: bottom 204 above row 300
    add(350, 550, 180, false);                             // an arch above it, inside its span
    const CCurveCandidate* outside = add(620, 800, 180, false);  // an arch beyond its end
    const CCurveCandidate* low = add(300, 600, 420, true);       // a cup under the staff
    Finder().RemoveDuplicateCurves();
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(&Curve(0), outside);
    EXPECT_EQ(&Curve(1), low);
}

// Without the Triplets and Endings options nothing but ties and slurs is collected.
TEST_F(CurveFinderTest, WithoutTripletsAndEndingsNoBracketOrEndingIsCollected) {
    PaintCurve(m_page, 300, 260, 500, 260, 22, 6, false);
    m_page.FillRect(600, 250, 800, 253);  // a bracket's line with its hooks
    m_page.FillRect(600, 250, 603, 270);
    m_page.FillRect(797, 250, 800, 270);
    ReadyStaff();
    Run();
    EXPECT_TRUE(Finder().m_aBrackets.empty());
    EXPECT_TRUE(Finder().m_aEndings.empty());
    EXPECT_EQ(Count(), 1);
}

// Tie or slur by the heights of the traced ends: a tie below T apart.
TEST_F(CurveFinderTest, EndsExactlyTApartMakeASlurAndLessATie) {
    PaintCurve(m_page, 300, 260, 500, 266, 22, 4, false);
    ReadyStaff();
    POINT ends[2]{};
    int kinds[2]{};
    for (int i = 0; i < 2; ++i) {
        Select();
        Finder().RemoveAll();
        // The same trace with T set to the traced rise, then one above it.
        const int t = i == 0 ? 6 : 7;
        Finder().m_params.m_nBeamThickness = t;
        const RECT zone = Finder().StaffZone();
        Finder().ScanStave(zone);
        ASSERT_EQ(Count(), 1) << t;
        ends[i] = POINT{Curve(0).m_ptStart.y, Curve(0).m_ptEnd.y};
        kinds[i] = Curve(0).m_nKind;
        ASSERT_EQ(std::abs(Curve(0).m_ptEnd.y - Curve(0).m_ptStart.y), 6) << "the traced rise is not the painted one";
    }
    EXPECT_EQ(ends[0], ends[1]);
    EXPECT_EQ(kinds[0], tool::kLegato);
    EXPECT_EQ(kinds[1], tool::kTie);
}

// A curve must reach W/2 beyond the run it grew from in all.
TEST_F(CurveFinderTest, ACurveReachingTooLittleBeyondItsRunIsNoCurve) {
    PaintCurve(m_page, 300, 260, 500, 260, 22, 6, false);
    ReadyStaff();
    Select();
    PixelRun run;
    const int top = TopRow(400, run);
    Finder().m_nMinExtension = 0;
    ASSERT_TRUE(Finder().TestCurve(run.start, top, run.end, true));
    const CCurveCandidate& c = Curve(0);
    const int reach = run.start + (c.m_ptEnd.x - c.m_ptStart.x) - (run.end - 1);
    Finder().RemoveAll();
    Finder().m_nMinExtension = reach + 1;
    EXPECT_FALSE(Finder().TestCurve(run.start, top, run.end, true));
    Finder().m_nMinExtension = reach;
    EXPECT_TRUE(Finder().TestCurve(run.start, top, run.end, true));
}

// Runs that are no curve: thick strokes over more than 40 % of the run; a
// curve too shallow (depth below 0.6 T).
struct NoCurveCase {
    const char* name;
    int depth;
    int strokes;  // tall strokes across the top run, 4 columns each
    bool found;
};

class CurveShapeTest : public CurveFinderTest, public ::testing::WithParamInterface<NoCurveCase> {};

TEST_P(CurveShapeTest, FoundOrNot) {
    const NoCurveCase& k = GetParam();
    PaintCurve(m_page, 300, 260, 500, 260, k.depth, 4, false);
    ReadyStaff();
    Select();
    PixelRun run;
    const int top = TopRow(400, run);
    // Strokes 4 wide and 20 tall standing on the top run, spread over it.
    for (int i = 0; i < k.strokes; ++i) {
        const int x = run.start + 2 + i * (run.Length() - 4) / std::max(k.strokes, 1);
        m_page.FillRect(x, top - 10, x + 4, top + 10);
    }
    Publish();
    EXPECT_EQ(Finder().TestCurve(run.start, top, run.end, true), k.found) << run.Length();
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CurveShapeTest,
    ::testing::Values(NoCurveCase{"Plain", 22, 0, true}, NoCurveCase{"FewStrokes", 22, 2, true},
                      NoCurveCase{"ThickOverHalf", 22, 7, false}, NoCurveCase{"Shallow", 3, 0, false}),
    [](const ::testing::TestParamInfo<NoCurveCase>& info) { return std::string(info.param.name); });

// In the staff a run that meets a recognised clef is never traced.
TEST_F(CurveFinderTest, AnInStaffRunMeetingAClefIsNotTraced) {
    PaintCurve(m_page, 300, 360, 500, 360, 22, 6, false);  // its top row near row 338, in the staff
    ReadyStaff();
    Select();
    PixelRun run;
    const int top = TopRow(400, run);
    ASSERT_GT(top, LineRow(1) + 2);
    ASSERT_LT(top, LineRow(2) - 2);
    TheLocalizer().Clefs().AddClef(0, RECT{run.end - 5, top - 30, run.end + 40, top + 40}, 1);
    EXPECT_FALSE(Finder().TestCurve(run.start, top, run.end, true));
    TheLocalizer().Clefs().RemoveAll();
    EXPECT_TRUE(Finder().TestCurve(run.start, top, run.end, true));
}

// The first staff of the accuracy corpus's marks page as engraved (lines
// at rows 149 to 234, its treble clef in columns 135 to 190): the bottom of
// the clef's loop, a run two rows above line 5, traces as a cup. Known as a
// clef, it is never tried; every other curve of the staff stays as it was.
TEST_F(CurveFinderTest, TheLoopOfAnEngravedClefIsNoSlur) {
    ImageObject engraved = LoadEngravedPage("corpus/marks.tif");
    ASSERT_NE(engraved.m_pBits, nullptr);
    const int shift = kTop - 149;  // the engraved top line onto the fixture's
    for (int y = 90; y < 300; ++y) {
        const std::uint8_t* row = engraved.m_pTopRow - static_cast<std::ptrdiff_t>(y) * engraved.m_nBytesPerLine;
        for (int x = 0; x < kWidth; ++x)
            if ((row[x / 8] & (0x80 >> (x % 8))) != 0) m_page.Set(x, y + shift);
    }
    ImgFreeData(&engraved);
    m_stave = Stave(100, kRight, kTop, 21, 10);
    m_table.m_aEntries[0] = m_stave;
    const RECT clef{135, 95 + shift, 190, 265 + shift};
    const auto curvesAtClef = [&] {
        int n = 0;
        for (int i = 0; i < Count(); ++i) n += BoxesTouch(Curve(i).m_rcBox, clef) ? 1 : 0;
        return n;
    };

    ReadyStaff();
    Run();
    EXPECT_EQ(curvesAtClef(), 1) << "unknown, the clef's loop is taken for a slur";
    const int others = Count() - 1;

    ReadyStaff();
    Finder().RemoveAll();
    TheLocalizer().Clefs().AddClef(0, clef, 1);
    Run();
    TheLocalizer().Clefs().RemoveAll();
    EXPECT_EQ(curvesAtClef(), 0);
    EXPECT_EQ(Count(), others);
}

// A second trace of a known curve shares its end points and is dropped.
TEST_F(CurveFinderTest, ANewCurveSharingAnEndPointIsDropped) {
    PaintCurve(m_page, 300, 260, 500, 260, 22, 6, false);
    ReadyStaff();
    Select();
    PixelRun run;
    const int top = TopRow(400, run);
    ASSERT_TRUE(Finder().TestCurve(run.start, top, run.end, true));
    const PixelRun below = Run(400, top + 1);
    EXPECT_FALSE(Finder().TestCurve(below.start, top + 1, below.end, true));
    EXPECT_EQ(Count(), 1);
}

// Outside the staff a curve whose box meets a symbol zone is dropped.
TEST_F(CurveFinderTest, AnOutsideCurveMeetingASymbolZoneIsDropped) {
    PaintCurve(m_page, 300, 260, 500, 260, 22, 6, false);
    ReadyStaff();
    Select();
    TheLocalizer().AddSymbolZone(0, CShortRect{380, 200, 420, 250});
    Run();
    EXPECT_EQ(Count(), 0);
}

// A staff whose parameters fail is left out; the staff before it is scanned.
TEST_F(CurveFinderTest, AStaffWithBrokenParametersDoesNotEndTheStage) {
    PaintCurve(m_page, 300, 260, 500, 260, 22, 6, false);
    ReadyStaff();
    PageStaveEntry broken = Stave(kLeft, kRight, 700, kSpacing, 10);
    broken.m_nSamples = 1;
    m_table.m_nStaves = 3;
    m_table.m_aEntries[1] = Stave(kLeft, kRight, 520, kSpacing, 10);
    m_table.m_aEntries[2] = broken;
    TheLocalizer().GetStaffStems(1).Params().Set(&m_table.m_aEntries[1], &m_header, 23, 25);
    EXPECT_THROW(TheLocalizer().GetStaffStems(2).Params().Set(&m_table.m_aEntries[2], &m_header, 23, 25),
                 CLocExc_BadStaveParamsCut);
    EXPECT_NO_THROW(Run());
    EXPECT_EQ(Count(), 1);
}

}  // namespace
}  // namespace lyr::test

namespace lyr::test {
namespace {

// The side of a tie from the white beside its end note's head: below the
// head's row the white stretches narrowing against the row's own count for
// a curve below; above it, widening from a curve that meets the head's row,
// for a curve above.
struct TieSideCase {
    const char* name;
    int curveEndY;  // where the painted curve meets the head's left; 0: no curve
    int side;
};

class TieDirectionTest : public CurveFinderTest, public ::testing::WithParamInterface<TieSideCase> {};

TEST_P(TieDirectionTest, SideFromTheWhiteLeftOfTheHead) {
    const TieSideCase& k = GetParam();
    m_page.FillRect(600, 392, 624, 408);  // the head
    if (k.curveEndY != 0) m_page.Stroke(520, k.curveEndY + (k.curveEndY > 400 ? 21 : -21), 597, k.curveEndY, 3);
    ReadyStaff();
    Select();
    EXPECT_EQ(Finder().TieDirection(CurrentAnalysisPage(), 612, 400), k.side);
}

INSTANTIATE_TEST_SUITE_P(Sides, TieDirectionTest,
                         ::testing::Values(TieSideCase{"Below", 409, 1}, TieSideCase{"Above", 400, -1},
                                           TieSideCase{"None", 0, 0}),
                         [](const ::testing::TestParamInfo<TieSideCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lyr::test

namespace lyr::test {
namespace {

// A new curve against a known one (boxes in page pixels; both on staff 0).
struct MergeCase {
    const char* name;
    bool knownCup;
    RECT knownBox;
    POINT knownStart, knownEnd;
    bool newCup;
    RECT newBox;
    POINT newStart, newEnd;
    bool dropped;
    POINT knownStartAfter, knownEndAfter;  // the known curve's ends afterwards
};

CCurveCandidate MergeCurve(bool cup, const RECT& box, POINT start, POINT end) {
    CCurveCandidate c;
    c.m_bCup = cup ? 1 : 0;
    c.m_rcBox = box;
    c.m_ptStart = start;
    c.m_ptEnd = end;
    c.RecomputeCurveBox();
    return c;
}

class CurveMergeTest : public CurveFinderTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(CurveMergeTest, FirstStep) {
    const MergeCase& k = GetParam();
    ReadyStaff();
    Select();
    Finder().m_aCurves.push_back(
        std::make_unique<CCurveCandidate>(MergeCurve(k.knownCup, k.knownBox, k.knownStart, k.knownEnd)));
    CCurveCandidate n = MergeCurve(k.newCup, k.newBox, k.newStart, k.newEnd);
    EXPECT_EQ(Finder().MergeConflicts(n), k.dropped);
    EXPECT_EQ(Curve(0).m_ptStart, k.knownStartAfter);
    EXPECT_EQ(Curve(0).m_ptEnd, k.knownEndAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CurveMergeTest,
    ::testing::Values(
        // The same start point: the new one goes, whatever its size.
        MergeCase{"SharedStart", false, {320, 240, 480, 244}, {300, 260}, {500, 260},
                  false, {330, 241, 470, 245}, {300, 260}, {520, 262}, true, {300, 260}, {500, 260}},
        // The new curve does not reach beyond its run on the left: it goes.
        MergeCase{"NewCutShort", false, {320, 240, 480, 244}, {300, 260}, {500, 260},
                  false, {330, 241, 470, 245}, {331, 262}, {510, 262}, true, {300, 260}, {500, 260}},
        // The known one is cut short: it takes the new one's values.
        MergeCase{"KnownCutShort", false, {320, 240, 480, 244}, {321, 262}, {500, 260},
                  false, {330, 241, 470, 245}, {298, 262}, {510, 262}, true, {298, 262}, {510, 262}},
        // An arch and a cup over the same place: the one the overlap covers more goes.
        MergeCase{"OppositeSmallerGoes", false, {320, 240, 480, 244}, {300, 262}, {500, 262},
                  true, {340, 250, 460, 256}, {330, 240}, {470, 240}, true, {300, 262}, {500, 262}},
        // Level pieces side by side: the known curve grows by the new one.
        MergeCase{"LevelNeighbourJoins", false, {320, 240, 480, 250}, {300, 262}, {500, 262},
                  false, {481, 241, 560, 251}, {470, 262}, {580, 262}, true, {300, 262}, {580, 262}},
        // Pieces at different heights stay apart.
        MergeCase{"NotLevelStaysApart", false, {320, 240, 480, 250}, {300, 262}, {500, 262},
                  false, {481, 252, 560, 262}, {470, 274}, {580, 274}, false, {300, 262}, {500, 262}}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

// The second step joins only a curve cut short at one end at least.
TEST_F(CurveFinderTest, OnlyACurveCutShortIsJoinedToTheCurveItContinues) {
    ReadyStaff();
    Select();
    Finder().m_aCurves.push_back(
        std::make_unique<CCurveCandidate>(MergeCurve(false, {320, 300, 400, 304}, {300, 330}, {420, 330})));
    // A piece whose end meets the known curve's start, not cut short: left alone.
    CCurveCandidate whole = MergeCurve(false, {240, 310, 280, 314}, {220, 330}, {300, 328});
    EXPECT_FALSE(Finder().JoinCutCurve(whole));
    EXPECT_EQ(Curve(0).m_ptStart, (POINT{300, 330}));
    // Cut short on its left (an obstacle stopped the tracer): joined.
    CCurveCandidate cut = MergeCurve(false, {240, 310, 280, 314}, {240, 330}, {300, 328});
    EXPECT_TRUE(Finder().JoinCutCurve(cut));
    EXPECT_EQ(Curve(0).m_ptStart, (POINT{240, 330}));
}

}  // namespace
}  // namespace lyr::test
