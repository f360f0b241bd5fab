// Clefs and key signatures of the result lists written into a staff of the
// store and handed to the layout routines.

#include <gtest/gtest.h>

#include "recognition/localizer/ResultLists.h"
#include "store/records/Rect16.h"
#include "tests/store/edits/SystemFixture.h"

namespace lyr::test {
namespace {

class SignatureWriteTest : public SystemFixture {};

TEST_F(SignatureWriteTest, ClefsAndKeysAreWrittenWhereTheyWereFound) {
    Build({1});
    RecordingHooksScope& hooks = Hooks();
    const CShortRect staff = StaffRect();
    const int top = staff.top;

    CClefList clefs;
    clefs.AddClef(0, RECT{kLeft + 300, top + 5, kLeft + 320, top + 35}, rec::clef::kBass | kClefChangeBit);
    clefs.AddClef(0, RECT{kLeft + 30, top - 5, kLeft + 50, top + 45}, rec::clef::kTreble);  // far right of 3/8 H
    EXPECT_EQ(clefs.WriteAll(data, 0), 2);
    ASSERT_EQ(hooks.layout.clefs.size(), 1u);
    EXPECT_EQ(hooks.layout.clefs[0].x, 300);  // a change is laid out where it was found
    const auto starts = OffsetsOf(kTypeClef);
    ASSERT_EQ(starts.size(), 2u);
    const CShortRect start = Box(starts[0]);
    EXPECT_EQ(start.left, (kHeight >> 1) - (kHeight >> 3) - 1);  // moved left to 3/8 H
    EXPECT_EQ(start.right - start.left, 20);
    EXPECT_EQ(start.top, -5);

    CKeySigList keys;
    CShortRect parts[2];
    parts[0].Set(kLeft + 400, top, kLeft + 408, top + 20);
    parts[1].Set(kLeft + 410, top + 5, kLeft + 418, top + 25);
    keys.AddKeySig(0, 1, 2, parts);
    EXPECT_EQ(keys.WriteAll(data, 0), 1);
    ASSERT_FALSE(hooks.layout.keys.empty());
    EXPECT_EQ(hooks.layout.keys.back().x, 400);  // after the store's own layout, at the place found
    ASSERT_EQ(OffsetsOf(kTypeKysg).size(), 1u);
    EXPECT_EQ(hooks.layout.keys.back().offset, OffsetsOf(kTypeKysg)[0]);
}

TEST_F(SignatureWriteTest, ACancellationIsWrittenAtItsNaturalsAfterTheKeyItCancels) {
    Build({1});
    RecordingHooksScope& hooks = Hooks();
    const int top = StaffRect().top;
    CKeySigList keys;
    CShortRect naturals[1];
    naturals[0].Set(kLeft + 500, top, kLeft + 512, top + 40);
    keys.AddKeySig(0, 0, 0, naturals);  // found right of the flat, reported first
    CShortRect flat[1];
    flat[0].Set(kLeft + 300, top, kLeft + 308, top + 20);
    keys.AddKeySig(0, 1, 1, flat);
    EXPECT_EQ(keys.GetEntry(0).m_rcBox.left, kLeft + 500);  // a key without parts keeps the naturals' box

    EXPECT_EQ(keys.WriteAll(data, 0), 2);
    const auto written = OffsetsOf(kTypeKysg);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(Field(written[0], rec::kysg::kKeyType), rec::kysg::kFlats);
    EXPECT_EQ(Field(written[0], rec::kysg::kAccidentalCount), 1);
    EXPECT_EQ(Field(written[1], rec::kysg::kAccidentalCount), 0);
    EXPECT_EQ(Field(written[1], rec::kysg::kNaturalsShown), 1);
    ASSERT_FALSE(hooks.layout.keys.empty());
    EXPECT_EQ(hooks.layout.keys.back().x, 500);
}

}  // namespace
}  // namespace lyr::test
