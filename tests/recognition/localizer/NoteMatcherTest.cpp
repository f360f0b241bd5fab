// The note matcher on a painted staff: stemless heads gathered into pending
// chords, their ledger lines counted, duplicates dropped, the chords
// finished (time signatures, dots) and inserted into the stem array, and
// the chord splits.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "recognition/analysis/AnalysisPage.h"
#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/RecPageContext.h"
#include "recognition/notes/NoteMatcher.h"
#include "recognition/notes/StemStore.h"
#include "tests/recognition/localizer/ZoneFixture.h"

namespace lyr::test {
namespace {

// Staff 0 of the localizer: lines at rows 300 … 380 (spacing 20) from x 50 to 1150.
class NoteMatcherTest : public ZoneFixture {
protected:
    static constexpr int kTop = 300;
    static constexpr int kSpace = 20;

    void SetUp() override {
        ZoneFixture::SetUp();
        m_stave = Stave(50, 1150, kTop, kSpace, 10);
    }
    void Ready() {
        m_page.Staff({50, 1150, kTop, kSpace, 2, 0});
        Publish();
        m_header = AnalysisPageHeader();
        m_loc.SetStaveParams(0, m_stave, m_header, 23, 25);
        m_loc.GetStaffStems(0).Params().SetTransferBuffers(&m_buffers, &Runs());
    }
    static int Row(int step) { return kTop + 4 * kSpace - (step - 128) * kSpace / 2; }
    // The box of a whole note painted (or not) at x with its centre on the step's row.
    RECT Whole(int cx, int step, bool paint = true) {
        if (paint) m_page.WholeNote(cx, Row(step), kSpace);
        return RECT{cx - 17, Row(step) - 10, cx + 17, Row(step) + 11};
    }
    static std::vector<int> StepsOf(const CLocStem& stem) {
        std::vector<int> steps;
        for (int i = 0; i < stem.m_nNotes; ++i) steps.push_back(stem.m_notes[static_cast<std::size_t>(i)].m_nStep);
        return steps;
    }
    bool Add(CNoteMatcher& matcher, std::vector<StemlessHead> heads) { return matcher.AddHeads(0, heads); }

    CLocalizer& m_loc = TheLocalizer();
    PageStaveEntry m_stave;
    PageHeader m_header;
    RecPageContext m_context;
};

TEST_F(NoteMatcherTest, HeadsAtOneXMakeOneChord) {
    Ready();
    CNoteMatcher matcher(TheLocalizer());
    ASSERT_EQ(matcher.ListCount(), 1);
    EXPECT_FALSE(Add(matcher, {})) << "no heads";
    EXPECT_FALSE(matcher.AddHeads(1, std::vector<StemlessHead>{{130, Whole(500, 130, false)}})) << "no list";
    // Two whole notes a third apart in one box: one chord of two.
    ASSERT_TRUE(Add(matcher, {{130, Whole(500, 130, false)}, {132, Whole(500, 132, false)}}));
    ASSERT_EQ(matcher.Pending(0).size(), 1u);
    EXPECT_EQ(StepsOf(*matcher.Pending(0)[0]), (std::vector<int>{130, 132}));
    EXPECT_EQ(matcher.Pending(0)[0]->m_nLedgerLines, 0);
    EXPECT_TRUE(matcher.Pending(0)[0]->m_bAddedNotes);
    // A third found later in another box at the same x joins; a step the chord has does not.
    ASSERT_TRUE(Add(matcher, {{134, Whole(510, 134, false)}, {132, Whole(510, 132, false)}}));
    ASSERT_EQ(matcher.Pending(0).size(), 1u);
    EXPECT_EQ(StepsOf(*matcher.Pending(0)[0]), (std::vector<int>{130, 132, 134}));
    // Twice a head's width from the chord's middle a new chord begins.
    ASSERT_TRUE(Add(matcher, {{130, Whole(580, 130, false)}}));
    EXPECT_EQ(matcher.Pending(0).size(), 2u);
}

// Heads from many boxes at one x: the sixteenth is refused by the stem
// store (the dispatcher catches it per candidate) and the fifteen stay.
TEST_F(NoteMatcherTest, AChordFullOfHeadsRefusesTheNext) {
    Ready();
    CNoteMatcher matcher(TheLocalizer());
    for (int i = 0; i < kNotesTaken; ++i) ASSERT_TRUE(Add(matcher, {{110 + 2 * i, Whole(500, 130, false)}}));
    EXPECT_THROW(Add(matcher, {{150, Whole(500, 130, false)}}), CLocExc);
    ASSERT_EQ(matcher.Pending(0).size(), 1u);
    EXPECT_EQ(matcher.Pending(0)[0]->m_nNotes, kNotesTaken);
}

TEST_F(NoteMatcherTest, LedgerLinesBetweenAHeadAndItsStaff) {
    for (const int y : {Row(138), Row(140)}) m_page.LedgerLine(400, y - 1, 46, 2);
    for (const int y : {Row(126)}) m_page.LedgerLine(700, y - 1, 46, 2);
    Ready();
    EXPECT_EQ(CountLedgerLinesForHead(140, Whole(400, 140), TheLocalizer(), 0), 2);
    EXPECT_EQ(CountLedgerLinesForHead(125, Whole(700, 125), TheLocalizer(), 0), 1);
    EXPECT_EQ(CountLedgerLinesForHead(133, Whole(900, 133), TheLocalizer(), 0), 0);
    CNoteMatcher matcher(TheLocalizer());
    ASSERT_TRUE(Add(matcher, {{140, Whole(400, 140, false)}}));
    EXPECT_EQ(matcher.Pending(0)[0]->m_nLedgerLines, 2);
}

// Of two heads a step apart whose left edges nearly meet, the one on a
// line goes when it comes first; otherwise the second goes.
TEST_F(NoteMatcherTest, AdjacentDuplicatesAreDropped) {
    struct Case {
        int first, second, shift;
        std::vector<int> kept;
    };
    const Case cases[] = {
        {132, 131, 2, {131}},
        {131, 132, 2, {131}},
        {131, 130, 2, {131}},
        {130, 131, 2, {131}},
        {132, 131, 6, {132, 131}},  // a quarter of the width apart: two heads
        {132, 130, 0, {132, 130}},  // a third: two heads
    };
    for (const Case& c : cases) {
        CLocStem stem;
        stem.AddNote(c.first, RECT{500, 300, 524, 314});
        stem.AddNote(c.second, RECT{500 + c.shift, 306, 524 + c.shift, 320});
        CNoteMatcher::RemoveAdjacentDuplicates(stem);
        EXPECT_EQ(StepsOf(stem), c.kept) << c.first << " then " << c.second << " shifted " << c.shift;
    }
}

TEST_F(NoteMatcherTest, CommittedChordsGoIntoTheStemArrayByX) {
    Ready();
    CLocStem& stemmed = m_loc.GetStaffStems(0).AddStem();
    stemmed.SetStemAndChord(RECT{600, 250, 603, 330});
    CNoteMatcher matcher(TheLocalizer());
    Add(matcher, {{130, Whole(500, 130)}});
    Add(matcher, {{132, Whole(800, 132)}});
    // A pending chord over a recognised time signature is never inserted.
    m_loc.TimeSignatures().AddTimeSigPart(true, 0, RECT{980, 300, 1010, 380}, 4, 4);
    Add(matcher, {{130, Whole(1000, 130)}});
    ASSERT_EQ(matcher.CommitChords(m_context, CurrentAnalysisPage()), 1);
    CLocStemArray& stems = m_loc.GetStaffStems(0);
    ASSERT_EQ(stems.Count(), 3);
    EXPECT_EQ(stems.GetAt(0).m_rcStem.left, 800 - 17);
    EXPECT_EQ(stems.GetAt(1).m_rcStem.left, 600);
    EXPECT_EQ(stems.GetAt(2).m_rcStem.left, 500 - 17);
    EXPECT_EQ(StepsOf(stems.GetAt(2)), std::vector<int>{130});
    EXPECT_EQ(matcher.Pending(0).size(), 3u) << "the pending chords stay with the matcher";
}

TEST_F(NoteMatcherTest, DotsRightOfAStemlessChord) {
    // Whole notes on the second line at x 200, 500 and 800 with 1, 3 and 4
    // dots in the space above, 13 pixels apart.
    const int dots[] = {1, 3, 4};
    const int xs[] = {200, 500, 800};
    for (int k = 0; k < 3; ++k)
        for (int d = 0; d < dots[k]; ++d) m_page.Dot(xs[k] + 17 + 12 + 13 * d, Row(131), 7);
    for (int x : xs) Whole(x, 130);
    Ready();
    CNoteMatcher matcher(TheLocalizer());
    for (int x : xs) Add(matcher, {{130, Whole(x, 130, false)}});
    ASSERT_EQ(matcher.CommitChords(m_context, CurrentAnalysisPage()), 1);
    CLocStemArray& stems = m_loc.GetStaffStems(0);
    ASSERT_EQ(stems.Count(), 3);
    EXPECT_EQ(stems.GetAt(2).m_nDots, 1);
    EXPECT_EQ(stems.GetAt(1).m_nDots, 3);
    EXPECT_EQ(stems.GetAt(0).m_nDots, 3) << "a fourth dot is not looked for";
}

TEST_F(NoteMatcherTest, NoListsNoCommit) {
    ResetLocalizer();
    CNoteMatcher matcher(TheLocalizer());
    EXPECT_EQ(matcher.ListCount(), 0);
    EXPECT_EQ(matcher.CommitChords(m_context, CurrentAnalysisPage()), 0);
}

TEST_F(NoteMatcherTest, ChordsSplitAtTheirWidestGaps) {
    Ready();
    const std::vector<int> steps{120, 122, 130, 132, 140};
    const auto chord = [&] {
        std::vector<StemlessHead> heads;
        for (int step : steps) heads.push_back({step, Whole(500, step, false)});
        return heads;
    };
    struct Case {
        int parts;
        std::vector<std::vector<int>> chords;
    };
    const Case cases[] = {
        {0, {{120, 122, 130, 132, 140}}},
        {1, {{120, 122, 130, 132, 140}}},
        {2, {{130, 132, 140}, {120, 122}}},  // equal gaps: the lower one
        {3, {{140}, {120, 122}, {130, 132}}},
        {9, {{140}, {120, 122}, {130, 132}}},
    };
    for (const Case& c : cases) {
        CNoteMatcher matcher(TheLocalizer());
        Add(matcher, chord());
        matcher.SplitPendingChords(c.parts);
        std::vector<std::vector<int>> made;
        for (const auto& pending : matcher.Pending(0)) {
            std::vector<int> s = StepsOf(*pending);
            std::sort(s.begin(), s.end());
            made.push_back(s);
        }
        EXPECT_EQ(made, c.chords) << c.parts << " parts";
    }
    // A stem of the array: its parts follow it.
    CLocStemArray& stems = m_loc.GetStaffStems(0);
    CLocStem& stem = stems.AddStem();
    for (int step : steps) stem.AddNote(step, Whole(500, step, false));
    SplitStemAtGaps(stems, 0, 3);
    ASSERT_EQ(stems.Count(), 3);
    EXPECT_EQ(StepsOf(stems.GetAt(0)), std::vector<int>{140});
    EXPECT_EQ(StepsOf(stems.GetAt(1)).size(), 2u);
    EXPECT_EQ(StepsOf(stems.GetAt(2)).size(), 2u);
}

}  // namespace
}  // namespace lyr::test
