// The localizer's per-staff arrays and flags, the barline results and the
// seek of a page's n-th staff.

#include <gtest/gtest.h>

#include "model/score/DocumentSettings.h"
#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/PageDriver.h"
#include "recognition/localizer/RecognitionOptions.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/PageStaffSeek.h"
#include "recognition/localizer/PageStages.h"
#include "recognition/notes/StemStore.h"
#include "tests/store/support/ScoreFixture.h"

namespace lyr {
namespace {

// The tests work on the one shared localizer, so whatever a test leaves in it would reach the next
// one. TearDown therefore resets it before the score fixture is taken down.
class LocalizerTest : public test::ScoreFixture {
protected:
    void TearDown() override {
        ResetLocalizer();
        ScoreFixture::TearDown();
    }
    CLocalizer& m_loc = TheLocalizer();
};

TEST_F(LocalizerTest, StaffArraysAreMadeOnceAndCountedOnce) {
    for (int bad : {64, -1}) {
        try {
            m_loc.GetStaffStems(bad);
            ADD_FAILURE() << bad;
        } catch (const CLocExc_BadNumStave& e) {
            EXPECT_EQ(e.m_nNumber, bad);
        }
    }
    // The first request for a staff makes its array and later ones return the same object, so
    // references stay good until a reset.
    CLocStemArray& first = m_loc.GetStaffStems(0);
    EXPECT_EQ(&m_loc.GetStaffStems(0), &first);
    m_loc.GetStaffStems(1);
    m_loc.GetStaffStems(3);
    // Staves 0, 1 and 3 now have arrays. CountStaves stops at the first gap, so staff 3 does not
    // count.
    EXPECT_EQ(m_loc.m_nStaves, 3);
    EXPECT_EQ(m_loc.CountStaves(), 2);  // staff 2 has none
    // Unlike GetStaffStems, GetStem makes no array for a staff without one but throws.
    EXPECT_THROW(m_loc.GetStem(2, 0), CLocExc_BadNumStave);
    EXPECT_THROW(m_loc.GetStem(0, 256), CLocExc_BadNumStem);

    // The flag is cleared first because 1 is its default; only then does the check after Reset
    // prove that it was restored.
    m_loc.GetStaffFlags(0).m_bStaffBelow = 0;
    m_loc.Reset();
    EXPECT_EQ(m_loc.CountStaves(), 0);
    EXPECT_EQ(m_loc.m_nStaves, 0);
    EXPECT_EQ(m_loc.GetStaffFlags(0).m_bStaffBelow, 1);
}

TEST_F(LocalizerTest, SystemFlagsFaceOnlyStavesOfTheSameSystem) {
    AddPart("A", 1, {2, 3, 1});
    ASSERT_GT(SeekTo(0, 0, 0), 0);
    LocMarkSystemStaves(TheLocalizer(), data, 0);
    // Each pair is staff below, staff above. Staves are numbered through the page, so the systems
    // hold 0 to 1, 2 to 4 and 5; staff 1 has none below although staff 2 follows.
    const int expected[][2] = {{1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    for (int s = 0; s < 6; ++s) {
        EXPECT_EQ(m_loc.GetStaffFlags(s).m_bStaffBelow, expected[s][0]) << s;
        EXPECT_EQ(m_loc.GetStaffFlags(s).m_bStaffAbove, expected[s][1]) << s;
    }
}

TEST_F(LocalizerTest, SeekPageStaffCountsAcrossSystems) {
    AddPart("A", 1, {2, 3});
    ASSERT_GT(SeekTo(0, 0, 0), 0);
    // The first system takes staves 0 and 1, so page staff 3 is staff 3 - 2 = 1 of system 1.
    EXPECT_TRUE(SeekPageStaff(data, 0, 3));
    EXPECT_EQ(EmfCurSystem(data, 0), 1);
    EXPECT_EQ(EmfCurStaff(data, 0), 1);
    EXPECT_TRUE(SeekPageStaff(data, 0, 0));
    EXPECT_EQ(EmfCurSystem(data, 0), 0);
    EXPECT_FALSE(SeekPageStaff(data, 0, 5));  // the page's staff count
}

TEST_F(LocalizerTest, BarlineResultsStayInStaffAndLeftEdgeOrder) {
    const CShortRect boxes[] = {{300, 0, 304, 40}, {100, 0, 104, 40}, {200, 50, 204, 90}, {100, 0, 102, 40}};
    const int staves[] = {0, 0, 1, 0};
    // The staff is compared before the left edge: the box at 200 on staff 1 ends up behind the one
    // at 300 on staff 0.
    for (int i = 0; i < 4; ++i) LocAddSortedResult(staves[i], boxes[i], 0);
    const CResultList& list = m_loc.Barlines();
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.GetEntry(0).m_rcBox.right, 102);  // the later of two equal left edges goes first
    EXPECT_EQ(list.GetEntry(1).m_rcBox.right, 104);
    EXPECT_EQ(list.GetEntry(2).m_rcBox.left, 300);
    EXPECT_EQ(list.GetEntry(3).m_nStave, 1);
    EXPECT_THROW(list.GetEntry(4), CLocExc_BadNum);
}

TEST_F(LocalizerTest, APageStartsWithoutWhatACutPageLeft) {
    LocAddSortedResult(0, CShortRect{100, 0, 104, 40}, 0);
    m_loc.GetStaffStems(0);
    LocStartPage();
    EXPECT_EQ(m_loc.Barlines().GetCount(), 0);
    EXPECT_EQ(m_loc.CountStaves(), 0);
}

TEST_F(LocalizerTest, OptionsComeFromTheDocumentSettings) {
    const VovDocumentSettings saved = DocumentSettings();
    DocumentSettings().SetWord(42, kOptionPedals | kOptionTriplets);
    DocumentSettings().SetByte(48, 6);
    EXPECT_TRUE(RecognitionOption(kOptionPedals));
    EXPECT_FALSE(RecognitionOption(kOptionText));
    // The answer is the stored byte less one, so 6 gives 5 and an unset 0 gives -1, not 0.
    EXPECT_EQ(FretboardStringGaps(), 5);
    DocumentSettings().SetByte(48, 0);
    EXPECT_EQ(FretboardStringGaps(), -1);
    DocumentSettings() = saved;
}

TEST_F(LocalizerTest, MeanOpenHeadWidthOverTheLeadingStaves) {
    EXPECT_EQ(LocMeanOpenHeadWidth(TheLocalizer()), 0);
    const int widths[] = {14, 15, 17};
    for (int s = 0; s < 3; ++s) m_loc.GetStaffStems(s).Params().m_nHeadWidthB = widths[s];
    // The widths add up to 46, and 46 / 3 = 15.33 gives 15. With no staves, as checked above, the
    // mean is 0.
    EXPECT_EQ(LocMeanOpenHeadWidth(TheLocalizer()), 15);
}

}  // namespace
}  // namespace lyr
