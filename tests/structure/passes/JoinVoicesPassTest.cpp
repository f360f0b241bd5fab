// Which neighbouring chords the Join Voices pass marks for joining: the
// distance rule with and without a recognised notehead width, the stems that
// can never be one chord, and selections made before the pass.

#include <gtest/gtest.h>

#include "notation/edit/records/RowWalks.h"
#include "structure/passes/JoinVoicesPass.h"
#include "tests/model/support/HandleFixture.h"

namespace lyr::test {
namespace {

constexpr int kUp = rec::stem::kStemUp;
constexpr int kDown = rec::stem::kStemDown;

class JoinVoicesPassTest : public HandleFixture {
protected:
    void SetUp() override {
        HandleFixture::SetUp();
        if (HasFatalFailure()) return;
        Build({2});
        MakeScore(2);
    }

    // A one-stem chord of one note whose stem box runs from `left` to
    // `right` and from `top` to `bottom`; the chord's offset.
    int Chord(int left, int right, int top, int bottom, int direction, int kind = 4, int notes = 1) {
        const int chord = PutChord(left, right, notes);
        const int stem = StemOf(chord);
        Set(stem, rec::stem::kStemBits, notes << 4 | direction);
        Set(stem, rec::stem::kDuration, kind);
        Set(stem, rec::hdr::kBoxTop, top);
        Set(stem, rec::hdr::kBoxBottom, bottom);
        return chord;
    }
    bool Selected(int offset) const { return (Record(offset)[5] & rec::hdr::kRecordSelected) != 0; }

    int Run(int maximum, int width = 0) {
        CJoinVoicesPass pass(score.get(), 0);
        pass.SetLimits(maximum, 1);
        pass.SetNoteheadWidth(width);
        const int result = pass.RunAll();
        On(0, 0, 0);
        return result;
    }
};

TEST_F(JoinVoicesPassTest, OppositeStemsWithinTheDistanceAreSelectedWithTheirChordsAndBlockMarks) {
    struct Case {
        const char* name;
        int maximum;
        int secondDirection;
        int secondTop;
        int firstBottom;
        bool joined;
    };
    // Gap 5 between the stems; the second one's box reaches the staff's bottom.
    for (const Case& c : {Case{"gap 5, maximum 6", 6, kDown, 20, 20, true},
                          Case{"gap 5, maximum 4", 4, kDown, 20, 20, false},
                          Case{"same direction, both with notes", 6, kUp, 20, 20, false},
                          Case{"overlapping by less than two spaces and 3", 6, kDown, 0, 22, true},
                          Case{"overlapping by two spaces and 3", 6, kDown, 0, 23, false}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const int first = Chord(100, 104, 0, c.firstBottom, kUp);
        const int second = Chord(109, 113, c.secondTop, 40, c.secondDirection);
        EXPECT_EQ(Run(c.maximum), 1);
        for (int offset : {first, StemOf(first), second, StemOf(second)}) EXPECT_EQ(Selected(offset), c.joined);
        EXPECT_EQ(HasFlag(LevelFlags(*score, 0, layout::kLevelStaff), kStaffHoldsSelection), c.joined);
        EXPECT_EQ(HasFlag(LevelFlags(*score, 0, layout::kLevelSystem), kSystemHoldsSelection), c.joined);
        EXPECT_EQ(HasFlag(LevelFlags(*score, 0, layout::kLevelPage), kPageHoldsSelection), c.joined);
    }
}

TEST_F(JoinVoicesPassTest, WithANoteheadWidthTheDistanceIsBetweenTheCentresLessTheWidth) {
    struct Case {
        int secondKind;
        int maximum;
        bool joined;
    };
    // Centres 102 and 142, gap 36: t = 40 - 20 = 20; a lone-stem kind takes 20 / 3 more off.
    for (const Case& c : {Case{4, 20, true}, Case{4, 19, false}, Case{2, 14, true}, Case{2, 13, false}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.secondKind << ", maximum " << c.maximum);
        TearDown();
        SetUp();
        const int first = Chord(100, 104, 0, 20, kUp);
        const int second = Chord(140, 144, 20, 40, kDown, c.secondKind);
        Run(c.maximum, 20);
        EXPECT_EQ(Selected(first), c.joined);
        EXPECT_EQ(Selected(StemOf(second)), c.joined);
    }
}

TEST_F(JoinVoicesPassTest, StemsOfOneChordAndStemsOnDifferentStavesNeverPair) {
    // One chord of two stems.
    const int chord = PutChord(100, 104, 1);
    Set(chord, rec::vrte::kStemCount, 2);
    Set(StemOf(chord), rec::stem::kStemBits, 1 << 4 | kUp);
    const int stem = Put(kTypeStem, 109, 113);
    Set(stem, rec::stem::kStemBits, 1 << 4 | kDown);
    Put(kTypeNote);
    // The last chord of staff 0 and the first of staff 1.
    const int last = Chord(2000, 2004, 0, 20, kUp);
    ASSERT_TRUE(OnStaff(1));
    const int first = Chord(10, 14, 20, 40, kDown);
    Run(20);
    ASSERT_TRUE(OnStaff(1));
    EXPECT_FALSE(Selected(first));
    ASSERT_TRUE(OnStaff(0));
    EXPECT_FALSE(Selected(chord));
    EXPECT_FALSE(Selected(stem));
    EXPECT_FALSE(Selected(last));
}

TEST_F(JoinVoicesPassTest, APairWithARecordSelectedBeforeIsLeftAsItWas) {
    const int first = Chord(100, 104, 0, 20, kUp);
    const int second = Chord(109, 113, 20, 40, kDown);
    Record(StemOf(second))[5] |= rec::hdr::kRecordSelected;
    Run(6);
    EXPECT_FALSE(Selected(first));
    EXPECT_FALSE(Selected(StemOf(first)));
    EXPECT_FALSE(Selected(second));
    EXPECT_TRUE(Selected(StemOf(second)));
}

}  // namespace
}  // namespace lyr::test
