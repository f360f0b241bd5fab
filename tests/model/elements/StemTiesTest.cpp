#include <gtest/gtest.h>

#include "model/elements/ChordElements.h"
#include "store/records/RecordTags.h"
#include "tests/model/support/HandleFixture.h"

namespace lyr {
namespace {

using namespace layout;

// Two pages of two one-staff systems each.
class StemTiesTest : public test::HandleFixture {
protected:
    void SetUp() override {
        HandleFixture::SetUp();
        if (HasFatalFailure()) return;
        Build({1, 1}, 2);
        MakeScore();
    }
    int Mark(int chord) { return Field(StemOf(chord), rec::stem::kTieMark); }
    void SetMark(int chord, int mark) { Set(StemOf(chord), rec::stem::kTieMark, mark); }
    CStemElement StemAt(int chord) { return CStemElement(score.get(), 0, StemOf(chord)); }
};

TEST_F(StemTiesTest, TheReachOfATie) {
    // Same system, one barline between: 256; two barlines: no tie.
    ASSERT_TRUE(On(0, 0, 0));
    const int a = PutChord(100, 120);
    PutBarline(200);
    const int b = PutChord(300, 320);
    PutBarline(400);
    PutBarline(500);
    const int c = PutChord(600, 620);
    const int last = PutChord(2000, 2020);
    PutBarline(2300);  // directly before the system's end: the tie may go on
    EXPECT_EQ(StemAt(a).FindTieEnd(), kTieSameSystem);
    EXPECT_EQ(StemAt(b).FindTieEnd(), 0);
    EXPECT_EQ(StemAt(c).FindTieStart(), 0);
    EXPECT_EQ(StemAt(b).FindTieStart(), kTieSameSystem);

    // To the next system: 128.
    ASSERT_TRUE(On(0, 1, 0));
    const int next = PutChord(100, 120);
    const int lastOfPage = PutChord(2000, 2020);
    ASSERT_TRUE(On(0, 0, 0));
    EXPECT_EQ(StemAt(last).FindTieEnd(), kTieNextSystem);
    ASSERT_TRUE(On(0, 1, 0));
    EXPECT_EQ(StemAt(next).FindTieStart(), kTieNextSystem);

    // To the next page: 64.
    ASSERT_TRUE(On(1, 0, 0));
    const int first = PutChord(100, 120);
    ASSERT_TRUE(On(0, 1, 0));
    EXPECT_EQ(StemAt(lastOfPage).FindTieEnd(), kTieNextPage);
    ASSERT_TRUE(On(1, 0, 0));
    EXPECT_EQ(StemAt(first).FindTieStart(), kTieNextPage);
    EXPECT_EQ(EmfCurPage(data, 0), 1);  // the handle's row is back where it was
}

TEST_F(StemTiesTest, AddingAndRemovingTies) {
    ASSERT_TRUE(On(0, 0, 0));
    const int chord = PutChord(100, 120, 2);
    const int a = PutChord(200, 220);
    const int b = PutChord(300, 320);
    const int c = PutChord(400, 420);

    // A two-note stem takes no tie.
    EXPECT_EQ(StemAt(chord).AddTie(), 0);
    EXPECT_EQ(Mark(chord), 0);
    EXPECT_EQ(Mark(a), 0);

    // Without a mark there is nothing to remove.
    EXPECT_EQ(StemAt(a).RemoveTie(1), 0);
    EXPECT_EQ(StemAt(a).TieStartKind(), 0);

    EXPECT_EQ(StemAt(a).AddTie(), kTieSameSystem);
    EXPECT_EQ(Mark(a), kTieStartMark);
    EXPECT_EQ(Mark(b), kTieEndMark);
    EXPECT_EQ(StemAt(a).TieStartKind(), 1);
    EXPECT_EQ(StemAt(b).TieStartKind(), 2);

    // A tie from b on replaces the one ending at b.
    EXPECT_EQ(StemAt(b).AddTie(), kTieSameSystem);
    EXPECT_EQ(Mark(a), 0);
    EXPECT_EQ(Mark(b), kTieStartMark);
    EXPECT_EQ(Mark(c), kTieEndMark);

    EXPECT_EQ(StemAt(c).RemoveTie(0), kTieSameSystem);
    EXPECT_EQ(Mark(b), 0);
    EXPECT_EQ(Mark(c), 0);
}

TEST_F(StemTiesTest, TheChainRepairClearsOneSidedMarks) {
    ASSERT_TRUE(On(0, 0, 0));
    const int a = PutChord(200, 220);
    const int b = PutChord(300, 320);
    const int c = PutChord(400, 420);
    SetMark(a, kTieStartMark);  // its end is not marked
    EXPECT_EQ(StemAt(a).RemoveTieChain(), 0);
    EXPECT_EQ(Mark(a), 0);
    EXPECT_EQ(Mark(b), 0);

    SetMark(b, kTieStartMark);
    SetMark(c, kTieEndMark);
    EXPECT_EQ(StemAt(b).RemoveTieChain(), kTieSameSystem);
    EXPECT_EQ(Mark(b), kTieStartMark);
    EXPECT_EQ(Mark(c), kTieEndMark);
}

TEST_F(StemTiesTest, TieRectanglesAcrossABreakRunToTheStaffLine) {
    ASSERT_TRUE(On(0, 0, 0));
    const int near = PutChord(100, 120);
    const int last = PutChord(2000, 2020);
    SetMark(near, kTieStartMark);
    RECT rect{};
    EXPECT_EQ(StemAt(near).GetTieRect(&rect), 0);  // the partner carries no end mark
    EXPECT_EQ(rect.left, -1);

    ASSERT_TRUE(On(0, 1, 0));
    const int next = PutChord(100, 120);
    SetMark(next, kTieEndMark);
    ASSERT_TRUE(On(0, 0, 0));
    SetMark(near, 0);
    SetMark(last, kTieStartMark);
    EXPECT_EQ(StemAt(last).GetTieRect(&rect), kTieNextSystem);
    // The frame is 2400 wide without a right margin; the staff starts at page x 50.
    EXPECT_EQ(rect.left, 2020);
    EXPECT_EQ(rect.right, 2400 - kLeft);
    EXPECT_EQ(rect.top, rect.bottom);

    ASSERT_TRUE(On(0, 1, 0));
    EXPECT_EQ(StemAt(next).GetTieRect(&rect), kTieNextSystem);
    EXPECT_EQ(rect.left, 100 - kLeft);  // the left margin, from the staff origin
    EXPECT_EQ(rect.right, 100);
}

}  // namespace
}  // namespace lyr
