// The stem-list stages over the arrays of all staves: sharing stems with a
// neighbouring staff, removals, hooks and marks held by two chords.

#include <gtest/gtest.h>

#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/PageStages.h"
#include "recognition/notes/StemStore.h"
#include "store/records/Rect16.h"
#include "tests/recognition/localizer/ZoneFixture.h"

namespace lyr::test {
namespace {

class StemStagesTest : public ZoneFixture {
protected:
    void SetUp() override {
        ZoneFixture::SetUp();
        // Staff 0 lines 100 … 180, staff 1 lines 300 … 380.
        m_staves[0] = Stave(50, 1100, 100);
        m_staves[1] = Stave(50, 1100, 300);
        for (int s = 0; s < 2; ++s) m_loc.SetStaveParams(s, m_staves[s], m_header, 10, 12);
    }
    CLocStem& Add(int staff, int left, int top, int bottom) {
        CLocStem& stem = m_loc.GetStaffStems(staff).AddStem();
        stem.Reset();
        stem.SetStemAndChord(RECT{left, top, left + 3, bottom});
        return stem;
    }
    CLocalizer& m_loc = TheLocalizer();
    PageStaveEntry m_staves[2];
    PageHeader m_header = MakePageHeader(1200, 1000, kSetBitWhite);
};

TEST_F(StemStagesTest, AStemReachingTheStaffAboveIsHeldInBoth) {
    Add(1, 400, 230, 330);  // from above the gap's middle (240) into the upper half of staff 1
    Add(1, 300, 290, 370);  // staff 1's own
    Add(0, 500, 120, 190);  // staff 0's own, down a little below it
    m_loc.ShareStemsWithNeighbours();
    CLocStemArray& upper = m_loc.GetStaffStems(0);
    CLocStemArray& lower = m_loc.GetStaffStems(1);
    ASSERT_EQ(upper.Count(), 2);
    EXPECT_EQ(upper.GetAt(0).m_rcStem.left, 500);
    EXPECT_EQ(upper.GetAt(1).m_rcStem.left, 400);
    EXPECT_TRUE(upper.GetAt(1).m_bShared);
    ASSERT_EQ(lower.Count(), 2);
    EXPECT_TRUE(lower.GetAt(0).m_bShared);
    EXPECT_FALSE(lower.GetAt(1).m_bShared);
    EXPECT_FALSE(upper.GetAt(0).m_bShared);
    m_loc.ShareStemsWithNeighbours();  // copied once only
    EXPECT_EQ(upper.Count(), 2);
    EXPECT_EQ(lower.Count(), 2);
}

TEST_F(StemStagesTest, AFullNeighbourLeavesTheStemUnshared) {
    for (int i = 0; i < kStemsTaken; ++i) Add(0, 1000 - i, 110, 170);
    Add(1, 400, 230, 330);
    m_loc.ShareStemsWithNeighbours();
    EXPECT_EQ(m_loc.GetStaffStems(0).Count(), kStemsTaken);
    EXPECT_FALSE(m_loc.GetStaffStems(1).GetAt(0).m_bShared);
}

TEST_F(StemStagesTest, TheRarerHookSideLosesItsHooks) {
    for (int i = 0; i < 8; ++i) {
        CLocStem& stem = Add(i % 2, 900 - 10 * i, 110, 170);
        stem.m_nHooks = 1;
        stem.m_rcHooks = RECT{0, 0, 5, 5};
        stem.m_bHookFlag = i < 3 ? 1 : 0;
    }
    m_loc.KeepMajorityHookSide();
    int flagged = 0, kept = 0;
    for (int s = 0; s < 2; ++s) {
        CLocStemArray& stems = m_loc.GetStaffStems(s);
        for (int i = 0; i < stems.Count(); ++i) {
            flagged += stems.GetAt(i).m_bHookFlag && stems.GetAt(i).m_nHooks > 0;
            kept += stems.GetAt(i).m_nHooks > 0;
        }
    }
    EXPECT_EQ(flagged, 0);
    EXPECT_EQ(kept, 5);
}

TEST_F(StemStagesTest, RemovalsAndInsertionsKeepTheOrder) {
    Add(0, 500, 110, 170).m_nNotes = 1;
    Add(0, 400, 110, 170);
    Add(0, 300, 110, 170).m_nNotes = 2;
    m_loc.RemoveEmptyStems();
    CLocStemArray& stems = m_loc.GetStaffStems(0);
    ASSERT_EQ(stems.Count(), 2);
    EXPECT_EQ(stems.GetAt(1).m_rcStem.left, 300);

    CLocStem extra;
    extra.SetStemAndChord(RECT{350, 110, 353, 170});
    m_loc.InsertStemByX(0, extra);
    ASSERT_EQ(stems.Count(), 3);
    EXPECT_EQ(stems.GetAt(1).m_rcStem.left, 350);
    EXPECT_THROW(m_loc.RemoveStemAt(5, 0), CLocExc_BadNumStave);
}

TEST_F(StemStagesTest, AMarkOnTwoChordsStaysWithTheCloserOne) {
    CLocStem& q = Add(0, 500, 110, 170);
    CLocStem& p = Add(0, 498, 110, 170);
    q.m_rcChord = RECT{490, 120, 510, 170};
    p.m_rcChord = RECT{492, 125, 512, 170};
    for (CLocStem* stem : {&q, &p}) {
        stem->m_dwMarks = 0x4;
        stem->m_rcMarks[2] = RECT{495, 100, 505, 108};
    }
    m_loc.ResolveSharedMark(m_loc.GetStaffStems(0), 0, 0x4, 2);
    EXPECT_EQ(q.m_dwMarks, 0x4u);  // 20 from the mark's top against 25
    EXPECT_EQ(p.m_dwMarks, 0u);

    p.m_dwMarks = 0x4;
    p.m_rcChord.top = 120;  // equal distances: the first chord keeps it
    m_loc.ResolveSharedMark(m_loc.GetStaffStems(0), 0, 0x4, 2);
    EXPECT_EQ(q.m_dwMarks, 0x4u);
    EXPECT_EQ(p.m_dwMarks, 0u);
}

TEST_F(StemStagesTest, StemsAreTracedAndTheirChordsRecognisedOnEveryStaff) {
    // Staff 0: a stem up from a head in the lowest space whose beam leaves
    // to the right, and a bare stroke; staff 1: a stem down from an open head
    // in the top space.
    for (const int top : {100, 300}) m_page.Staff({50, 1100, top, 20, 2, 0});
    m_page.Stem(400, 60, 171, 3);
    m_page.Head(388, 171, 25, 22, 20, false);
    m_page.Beam(400, 60, 520, 60, 9);
    m_page.Stem(700, 60, 200, 3);
    m_page.Stem(600, 311, 381, 3);
    m_page.Head(615, 311, 25, 22, 20, true);
    Publish();
    for (int s = 0; s < 2; ++s) m_loc.SetStaveParams(s, m_staves[s], m_header, 23, 25);
    CShortRect boxes[3];
    boxes[0].Set(700, 60, 703, 200);
    boxes[1].Set(400, 60, 403, 171);
    boxes[2].Set(0, 0, 0, 0);  // empty: no stem
    EXPECT_EQ(m_loc.GetStaffStems(0).AddStemsFromZone(m_buffers, Runs(), boxes, 2), 1);  // the beamed stem traced last
    CShortRect lower;
    lower.Set(600, 311, 603, 381);
    EXPECT_EQ(m_loc.GetStaffStems(1).AddStemsFromZone(m_buffers, Runs(), &lower, 1), 0);
    ASSERT_EQ(m_loc.GetStaffStems(0).Count(), 2);
    EXPECT_TRUE(m_loc.GetStem(0, 1).IsPartUsed(0));

    m_loc.GetStem(0, 1).m_parts[0].Reset();
    LocPrepareStems(TheLocalizer());  // traced again over all staves
    EXPECT_TRUE(m_loc.GetStem(0, 1).IsPartUsed(0));
    EXPECT_FALSE(m_loc.GetStem(0, 0).HasTracedPart());

    LocStemStage(TheLocalizer());
    ASSERT_EQ(m_loc.GetStaffStems(0).Count(), 1);  // the bare stroke is gone
    const CLocStem& up = m_loc.GetStem(0, 0);
    EXPECT_EQ(up.m_rcStem.left, 400);
    ASSERT_EQ(up.m_nNotes, 1);
    EXPECT_EQ(up.m_notes[0].m_nStep, 129);
    EXPECT_TRUE(up.m_notes[0].m_bBlack);
    ASSERT_EQ(m_loc.GetStaffStems(1).Count(), 1);
    const CLocStem& down = m_loc.GetStem(1, 0);
    ASSERT_EQ(down.m_nNotes, 1);
    EXPECT_EQ(down.m_notes[0].m_nStep, 135);
    EXPECT_FALSE(down.m_notes[0].m_bBlack);
    EXPECT_EQ(down.m_bDown, 1);
    EXPECT_GT(m_loc.GetStaffStems(0).Params().m_nHeadCountA, 1);  // the head widths follow
}

}  // namespace
}  // namespace lyr::test
