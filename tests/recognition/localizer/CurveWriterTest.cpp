// Ties and slurs written against the notes of a staff of the store: a tie
// between two notes of one step, slurs over the chords under them, and the
// curves that write nothing. Notation editing's linking and shaping are
// doubles that record their calls.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "model/score/EditModeBits.h"
#include "model/score/EditScore.h"
#include "platform/core/HookSlot.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/localizer/CurveFinder.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/RecognitionHooks.h"
#include "store/blocks/PageScale.h"
#include "store/clipboard/SelectionMarks.h"
#include "store/hooks/ScoreApiHooks.h"
#include "tests/recognition/localizer/LevelStave.h"
#include "tests/store/edits/SystemFixture.h"

namespace lyr::test {
namespace {

class LinkAndShapeDouble : public ScoreApiHooks {
public:
    int LinkStems(ScoreData, int first, int second, int direction, int*) override {
        links.push_back({first, second, direction});
        toolStateAtLink = toolState ? *toolState : 0;
        return linkResult;
    }
    int ShapeSlur(ScoreData, int start, int, const RECT*, int side, const std::int16_t*) override {
        shaped.push_back({start, side});
        return shapeResult >= 0 ? start : -1;
    }
    std::vector<std::array<int, 3>> links;
    std::vector<std::array<int, 2>> shaped;
    int linkResult = 1;
    int shapeResult = 0;
    const std::uint32_t* toolState = nullptr;
    std::uint32_t toolStateAtLink = 0;
};

class ToolBitsDouble : public RecognitionHooks {
public:
    std::uint32_t SetToolBits(std::uint32_t mask, std::uint32_t bits) override {
        state = bits | (state & ~mask);
        return state;
    }
    std::uint32_t state = 0x20 | 0x4;  // the Change class and a bit outside the classes
};

class CurveWriterTest : public SystemFixture {
protected:
    static constexpr int kStep = 5;  // pixels per staff step of a 40-high staff

    void SetUp() override {
        SystemFixture::SetUp();
        if (HasFatalFailure()) return;
        Build({1});
        m_top = StaffRect().top;
        m_staves.m_aEntries[0] = LevelStave(kLeft, kRight, m_top, 10, 10);
        m_staves.m_nStaves = 1;
        m_finder.m_pStaves = &m_staves;
        m_finder.m_nStaffCount = 1;
    }
    void TearDown() override {
        m_score.reset();
        SystemFixture::TearDown();
    }

    // Page y of a staff step (128 the bottom line).
    int StepY(int step) const { return m_top + 40 - (step - 128) * kStep; }

    // A chord of one note at the step; its note's offset.
    int Note(int left, int step, int right = -1, int ties = 0) {
        const int chord = PutChord(left, right < 0 ? left + 12 : right);
        const StaffStreamView view(Block());
        int note = view.NextRecord(view.NextRecord(chord));
        Set(note, rec::note::kStep, step);
        Set(note, rec::note::kTies, ties);
        return note;
    }

    // A curve from (x1, y1) to (x2, y2), page coordinates, `depth` deep.
    static CCurveCandidate Curve(int x1, int y1, int x2, int y2, bool cup, int depth = 6) {
        CCurveCandidate c;
        c.m_bCup = cup ? 1 : 0;
        c.m_ptStart = POINT{x1, y1};
        c.m_ptEnd = POINT{x2, y2};
        const int run = cup ? std::max(y1, y2) + depth : std::min(y1, y2) - depth;
        const int quarter = (x2 - x1) / 4;
        c.m_rcBox = cup ? RECT{x1 + quarter, run - 3, x2 - quarter, run} : RECT{x1 + quarter, run, x2 - quarter, run + 3};
        c.m_nKind = std::abs(y1 - y2) < 4 ? tool::kTie : tool::kLegato;
        c.RecomputeCurveBox();
        return c;
    }

    void Open() { m_score = std::make_unique<CEMFEditScore>(header, data); }
    CCurveCandidate& Add(const CCurveCandidate& c) {
        m_finder.m_aCurves.push_back(std::make_unique<CCurveCandidate>(c));
        return *m_finder.m_aCurves.back();
    }
    int Slurs() const { return static_cast<int>(OffsetsOf(kTypeSlur).size()); }

    int m_top = 0;
    PageStaveTable m_staves;
    CCurveFinder m_finder{TheLocalizer()};
    LinkAndShapeDouble m_api;
    ScopedHook<ScoreApiHooks> m_apiScope{ScoreApiSlot(), &m_api};
    std::unique_ptr<CEMFEditScore> m_score;
};

TEST_F(CurveWriterTest, ACurveBetweenTwoNotesOfOneStepIsTiedThroughNotationEditing) {
    Open();
    const int first = Note(100, 132);
    const int second = Note(300, 132);
    const int y = StepY(131);
    CCurveCandidate& c = Add(Curve(kLeft + 112, y, kLeft + 300, y, true));
    EXPECT_EQ(c.Write(data, 0, m_finder, 0), 1);
    EXPECT_EQ(c.m_nWritten, 1);
    EXPECT_EQ(c.m_nKind, tool::kTie);
    ASSERT_EQ(m_api.links.size(), 1u);
    EXPECT_EQ(m_api.links[0], (std::array<int, 3>{first, second, 1}));  // a cup: below the notes
    EXPECT_EQ(Slurs(), 0);
}

// The classification against the notes, and in which pass each writes.
struct ClassifyCase {
    const char* name;
    int startStep;       // of the note at the curve's start
    int endStep;         // of the note at its end, 0 for none there
    int curveDepth;      // how far the curve box reaches below its ends
    bool lastChord;      // no chord after the start note's
    int strictLinks;     // link calls in the strict pass
    int strictResult;
    int looseResult;     // the second pass
    int kind;
    int linkEnd;         // -2: not linked; -1: linked with no end note
};

class CurveClassifyTest : public CurveWriterTest, public ::testing::WithParamInterface<ClassifyCase> {};

TEST_P(CurveClassifyTest, KindAndPass) {
    const ClassifyCase& k = GetParam();
    Open();
    Note(100, k.startStep);
    if (k.endStep != 0) Note(300, k.endStep);
    if (!k.lastChord && k.endStep == 0) Note(300, k.startStep + 9);
    const int y = StepY(131);
    CCurveCandidate& c = Add(Curve(kLeft + 112, y, kLeft + 300, y, true, k.curveDepth));
    EXPECT_EQ(c.Write(data, 0, m_finder, 0), k.strictResult);
    EXPECT_EQ(static_cast<int>(m_api.links.size()), k.strictLinks);
    EXPECT_EQ(Slurs(), 0) << "no slur in the strict pass";
    if (k.strictResult == 0) {
        EXPECT_EQ(c.Write(data, 0, m_finder, 1), k.looseResult);
    }
    EXPECT_EQ(c.m_nKind, k.kind);
    if (k.linkEnd == -2) {
        EXPECT_TRUE(m_api.links.empty());
    } else {
        ASSERT_FALSE(m_api.links.empty());
        EXPECT_EQ(m_api.links[0][1], k.linkEnd);
    }
    EXPECT_EQ(Slurs(), k.kind == tool::kLegato && k.looseResult == 1 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CurveClassifyTest,
    ::testing::Values(
        // Ends at notes of two steps: a slur, written only in the second pass.
        ClassifyCase{"DifferentSteps", 132, 134, 6, false, 0, 0, 1, tool::kLegato, -2},
        // The only note lies 9 steps from the start point: no start note, a slur.
        ClassifyCase{"StartNoteTooFar", 140, 140, 6, false, 0, 0, 1, tool::kLegato, -2},
        // The start note on the staff's last chord: a tie into the next system.
        ClassifyCase{"IntoNextSystem", 132, 0, 6, true, 1, 1, 1, tool::kTie, -1},
        // A curve box taller than half the staff between equal notes: a slur.
        ClassifyCase{"TallBetweenEqualNotes", 132, 132, 25, false, 0, 0, 1, tool::kLegato, -2}),
    [](const ::testing::TestParamInfo<ClassifyCase>& info) { return std::string(info.param.name); });

TEST_F(CurveWriterTest, ASlurThatCannotBeTiedIsInsertedWithTheCurveBoxAndNoVoice) {
    Open();
    Note(100, 132);
    Note(300, 136);
    const int y = StepY(131);
    CCurveCandidate& c = Add(Curve(kLeft + 112, y, kLeft + 300, y + 10, true));
    EXPECT_EQ(c.Write(data, 0, m_finder, 1), 1);
    const std::vector<int> starts = OffsetsOf(kTypeSlur);
    const std::vector<int> ends = OffsetsOf(kTypeSluEnd);
    ASSERT_EQ(starts.size(), 1u);
    ASSERT_EQ(ends.size(), 1u);
    for (int at : {starts[0], ends[0]}) {
        EXPECT_EQ(Field(at, rec::curve::kVoice), -1);
        EXPECT_EQ(Box(at).left, c.m_rcCurve.left - kLeft);
        EXPECT_EQ(Box(at).right, c.m_rcCurve.right - kLeft);
        EXPECT_EQ(Box(at).top, c.m_rcCurve.top - m_top);
    }
    ASSERT_EQ(m_api.shaped.size(), 1u);
    EXPECT_EQ(m_api.shaped[0], (std::array<int, 2>{starts[0], 1}));
    EXPECT_EQ(EmfFirstSelectedRecord(Block()), -1) << "the chords are not left selected";
}

// A chord whose stem points into the curve (its mark above an arch) and is
// as wide as the curve keeps the slur out; without the mark it goes in.
TEST_F(CurveWriterTest, ASlurOverAChordWhoseStemPointsIntoItIsNotWritten) {
    Open();
    Note(150, 132);
    const int wide = PutChord(165, 390);
    const int stem = StaffStreamView(Block()).NextRecord(wide);
    Note(400, 134);
    const int y = StepY(138);
    for (const bool marked : {true, false}) {
        Set(stem, rec::stem::kFermataBow, marked ? rec::stem::kFermata : 0);
        CCurveCandidate& c = Add(Curve(kLeft + 165, y, kLeft + 385, y, false));
        EXPECT_EQ(c.Write(data, 0, m_finder, 1), marked ? 0 : 1) << marked;
        EXPECT_EQ(Slurs(), marked ? 0 : 1);
        EXPECT_EQ(EmfFirstSelectedRecord(Block()), -1);
    }
}

// The widened box (a quarter staff height on both sides, another on the
// left) must start right of the staff's left edge.
TEST_F(CurveWriterTest, ASlurReachingTheStaffsLeftEdgeIsNotWritten) {
    Open();
    Note(5, 133);
    Note(100, 136);
    const int y = StepY(131);
    CCurveCandidate& atEdge = Add(Curve(kLeft + 20, y, kLeft + 100, y + 10, true));
    EXPECT_EQ(atEdge.Write(data, 0, m_finder, 1), 0);
    EXPECT_EQ(Slurs(), 0);
    EXPECT_EQ(EmfFirstSelectedRecord(Block()), -1);
    CCurveCandidate& inside = Add(Curve(kLeft + 21, y, kLeft + 100, y + 10, true));
    EXPECT_EQ(inside.Write(data, 0, m_finder, 1), 1);
    EXPECT_EQ(Slurs(), 1);
}

// A narrow slur, and one that cannot be shaped, leave the slur beside them alone.
TEST_F(CurveWriterTest, ANarrowOrUnshapedSlurLeavesTheEarlierSlurWhereItWas) {
    Open();
    Note(100, 132);
    Note(200, 136);
    Note(300, 132);
    const int y = StepY(131);
    CCurveCandidate& first = Add(Curve(kLeft + 112, y, kLeft + 200, y + 10, true));
    ASSERT_EQ(first.Write(data, 0, m_finder, 1), 1);
    const int firstId = Field(OffsetsOf(kTypeSlur)[0], rec::curve::kLinkId);

    CCurveCandidate& narrow = Add(Curve(kLeft + 150, y, kLeft + 158, y + 10, true));
    EXPECT_EQ(narrow.Write(data, 0, m_finder, 1), 0);
    EXPECT_EQ(Slurs(), 1);

    m_api.shapeResult = -1;
    CCurveCandidate& unshaped = Add(Curve(kLeft + 150, y, kLeft + 300, y + 10, true));
    EXPECT_EQ(unshaped.Write(data, 0, m_finder, 1), 0);
    ASSERT_EQ(Slurs(), 1);
    EXPECT_EQ(Field(OffsetsOf(kTypeSlur)[0], rec::curve::kLinkId), firstId);
    EXPECT_EQ(OffsetsOf(kTypeSluEnd).size(), 1u);
}

TEST_F(CurveWriterTest, WithoutADocumentNothingIsWritten) {
    Note(100, 132);
    Note(300, 132);
    const int y = StepY(131);
    Add(Curve(kLeft + 112, y, kLeft + 300, y, true));
    EXPECT_EQ(m_finder.WriteResults(CurrentAnalysisPage(), data, 0), 0);
    EXPECT_TRUE(m_api.links.empty());
}

// Tool class 0x10 while the curves are written, the user's class afterwards.
TEST_F(CurveWriterTest, TheToolClassIsSwitchedAroundTheWritesAndRestored) {
    Open();
    ToolBitsDouble tools;
    ScopedHook<RecognitionHooks> scope(RecognitionSlot(), &tools);
    m_api.toolState = &tools.state;
    Note(100, 132);
    Note(300, 132);
    const int y = StepY(131);
    Add(Curve(kLeft + 112, y, kLeft + 300, y, true));
    EXPECT_EQ(m_finder.WriteResults(CurrentAnalysisPage(), data, 0), 1);
    EXPECT_EQ(m_api.toolStateAtLink & editmode::kClassMask, editmode::kInsert);
    EXPECT_EQ(tools.state, 0x20u | 0x4u);
}

// A complete tuplet bracket over a curve keeps it from being written.
TEST_F(CurveWriterTest, ACurveUnderACompleteBracketIsNotWritten) {
    Open();
    Note(100, 132);
    Note(300, 132);
    const int y = StepY(131);
    CCurveCandidate& c = Add(Curve(kLeft + 112, y, kLeft + 300, y, true));
    auto bracket = std::make_unique<CBracketCandidate>();
    bracket->SetLeft(RECT{c.m_rcCurve.left - 5, c.m_rcCurve.top - 5, c.m_rcCurve.left + 10, c.m_rcCurve.bottom + 5});
    EXPECT_FALSE(m_finder.InCompleteBracket(c.m_rcCurve)) << "half a bracket covers nothing";
    bracket->SetRight(RECT{c.m_rcCurve.right - 10, c.m_rcCurve.top - 5, c.m_rcCurve.right + 5, c.m_rcCurve.bottom});
    m_finder.m_aBrackets.push_back(std::move(bracket));
    EXPECT_TRUE(m_finder.InCompleteBracket(c.m_rcCurve));
    EXPECT_EQ(m_finder.WriteResults(CurrentAnalysisPage(), data, 0), 0);
    EXPECT_TRUE(m_api.links.empty());
}

}  // namespace
}  // namespace lyr::test

namespace lyr::test {
namespace {

// The tie pass: a "tieb" and "tie-" of one number between two notes of one
// step become a tie between the notes, unless an open slur is hardly wider.
struct TiePassCase {
    const char* name;
    int endStep;
    int slurWidth;  // 0: no slur around them
    bool linked;
};

class TiePassTest : public CurveWriterTest, public ::testing::WithParamInterface<TiePassCase> {};

TEST_P(TiePassTest, TieMarksBetweenNotes) {
    const TiePassCase& k = GetParam();
    Open();
    if (k.slurWidth > 0) {
        const int slur = Put(kTypeSlur, 90, 90 + k.slurWidth);
        Set(slur, rec::curve::kLinkId, 9);
    }
    const int first = Note(100, 132);
    Set(Put(kTypeTieb, 110, 200), rec::curve::kLinkId, 3);
    const int second = Note(200, k.endStep);
    Set(Put(kTypeTieEnd, 110, 200), rec::curve::kLinkId, 3);
    if (k.slurWidth > 0) Set(Put(kTypeSluEnd, 90, 90 + k.slurWidth), rec::curve::kLinkId, 9);
    m_finder.LinkNoteTies(CurrentAnalysisPage(), data, 0);
    if (!k.linked) {
        EXPECT_TRUE(m_api.links.empty());
        return;
    }
    ASSERT_EQ(m_api.links.size(), 1u);
    EXPECT_EQ(m_api.links[0][0], first);
    EXPECT_EQ(m_api.links[0][1], second);
    EXPECT_EQ(m_api.links[0][2], -1) << "a lone note is the highest: the tie goes above";
}

INSTANTIATE_TEST_SUITE_P(Cases, TiePassTest,
                         ::testing::Values(TiePassCase{"SameStep", 132, 0, true},
                                           TiePassCase{"OtherStep", 134, 0, false},
                                           TiePassCase{"UnderAWideSlur", 132, 400, true},
                                           TiePassCase{"UnderANarrowSlur", 132, 100, false}),
                         [](const ::testing::TestParamInfo<TiePassCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lyr::test

namespace lyr::test {
namespace {

// In the second pass a curve that ties of its staff enclose, one above and
// one below, is still written strictly: as a tie or not at all.
TEST_F(CurveWriterTest, ACurveBetweenTiesAboveAndBelowIsNotMadeASlur) {
    Open();
    Note(100, 132);
    Note(180, 138);  // the tie above: notes over the staff
    Note(190, 124);  // the tie below: notes under it
    Note(230, 138);
    Note(240, 124);
    Note(300, 136);
    const int y = StepY(131);
    for (const bool enclosed : {true, false}) {
        m_finder.RemoveAll();
        Add(Curve(kLeft + 112, y, kLeft + 300, y + 10, true));
        if (enclosed) {
            Add(Curve(kLeft + 192, StepY(139), kLeft + 230, StepY(139), false, 3));
            Add(Curve(kLeft + 202, StepY(123), kLeft + 240, StepY(123), true, 3));
        }
        m_finder.WriteResults(CurrentAnalysisPage(), data, 0);
        ASSERT_TRUE(On(0, 0, 0));
        if (enclosed) {
            EXPECT_EQ(m_api.links.size(), 2u) << "both ties linked";
        }
        EXPECT_EQ(Slurs(), enclosed ? 0 : 1) << enclosed;
    }
}

}  // namespace
}  // namespace lyr::test

namespace lyr::test {
namespace {

// A slur whose widened box meets a box of the chord zone tie pass of about
// its width (within a staff height) is that tie: it goes in no second time.
TEST_F(CurveWriterTest, ASlurOverABoxOfTheTieTablesIsNotInsertedAgain) {
    Open();
    Note(100, 132);
    Note(300, 136);
    std::array<std::vector<std::uint16_t>, 10> storage;
    TransferBuffers buffers{};
    for (std::size_t i = 0; i < storage.size(); ++i) {
        storage[i].assign(1004, 0);
        buffers[i] = storage[i].data();
    }
    m_finder.m_pBuffers = &buffers;
    const int y = StepY(131);
    for (const int extra : {40, 41}) {
        CCurveCandidate& c = Add(Curve(kLeft + 112, y, kLeft + 300, y + 10, true));
        // The widened box: a half staff height more on the left, a quarter on the right.
        const int left = c.m_rcCurve.left - 20;
        const int right = c.m_rcCurve.right + 10 + extra;
        std::uint16_t* table = storage[7].data() + 500;  // the second table
        table[0] = 8;
        table[4] = static_cast<std::uint16_t>(left);
        table[5] = static_cast<std::uint16_t>(c.m_rcCurve.top);
        table[6] = static_cast<std::uint16_t>(right);
        table[7] = static_cast<std::uint16_t>(c.m_rcCurve.bottom);
        EXPECT_EQ(c.Write(data, 0, m_finder, 1), extra <= 40 ? 0 : 1) << extra;
    }
    EXPECT_EQ(Slurs(), 1);
}

}  // namespace
}  // namespace lyr::test
