// The candidate lists: order, writing stave by stave, the signature parts,
// snapping and the whole- and half-rest line snap.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/ResultLists.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/Rect16.h"
#include "tests/recognition/localizer/PageDriverFixture.h"

namespace lyr::test {
namespace {

RECT Area(int l, int t, int r, int b) { return RECT{l, t, r, b}; }

// Records which entry was written on which staff of the cursor row.
class RecordingList : public CCandidateList {
public:
    void WriteEntry(int i, ScoreData data, int row) override {
        written.emplace_back(GetEntry(i).m_rcBox.left, EmfCurSystem(data, row) * 10 + EmfCurStaff(data, row));
    }
    std::vector<std::pair<int, int>> written;  // left edge, system × 10 + staff
};

class ResultListsTest : public PageDriverFixture {
protected:
    void TearDown() override {
        ResetLocalizer();
        PageDriverFixture::TearDown();
    }
};

TEST_F(ResultListsTest, EntriesAreWrittenStaveByStaveRightToLeft) {
    MakePage({1, 1});
    RecordingList list;
    list.AddEntry(1, Area(5, 0, 9, 9));
    for (int left : {10, 50, 30}) list.AddEntry(0, Area(left, 0, left + 4, 9));
    EXPECT_EQ(list.WriteAll(data, 0), 4);
    EXPECT_EQ(list.written, (std::vector<std::pair<int, int>>{{50, 0}, {30, 0}, {10, 0}, {5, 10}}));
    EXPECT_THROW(list.GetEntry(4), CLocExc_BadNum);
}

TEST_F(ResultListsTest, SignaturesCollectTheirParts) {
    CTimeSigList times;
    times.AddTimeSigPart(false, 0, Area(0, 0, 9, 9), 3, 4);
    EXPECT_EQ(times.GetCount(), 0);  // nothing to join and no start allowed
    times.AddTimeSigPart(true, 0, Area(100, 10, 110, 30), 3, 4);
    times.AddTimeSigPart(false, 2, Area(100, 210, 112, 230), 3, 4);  // same values on another stave joins
    ASSERT_EQ(times.GetCount(), 1);
    const auto& time = static_cast<const TimeSigEntry&>(times.GetEntry(0));
    EXPECT_EQ(time.m_nParts, 2);
    EXPECT_EQ(time.m_rcBox.bottom, 230);
    EXPECT_EQ(time.m_rcBox.right, 112);
    for (int k = 2; k < 40; ++k) times.AddTimeSigPart(false, 0, Area(k, 0, k + 1, 1), 3, 4);
    EXPECT_EQ(time.m_nParts, kTimeParts);  // the 37th and later are dropped
    times.AddTimeSigPart(true, 1, Area(0, 0, 1, 1), 2, 4);
    EXPECT_EQ(times.GetCount(), 2);
    // The next system's first staff starts an entry of its own, with the
    // values of the last entry too; its second staff joins it.
    times.AddTimeSigPart(true, 2, Area(300, 0, 310, 20), 2, 4);
    times.AddTimeSigPart(false, 3, Area(300, 100, 310, 120), 2, 4);
    ASSERT_EQ(times.GetCount(), 3);
    EXPECT_EQ(static_cast<const TimeSigEntry&>(times.GetEntry(1)).m_nParts, 1);
    const auto& next = static_cast<const TimeSigEntry&>(times.GetEntry(2));
    EXPECT_EQ(next.m_nStave, 2);
    EXPECT_EQ(next.m_nParts, 2);

    CKeySigList keys;
    CShortRect boxes[9];
    for (int k = 0; k < 9; ++k) boxes[k].Set(10 * k, 0, 10 * k + 8, 20);
    keys.AddKeySig(0, 1, 9, boxes);
    const auto& key = static_cast<const KeySigEntry&>(keys.GetEntry(0));
    EXPECT_EQ(key.m_nParts, kKeyParts);
    EXPECT_EQ(key.m_rcBox.right, 78);
}

TEST_F(ResultListsTest, SnappingTakesTheFirstTouchingEntry) {
    CResultList list;
    list.AddEntry(0, Area(0, 0, 10, 10));
    list.AddEntry(0, Area(5, 5, 50, 50));
    RECT box = Area(10, 10, 20, 20);  // touches the first at a corner
    EXPECT_TRUE(list.SnapToEntry(box));
    EXPECT_EQ(box.right, 10);
    RECT apart = Area(60, 60, 70, 70);
    EXPECT_FALSE(list.SnapToEntry(apart));
    EXPECT_EQ(apart.left, 60);
    EXPECT_TRUE(list.ContainsBox(Area(6, 6, 50, 50)));
    EXPECT_FALSE(list.ContainsBox(Area(6, 6, 51, 50)));
    auto taken = list.RemoveEntryAt(0);
    EXPECT_EQ(taken->m_rcBox.right, 10);
    EXPECT_EQ(list.GetCount(), 1);
}

TEST(RestSnapTest, WholeAndHalfRestsSitOnTheNearestLine) {
    struct Case {
        int restClass, top, bottom, movedBy;
        bool moved;
    } cases[] = {
        {2, 23, 33, -3, true},   // hanging 3 below line 2 (q 20): up 3
        {3, 30, 41, -1, true},   // standing 1 below line 3: up 1
        {2, -19, -10, 19, true}, // just inside the top bound
        {2, -20, -10, 0, false}, // q above the top line: left alone
        {3, 80, 101, 0, false},  // ends more than q below the staff
        {4, 23, 33, 0, false},   // a quarter rest keeps its place
    };
    for (const Case& c : cases) {
        CShortRect box{};
        box.Set(100, c.top, 110, c.bottom);
        EXPECT_EQ(SnapRestToLine(box, c.restClass, 80), c.moved) << c.top;
        EXPECT_EQ(box.top, c.top + c.movedBy) << c.top;
        EXPECT_EQ(box.left, c.moved ? 80 : 100) << c.top;
        EXPECT_EQ(box.right, c.moved ? 130 : 110) << c.top;
    }
}

TEST(RestSnapTest, ARestTwoSpacesFromEveryLineStays) {
    // q 20: a whole rest hanging 2q below the bottom line.
    CShortRect box{};
    box.Set(0, 120, 10, 130);
    EXPECT_FALSE(SnapRestToLine(box, 2, 80));
    EXPECT_EQ(box.top, 120);
}

}  // namespace
}  // namespace lyr::test
