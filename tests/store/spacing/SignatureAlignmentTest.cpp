/*
 * Checks how key and time signatures are placed: first lined up in shared columns across two
 * staves, then spread apart from an element they overlap on one staff. Each test builds a system,
 * puts records on it from left to right, and keeps the returned offsets to read the boxes back
 * after the call. Row 0 of the cursor matters throughout: aligning must restore it, and spreading
 * starts from its current record.
 */
#include <gtest/gtest.h>

#include <vector>

#include "store/spacing/SignatureAlignment.h"
#include "tests/store/edits/SystemFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

class SignatureAlignmentTest : public SystemFixture {};

TEST_F(SignatureAlignmentTest, KeyAndTimeColumnsLineUpAcrossTheStavesMeasureByMeasure) {
    Build({2});
    struct Layout {
        int keyLeft;
        int keyWidth;
        int timeLeft;
        int laterTime;
    };
    const Layout layouts[] = {{100, 30, 140, 510}, {110, 40, 160, 520}};
    std::vector<int> keys;
    std::vector<int> times;
    std::vector<int> laterTimes;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(OnStaff(i));
        PutClef(4);
        keys.push_back(PutKey(layouts[i].keyLeft, rec::kysg::kSharps, 1, layouts[i].keyWidth));
        times.push_back(PutTime(layouts[i].timeLeft, 4, 4));
        PutChord(300, 320);
        PutBarline(500);
        laterTimes.push_back(PutTime(layouts[i].laterTime, 3, 4));
        PutChord(700, 720);
    }
    // The row is parked on the second staff with a marked entry, so a walk over both staves that
    // failed to restore it would show.
    ASSERT_TRUE(OnStaff(1));
    CursorRow(data, 0).SetCurrentRecord(keys[1]);
    CursorRow(data, 0).SetEntry(0, cursor::kCurRecord, 18);

    EXPECT_EQ(EmfAlignSignatures(data), kDepthStaff);
    EXPECT_EQ(EmfCurStaff(data, 0), 1) << "the row's staff and entries are restored";
    EXPECT_EQ(Current(), keys[1]);
    EXPECT_EQ(CursorRow(data, 0).Entry(0, cursor::kCurRecord), 18);

    // The column follows the widest key, not the old time positions: 110 + 40 = 150, plus a sixth
    // of the staff height.
    const int timeColumn = 110 + 40 + (2 * kHeight) / 12;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(OnStaff(i));
        const auto index = static_cast<std::size_t>(i);
        EXPECT_EQ(Box(keys[index]).left, 110);
        EXPECT_EQ(Box(keys[index]).right - Box(keys[index]).left, layouts[i].keyWidth);
        EXPECT_EQ(Box(times[index]).left, timeColumn);
        EXPECT_EQ(Box(laterTimes[index]).left, 520) << "a measure with time signatures only";
    }
}

TEST_F(SignatureAlignmentTest, ASignatureRunningIntoTheNextElementOpensAGap) {
    Build({1});
    PutClef(4);
    const int key = PutKey(100, rec::kysg::kSharps, 3, 40);
    // The key spans 100..140, so this chord at 130 starts 10 inside it.
    const int chord = PutChord(130, 150);
    const int far = PutChord(1000, 1020);
    CursorRow(data, 0).SetCurrentRecord(key);

    EXPECT_EQ(EmfSpreadSignatureColumns(data), 1);
    EXPECT_EQ(Current(), key);
    EXPECT_EQ(Box(key).left, 99) << "the kept signature moves left with the compressed part";
    EXPECT_GT(Box(chord).left, Box(key).right + 10) << "clear of the key by more than a staff space";
    EXPECT_GT(Box(far).left, 1000);
    EXPECT_LT(Box(far).left, 1030);
    // The row is still on the key, so the 0 comes from the spacing alone.
    EXPECT_EQ(EmfSpreadSignatureColumns(data), 0) << "nothing runs into anything any more";

    CursorRow(data, 0).SetCurrentRecord(chord);
    EXPECT_EQ(EmfSpreadSignatureColumns(data), 0) << "the row is not on a signature";
}

}  // namespace
}  // namespace lyr::test
