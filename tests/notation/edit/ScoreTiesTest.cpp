// Score-wide tie walks: marks validated by level, tie reaches, the staves of
// the neighbouring systems ties continue to, and the accidentals of tied
// notes across barlines. Ties are the stem marks 0x80 (start) and 0xC0 (end).

#include <gtest/gtest.h>

#include "model/elements/ChordElements.h"
#include "notation/edit/operations/ScoreTies.h"
#include "notation/layout/RowTies.h"
#include "tests/notation/edit/BeamedChordsFixture.h"

namespace lyr::test {
namespace {

class ScoreTiesTest : public BeamedChordsFixture {
protected:
    // A one-note stem at x with the tie mark; its offset.
    int Tied(int x, int mark) {
        const int stem = Chord(x, 132, kUp, 4).stem;
        Set(stem, rec::stem::kTieMark, mark);
        return stem;
    }
    int Mark(int page, int system, int stem) {
        EXPECT_TRUE(On(page, system, 0));
        return Field(stem, rec::stem::kTieMark);
    }
};

TEST_F(ScoreTiesTest, TieReachesOfAStaffASystemAndAPage) {
    BuildTall({2, 1}, 2);
    ASSERT_TRUE(On(0, 0, 0));
    Tied(100, kTieStartMark);
    Tied(300, kTieEndMark);
    ASSERT_TRUE(On(0, 0, 0));
    EXPECT_EQ(MinTieReach(*score, 0), kTieSameSystem);
    EXPECT_EQ(MinTieReachInSystem(*score, 0), kTieSameSystem);

    // A tie from the end of system 0 into system 1.
    Tied(600, kTieStartMark);
    ASSERT_TRUE(On(0, 1, 0));
    Tied(100, kTieEndMark);
    ASSERT_TRUE(On(0, 0, 0));
    EXPECT_EQ(MinTieReach(*score, 0), kTieNextSystem) << "the smallest reach";
    ASSERT_TRUE(On(0, 0, 1));
    EXPECT_EQ(MinTieReach(*score, 0), 0) << "no tie on the second staff";
    EXPECT_EQ(MinTieReachInSystem(*score, 0), kTieNextSystem);
    EXPECT_EQ(score->GetCurStaff(0), 1) << "the row is put back";

    // From the last system of page 0 onto page 1.
    ASSERT_TRUE(On(0, 1, 0));
    Tied(800, kTieStartMark);
    ASSERT_TRUE(On(1, 0, 0));
    Tied(100, kTieEndMark);
    ASSERT_TRUE(On(0, 1, 0));
    EXPECT_EQ(MinTieReachInPage(*score, 0), kTieNextPage);
    EXPECT_EQ(score->GetCurSystem(0), 1);
    ASSERT_TRUE(On(1, 1, 0));
    EXPECT_EQ(MinTieReachInPage(*score, 0), 0) << "page 1 starts no tie";
}

// Marks without a partner are cleared on the staves of the level only.
TEST_F(ScoreTiesTest, ValidationByLevelClearsTheMarksWithoutPartner) {
    BuildTall({1, 1});
    ASSERT_TRUE(On(0, 0, 0));
    const int kept = Tied(100, kTieStartMark);
    const int partner = Tied(300, kTieEndMark);
    const int lone0 = Tied(500, kTieEndMark);
    ASSERT_TRUE(On(0, 1, 0));
    const int lone1 = Tied(100, kTieStartMark);

    ASSERT_TRUE(On(0, 0, 0));
    EXPECT_EQ(ValidateTiesInLevel(*score, 99), 0);
    EXPECT_EQ(Mark(0, 0, lone0), kTieEndMark) << "another level does nothing";

    ASSERT_TRUE(On(0, 0, 0));
    EXPECT_EQ(ValidateTiesInLevel(*score, 256), 1);
    EXPECT_EQ(score->GetCurSystem(0), 0) << "row 0 is put back";
    EXPECT_EQ(Mark(0, 0, kept), kTieStartMark);
    EXPECT_EQ(Mark(0, 0, partner), kTieEndMark);
    EXPECT_EQ(Mark(0, 0, lone0), 0);
    EXPECT_EQ(Mark(0, 1, lone1), kTieStartMark) << "another system";

    ASSERT_TRUE(On(0, 0, 0));
    EXPECT_EQ(ValidateTiesInLevel(*score, 32), 1);
    EXPECT_EQ(Mark(0, 1, lone1), 0);
    EXPECT_EQ(Mark(0, 0, kept), kTieStartMark);
}

// The staves a staff's ties continue to: the tie ending at its first stem
// comes from the previous system, the one starting at its last stem runs
// into the next.
TEST_F(ScoreTiesTest, TiesAcrossSystemsNameTheNeighbouringStaves) {
    BuildTall({1, 1, 1});
    ASSERT_TRUE(On(0, 0, 0));
    Tied(900, kTieStartMark);
    ASSERT_TRUE(On(0, 1, 0));
    Tied(100, kTieEndMark);
    Tied(900, kTieStartMark);
    ASSERT_TRUE(On(0, 2, 0));
    Tied(100, kTieEndMark);

    std::int32_t previous = 0, next = 0;
    ASSERT_TRUE(On(0, 0, 0));
    EXPECT_EQ(TiesAcrossSystems(*score, 0, CEMFScore::PackStaffPosition(0, 0, 1, 0), &previous, &next), 1);
    EXPECT_EQ(previous, static_cast<std::int32_t>(CEMFScore::PackStaffPosition(0, 0, 0, 0)));
    EXPECT_EQ(next, static_cast<std::int32_t>(CEMFScore::PackStaffPosition(0, 0, 2, 0)));
    EXPECT_EQ(score->GetCurSystem(0), 0) << "the row is put back";

    // On the last system the tie only comes in.
    EXPECT_EQ(TiesAcrossSystems(*score, 0, CEMFScore::PackStaffPosition(0, 0, 2, 0), &previous, &next), 1);
    EXPECT_EQ(previous, static_cast<std::int32_t>(CEMFScore::PackStaffPosition(0, 0, 1, 0)));
    EXPECT_EQ(next, -1);
}

TEST_F(ScoreTiesTest, AnEndWithoutItsStartIsClearedAndNamesNoStaff) {
    BuildTall({1, 1});
    ASSERT_TRUE(On(0, 1, 0));
    const int lone = Tied(100, kTieEndMark);
    std::int32_t previous = 0, next = 0;
    EXPECT_EQ(TiesAcrossSystems(*score, 0, CEMFScore::PackStaffPosition(0, 0, 1, 0), &previous, &next), 0)
        << "its only stem does not count";
    EXPECT_EQ(previous, -1);
    EXPECT_EQ(next, -1);
    EXPECT_EQ(Mark(0, 1, lone), 0);
}

// A tied note in a later measure shows, or drops, the accidental of the
// note its tie came from; within one measure nothing changes.
TEST_F(ScoreTiesTest, TiedNotesAcrossABarlineTakeTheirAccidental) {
    BuildTall({1});
    const int sharp = rec::note::kSharp;
    const int from = Chord(100, 132, kUp, 4).note;
    Set(from, rec::note::kTies, 0x80);
    Set(from, rec::note::kAccidental, sharp);
    const int sameMeasure = Chord(200, 132, kUp, 4).note;
    Set(sameMeasure, rec::note::kTies, 0x08);
    const int carried = Chord(300, 132, kUp, 4).note;
    Set(carried, rec::note::kTies, 0x80);
    Set(carried, rec::note::kAccidental, sharp);
    PutBarline(400);
    const int next = Chord(500, 132, kUp, 4).note;
    Set(next, rec::note::kTies, 0x08);
    Set(next, rec::note::kAccidental, 0x01);  // bits 0-1 are kept

    EXPECT_EQ(SetTiedAccidentals(*score, 0, 1), 1);
    EXPECT_EQ(Field(next, rec::note::kAccidental), sharp | 0x01);
    EXPECT_EQ(Field(sameMeasure, rec::note::kAccidental), 0);

    EXPECT_EQ(SetTiedAccidentals(*score, 0, 0), 1);
    EXPECT_EQ(Field(next, rec::note::kAccidental), 0x01);
    EXPECT_EQ(Field(from, rec::note::kAccidental), sharp) << "the note a tie starts from keeps its own";
}

}  // namespace
}  // namespace lyr::test
