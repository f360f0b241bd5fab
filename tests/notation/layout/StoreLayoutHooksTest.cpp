// The store rewrites chords (here: the whole rests it puts into empty
// measures) and has them laid out through its notation-layout hook; the hook
// notation layout installs lays them out as chord layout does.

#include <gtest/gtest.h>

#include "notation/layout/ChordLayout.h"
#include "notation/layout/StoreLayoutHooks.h"
#include "store/edits/MeasureNumbers.h"
#include "tests/model/support/HandleFixture.h"

namespace lyr::test {
namespace {

class StoreLayoutHooksTest : public HandleFixture {
protected:
    // A clef, a chord and one empty measure between the barlines at 500 and 1000.
    void LayOneEmptyMeasure() {
        PutClef(4);
        PutChord(100, 120);
        PutBarline(500);
        PutBarline(1000);
    }
    // The chord the fill put into the system: the second one of the staff.
    int RestOf(int system) {
        EXPECT_TRUE(On(0, system, 0));
        const std::vector<int> chords = OffsetsOf(kTypeVrte);
        EXPECT_EQ(chords.size(), 2u);
        return chords.size() == 2 ? chords[1] : -1;
    }
};

TEST_F(StoreLayoutHooksTest, FillingEmptyMeasuresLaysTheRestOutThroughTheStoreHook) {
    Build({1, 1});
    for (int system = 0; system < 2; ++system) {
        ASSERT_TRUE(On(0, system, 0));
        LayOneEmptyMeasure();
    }
    MakeScore();

    // Without notation layout the rest keeps the box the store gave it.
    ASSERT_TRUE(On(0, 1, 0));
    ASSERT_EQ(EmfFillEmptyMeasures(data, false), 1);
    const int plain = RestOf(1);
    ASSERT_GT(plain, 0);
    const CShortRect unlaid = Box(plain);
    ASSERT_TRUE(On(0, 1, 0));
    ASSERT_EQ(LayoutChord(score.get(), plain, 1, 0, 0), plain);
    const CShortRect laid = Box(plain);
    ASSERT_FALSE(laid.left == unlaid.left && laid.top == unlaid.top && laid.right == unlaid.right &&
                 laid.bottom == unlaid.bottom)
        << "chord layout gives the rest its own box";

    // Through the hook the same rest on the first system comes out laid out.
    ScopedHook<NotationLayoutHooks> store{NotationLayoutSlot(), &StoreLayoutHooks()};
    ASSERT_TRUE(On(0, 0, 0));
    ASSERT_EQ(EmfFillEmptyMeasures(data, false), 1);
    const int rest = RestOf(0);
    ASSERT_GT(rest, 0);
    const CShortRect box = Box(rest);
    EXPECT_EQ(box.left, laid.left);
    EXPECT_EQ(box.top, laid.top);
    EXPECT_EQ(box.right, laid.right);
    EXPECT_EQ(box.bottom, laid.bottom);
}

}  // namespace
}  // namespace lyr::test
