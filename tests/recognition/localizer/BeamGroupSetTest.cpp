// The page's beam groups: built from the traced stem ends by the beam
// passes, joined where they share stems, the staves' beam thickness evened
// out, and the entries kept in step with the stem arrays.

#include <gtest/gtest.h>

#include <vector>

#include "recognition/localizer/Localizer.h"
#include "recognition/notes/BeamGroupSet.h"
#include "recognition/notes/StemStore.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/localizer/SymbolEraser.h"
#include "tests/recognition/localizer/TracedBeam.h"
#include "tests/recognition/localizer/PageDib.h"
#include "tests/recognition/localizer/ZoneFixture.h"

namespace lyr::test {
namespace {

// Builds beam groups from stems, either painted on a page and traced or added by hand, and checks
// grouping, joining, thickness and entry indices. Tests that trace paint the page first, then call
// Ready to publish it and set up two staves, then add stems and trace their ends before Sort makes
// the groups. The other tests feed hand-made segments and stem numbers straight to the group set,
// most of them after Ready. Stems and groups live in one shared localizer, so a group names its
// stems by staff, index and end rather than by pointer.
class BeamGroupSetTest : public ZoneFixture {
protected:
    // Staff 0 with its top line at 300 (H = 80); staff 1 at 600 with `spacing`.
    void Ready(int spacing = 20) {
        // Painting has to be finished by now: the header read next and the later tracing work on
        // the published page.
        Publish();
        m_header = AnalysisPageHeader();
        m_staves[0] = Stave(50, 1150, 300);
        m_staves[1] = Stave(50, 1150, 600, spacing);
        for (int s = 0; s < 2; ++s) {
            m_loc.SetStaveParams(s, m_staves[s], m_header, 23, 25);
            m_loc.GetStaffStems(s).Params().SetTransferBuffers(&m_buffers, &Runs());
        }
    }
    // The tests add stems from right to left, so a higher index means a smaller x.
    CLocStem& Add(int staff, int left, int top, int bottom) {
        CLocStem& stem = m_loc.GetStaffStems(staff).AddStem();
        stem.Reset();
        stem.SetStemAndChord(RECT{left, top, left + 3, bottom});
        return stem;
    }
    // A level or sloping beam piece, 10 thick.
    static CLocStemPart Segment(int x1, int y1, int x2, int y2) {
        // The slope is rise over run, so (300,200) to (400,210) gives 0.1; a piece with equal x
        // values gets 0 instead of a division by zero.
        return Piece(x1, y1, x2, y2, 10, 1, x2 != x1 ? double(y2 - y1) / (x2 - x1) : 0.0);
    }
    static std::vector<std::vector<int>> Entries(const CLocBeamGroup& g) {
        std::vector<std::vector<int>> out;
        // Bounded by m_nEntries, not by the array's size, because slots past the count can hold
        // leftovers of removed entries.
        for (int i = 0; i < g.m_nEntries; ++i) {
            const CLocBeamEntry& e = g.m_entries[static_cast<std::size_t>(i)];
            out.push_back({e.staff, e.stem, e.end});
        }
        return out;
    }
    CLocalizer& m_loc = TheLocalizer();
    CLocBeamGroupSet& m_groups = TheLocalizer().BeamGroups();
    PageHeader m_header;
    PageStaveEntry m_staves[2];
};

// Ready is left out on purpose: it would create the stem arrays whose absence is checked at the
// end.
TEST_F(BeamGroupSetTest, APageWithoutStemsBuildsNothing) {
    EXPECT_EQ(m_groups.Sort(), 0);
    EXPECT_EQ(m_groups.GetGroupCount(), 0);
    EXPECT_EQ(m_loc.CountStaves(), 0) << "no stem array is made for the passes";
}

TEST_F(BeamGroupSetTest, StemsUnderOneBeamBecomeOneGroupAndALoneStubNone) {
    // Three stems up under one beam (the middle one traces it through), and a
    // stem with a stub of a beam that reaches no other stem.
    m_page.Beam(400, 220, 643, 220, 10);
    for (int x : {400, 520, 640}) m_page.Stem(x, 220, 330, 3);
    m_page.Stem(900, 220, 330, 3);
    m_page.Beam(900, 220, 960, 220, 10);
    Ready();
    // The stub's stem at 900 is added first and takes index 0; 640, 520 and 400 become 1, 2 and 3,
    // which is why the group lists 3, 2, 1. End 0 is the top end, where the beam lies.
    for (int x : {900, 640, 520, 400}) Add(0, x, 220, 330).TraceEnds(m_loc.GetStaffStems(0).Params());
    ASSERT_EQ(m_groups.Sort(), 1);
    const CLocBeamGroup& group = m_groups.Group(0);
    EXPECT_EQ(Entries(group), (std::vector<std::vector<int>>{{0, 3, 0}, {0, 2, 0}, {0, 1, 0}}))
        << "sorted by staff and descending stem index";
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(m_loc.GetStem(0, i).EndHasBeams(0)) << i;
    EXPECT_FALSE(m_loc.GetStem(0, 0).HasBeams()) << "the stub's group was dropped";
    POINT start{}, end{};
    ASSERT_EQ(m_groups.GetGroupStart(0, start), 0);
    ASSERT_EQ(m_groups.GetGroupEnd(0, end), 0);
    EXPECT_NEAR(start.x, 400, 3);
    // The last stem's left edge 640 plus its width of 3.
    EXPECT_NEAR(end.x, 643, 3);
    EXPECT_NEAR(start.y, 220, 1);
    EXPECT_EQ(m_groups.GetGroupStaff(0), 0);
    // Starts at -1 so that the 0 below shows the call really wrote the end.
    int groupEnd = -1;
    EXPECT_EQ(m_groups.GetGroupStaffAndEnd(0, &groupEnd), 0);
    EXPECT_EQ(groupEnd, 0);
}

TEST_F(BeamGroupSetTest, TheBeamsArePaintedOutBetweenTheirStems) {
    m_page.Beam(400, 220, 643, 220, 10);
    for (int x : {400, 520, 640}) m_page.Stem(x, 220, 330, 3);
    Ready();
    for (int x : {640, 520, 400}) Add(0, x, 220, 330).TraceEnds(m_loc.GetStaffStems(0).Params());
    ASSERT_EQ(m_groups.Sort(), 1);
    // The bitmap the eraser paints: ink over the beam and a row of ink under it.
    Dib dib(kWidth, kHeight);
    // The ink runs past the stems on both sides, 380 to 660 against 400 to 643, so columns 390 and
    // 655 can show that erasing stops at the outer stems.
    for (int y = 220; y < 230; ++y) dib.Ink(380, 660, y);
    dib.Ink(380, 660, 240);
    CSymbolEraser eraser;
    eraser.Init(dib.bytes, PageStaveTable{}, 3);
    m_groups.MarkAreas(eraser);
    // These columns lie between the stems, clear of the three-wide strokes at 400, 520 and 640.
    for (int x : {410, 470, 600}) {
        for (int y = 220; y < 230; ++y) EXPECT_FALSE(dib.Ink(x, y)) << x << ", " << y;
        EXPECT_TRUE(dib.Ink(x, 240)) << "below the beam " << x;
    }
    EXPECT_TRUE(dib.Ink(390, 225)) << "left of the first stem";
    EXPECT_TRUE(dib.Ink(655, 225)) << "right of the last stem";
}

TEST_F(BeamGroupSetTest, GroupsSharingAStemKeepTheOutermostLine) {
    Ready();
    // Indices 0, 1 and 2 stand at x 600, 500 and 400. Both groups below hold stem 1, and that
    // shared stem is what makes them join.
    for (int x : {600, 500, 400}) Add(0, x, 200, 300);
    // Stems up: the upper line (y 200) lies away from the heads.
    CLocBeamGroup& lower = m_groups.AddNewGroup(Segment(400, 220, 503, 220), 0, 2, 0);
    lower.AddEntry(0, 1, 0);
    CLocBeamGroup& upper = m_groups.AddNewGroup(Segment(500, 200, 603, 200), 0, 1, 0);
    upper.AddEntry(0, 0, 0);
    // Saved while each group still holds its own two entries, before the join brings the kept one
    // to three.
    for (int g = 0; g < 2; ++g) m_groups.Group(g).SaveTracedCount();
    m_groups.FilterAndJoinGroups();
    ASSERT_EQ(m_groups.GetGroupCount(), 1);
    const CLocBeamGroup& kept = m_groups.Group(0);
    EXPECT_EQ(kept.m_nEntries, 3);
    // The upper line began at 500; taking over stem 2 pulls its start to 400 while its y stays
    // 200.
    EXPECT_EQ(kept.m_segment.m_x1, 400) << "reaches the stems it took";
    EXPECT_EQ(kept.m_segment.m_y1, 200);
}

TEST_F(BeamGroupSetTest, BeamThicknessIsEvenedOutOnlyOverStavesOfOneSize) {
    struct Case {
        int spacing;  // of staff 1; staff 0 has 20
        bool evened;
    } cases[] = {{20, true}, {19, true}, {16, false}, {24, false}};
    for (const Case& c : cases) {
        Ready(c.spacing);
        CStaveParams& first = m_loc.GetStaffStems(0).Params();
        CStaveParams& second = m_loc.GetStaffStems(1).Params();
        first.ResetBeamThickness(9);
        // Only staff 0 gets a thickness sample; staff 1 keeps its reset value of 6 unless the
        // evening out overwrites it.
        first.AddBeamThickness(15, 0);
        second.ResetBeamThickness(6);
        // Read back rather than written as a number, so the test doesn't depend on how a sample is
        // weighed against the reset value.
        const int before = first.m_nBeamThickness;
        m_groups.UnifyBeamThickness();
        EXPECT_EQ(first.m_nBeamThickness, before) << c.spacing;
        EXPECT_EQ(second.m_nBeamThickness, c.evened ? before : 6) << c.spacing;
    }
}

TEST_F(BeamGroupSetTest, EntriesFollowTheStemArrays) {
    Ready();
    CLocBeamGroup& group = m_groups.AddNewGroup(Segment(100, 200, 200, 200), 2, 5, 0);
    group.AddEntry(2, 6, 0);
    group.AddEntry(2, 9, 1);
    group.AddEntry(3, 6, 0);
    // Stem 5 loses its entry and higher indices on staff 2 drop by one, 6 to 5 and 9 to 8; index 6
    // on staff 3 must not move.
    m_groups.RemoveStem(2, 5);
    EXPECT_EQ(Entries(m_groups.Group(0)), (std::vector<std::vector<int>>{{2, 5, 0}, {2, 8, 1}, {3, 6, 0}}));

    m_groups.RemoveAll();
    m_groups.AddNewGroup(Segment(100, 200, 200, 200), 1, 4, 1).AddEntry(1, 7, 1);
    m_groups.AddNewGroup(Segment(300, 200, 400, 200), 1, 4, 0).AddEntry(1, 2, 0);
    // With 1 as last argument, entries above index 4 move up, but an entry at 4 itself moves only
    // if it is a bottom-end one: group 0 goes from 4 to 5, group 1 stays at 4.
    m_groups.InsertStem(1, 4, 1);
    EXPECT_EQ(Entries(m_groups.Group(0)), (std::vector<std::vector<int>>{{1, 5, 1}, {1, 8, 1}}));
    EXPECT_EQ(Entries(m_groups.Group(1)), (std::vector<std::vector<int>>{{1, 4, 0}, {1, 2, 0}}))
        << "the split keeps its top-end beams at the old index";
    // With 0, the entry at index 4 moves up too, whatever its end; index 2 lies below the
    // insertion and stays.
    m_groups.InsertStem(1, 4, 0);
    EXPECT_EQ(Entries(m_groups.Group(1)), (std::vector<std::vector<int>>{{1, 5, 0}, {1, 2, 0}}));

    // The only stem of a group removed takes the group with it.
    m_groups.RemoveAll();
    m_groups.AddNewGroup(Segment(100, 200, 200, 200), 0, 3, 0);
    m_groups.RemoveStem(0, 3);
    EXPECT_EQ(m_groups.GetGroupCount(), 0);
}

TEST_F(BeamGroupSetTest, AnswersForAnIndexOutsideTheGroups) {
    Ready();
    m_groups.AddNewGroup(Segment(300, 200, 400, 210), 0, 0, 0);
    // Arbitrary values that a failed call must leave as they are.
    POINT point{7, 8};
    EXPECT_EQ(m_groups.GetGroupStart(1, point), -1);
    EXPECT_EQ(m_groups.GetGroupEnd(-1, point), -1);
    EXPECT_EQ(point, (POINT{7, 8})) << "left untouched";
    EXPECT_EQ(m_groups.GetGroupStemCount(1), -1);
    EXPECT_EQ(m_groups.GetGroupStaff(1), -1);
    int end = 5;
    EXPECT_EQ(m_groups.GetGroupStaffAndEnd(1, &end), -1);
    EXPECT_EQ(end, 5);
    EXPECT_EQ(m_groups.GetGroupStemCount(0), 1);
}

TEST_F(BeamGroupSetTest, NewGroupsTakeTheirPlaceByStartAndTheFoundingStavesFlags) {
    Ready();
    // Cleared before the groups are added, since a new group takes its join flags from its
    // founding staff.
    m_loc.GetStaffFlags(1).m_bStaffBelow = 0;
    m_groups.AddNewGroup(Segment(500, 200, 600, 200), 0, 0, 0);
    m_groups.AddNewGroup(Segment(300, 200, 400, 200), 0, 1, 0);
    // Same start as the first group but a longer beam: only the start decides the place, so it
    // goes behind the earlier one.
    m_groups.AddNewGroup(Segment(500, 200, 700, 200), 1, 2, 0);
    std::vector<int> starts, stems;
    for (int g = 0; g < m_groups.GetGroupCount(); ++g) {
        starts.push_back(m_groups.Group(g).m_segment.m_x1);
        stems.push_back(m_groups.Group(g).m_entries[0].stem);
    }
    EXPECT_EQ(starts, (std::vector<int>{300, 500, 500}));
    EXPECT_EQ(stems, (std::vector<int>{1, 0, 2})) << "equal starts keep their order";
    EXPECT_EQ(m_groups.Group(2).m_bJoinBelow, 0);
    EXPECT_EQ(m_groups.Group(2).m_bJoinAbove, 1);
}

}  // namespace
}  // namespace lyr::test
