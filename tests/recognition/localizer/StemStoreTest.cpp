// The stem store: its capacities, the order it keeps and the boxes and
// direction it derives from a chord.

#include <gtest/gtest.h>

#include <memory>

#include "recognition/localizer/LocExc.h"
#include "recognition/notes/StemStore.h"

namespace lyr {
namespace {

// Checks the stem array and the single stem record on hand-made rectangles, with no page image
// involved. The array tests go through a fixture, while the note tests build one stem locally,
// fill its notes and call the operation under test. Results are read straight from the public
// fields, so the tests also pin how notes, the sorted pointer list, the side counts and the boxes
// must agree after a change. Tests that read sides or bounds first call the sorting or bounds step
// that derives them, unless the operation refreshes them itself.
RECT Box(int left, int top, int right, int bottom) { return RECT{left, top, right, bottom}; }

// All rows and the width of 2 are fixed, so stems made here differ by their left edge alone, the
// key of the sorted insert.
CLocStem StemAt(int left) {
    CLocStem stem;
    stem.m_rcStem = Box(left, 100, left + 2, 200);
    return stem;
}

class StemStoreTest : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so no stems carry over from one test
    // to the next.
    std::unique_ptr<CLocStemArray> m_stems = std::make_unique<CLocStemArray>();
};

TEST_F(StemStoreTest, EveryTakeStopsAtItsCapacity) {
    for (int i = 0; i < kStemsTaken; ++i) m_stems->AddStem();
    EXPECT_THROW(m_stems->AddStem(), CLocExc_NoEmptyStem);
    EXPECT_EQ(m_stems->Count(), kStemsTaken);
    // The index is checked against the 256 records, not against Count(), so a record past the
    // count can still be read; the removal test below relies on this.
    EXPECT_NO_THROW(m_stems->GetAt(255));
    EXPECT_THROW(m_stems->GetAt(256), CLocExc_BadNumStem);
    // A full array refuses inserts rather than writing past its records.
    const CLocStem extra = StemAt(5);
    EXPECT_THROW(m_stems->InsertAt(0, extra), CLocExc_NoEmptyStem);
    CLocStem shared = StemAt(5);
    EXPECT_THROW(m_stems->InsertSorted(shared), CLocExc_NoEmptyStem);
    EXPECT_EQ(m_stems->Count(), kStemsTaken);

    CLocStem& stem = m_stems->GetAt(0);
    for (int i = 0; i < kNotesTaken; ++i) stem.TakeNote();
    EXPECT_THROW(stem.TakeNote(), CLocExc_NoEmptyNote);
    EXPECT_THROW(stem.AddNote(130, Box(0, 0, 10, 8)), CLocExc_NoEmptyNote);
    EXPECT_EQ(stem.m_nNotes, kNotesTaken);
    EXPECT_EQ(stem.m_notes[15].m_nStep, 0);  // the sixteenth entry stays free

    // Tries have a limit of their own: this stem's notes are already full, yet kHeadTries tries
    // still fit.
    for (int i = 0; i < kHeadTries; ++i) stem.AddTry(Box(0, 0, 4, 4), 130, 0);
    EXPECT_THROW(stem.AddTry(Box(0, 0, 4, 4), 130, 0), CLocExc_NoEmptyNoteTry);
}

TEST_F(StemStoreTest, RemovalsOfNothingThrow) {
    // On an empty array the two removals fail differently: one finds no taken stem, the other
    // rejects the index.
    EXPECT_THROW(m_stems->RemoveLast(), CLocExc_NoTakenStem);
    EXPECT_THROW(m_stems->RemoveAt(0), CLocExc_BadNumStem);
    EXPECT_THROW(m_stems->InsertAt(1, StemAt(0)), CLocExc_BadNumStem);
    CLocStem stem;
    EXPECT_THROW(stem.ReleaseNote(), CLocExc_NoTakenNote);
    EXPECT_THROW(stem.RemoveNote(0), CLocExc_BadNumNote);
    EXPECT_THROW(stem.GetNote(16), CLocExc_BadNumNote);
}

// The left edges arrive as 50, 10, 90, 50, which covers an insert into an empty array, at the end,
// at the front and at a tie.
TEST_F(StemStoreTest, InsertSortedKeepsStemsRightToLeft) {
    CLocStem middle = StemAt(50);
    m_stems->InsertSorted(middle);
    CLocStem left = StemAt(10);
    m_stems->InsertSorted(left);
    CLocStem right = StemAt(90);
    m_stems->InsertSorted(right);
    CLocStem same = StemAt(50);
    // The hook count serves as a tag that tells the two stems at 50 apart.
    same.m_nHooks = 2;
    m_stems->InsertSorted(same);
    ASSERT_EQ(m_stems->Count(), 4);
    EXPECT_EQ(m_stems->GetAt(0).m_rcStem.left, 90);
    EXPECT_EQ(m_stems->GetAt(1).m_nHooks, 0);  // an equal left edge goes after the one there
    EXPECT_EQ(m_stems->GetAt(2).m_nHooks, 2);
    EXPECT_EQ(m_stems->GetAt(3).m_rcStem.left, 10);
    EXPECT_EQ(m_stems->GetAt(3).m_bShared, 1);
    // The insert marks the caller's stem as shared as well as the stored copy, so it needs a
    // modifiable argument.
    EXPECT_EQ(left.m_bShared, 1);

    m_stems->RemoveAt(0);
    EXPECT_EQ(m_stems->Count(), 3);
    EXPECT_EQ(m_stems->GetAt(0).m_rcStem.left, 50);
    // A reset record has m_bFilled at 1, so that flag does not show that a record is taken.
    EXPECT_EQ(m_stems->GetAt(3).m_bFilled, 1);  // the freed record is reset
    EXPECT_EQ(m_stems->GetAt(3).m_rcStem.left, 0);
}

TEST_F(StemStoreTest, HasStemNearStopsWhereStemsLieTooFarLeft) {
    m_stems->Params().m_nStaffHeight = 64;  // widened by 4, walk ends 16 further left
    CLocStem near = StemAt(100);
    near.m_rcHeads = Box(92, 180, 102, 190);
    m_stems->AddStem() = near;
    // The stem ends at 102 and the box starts at 103; the widening by 4 closes that gap. The
    // second box must also meet the stem's heads, here in columns 92 to 95.
    EXPECT_TRUE(m_stems->HasStemNear(Box(103, 150, 110, 160), Box(90, 185, 95, 186)));
    EXPECT_FALSE(m_stems->HasStemNear(Box(103, 150, 110, 160), Box(0, 0, 5, 5)));  // heads elsewhere
    EXPECT_FALSE(m_stems->HasStemNear(Box(200, 150, 210, 160), Box(90, 185, 95, 186)));
}

TEST(StemNotesTest, SortNotesMergesTheSidesByDescendingStep) {
    CLocStem stem;
    const struct {
        int step, left;
    } heads[] = {{136, 1}, {130, 1}, {133, 0}, {130, 0}};
    for (const auto& h : heads) {
        CLocNote& note = stem.TakeNote();
        note.Init(h.step, Box(0, 0, 10, 8));
        note.m_bLeft = h.left;
    }
    // The left side holds 136 and 130, the right side 133 and 130, merged to 136, 133, 130, 130.
    // The list points into m_notes, whose entries stay where they were taken, and a null ends it.
    stem.SortNotes();
    EXPECT_EQ(stem.m_nLeftHeads, 2);
    EXPECT_EQ(stem.m_nRightHeads, 2);
    EXPECT_EQ(stem.m_pSorted[0], &stem.m_notes[0]);
    EXPECT_EQ(stem.m_pSorted[1], &stem.m_notes[2]);
    EXPECT_EQ(stem.m_pSorted[2], &stem.m_notes[3]);  // the right-side head first on equal steps
    EXPECT_EQ(stem.m_pSorted[3], &stem.m_notes[1]);
    EXPECT_EQ(stem.m_pSorted[4], nullptr);

    // The same pointer list is refilled, this time in ascending order and without regard to sides.
    stem.SortNotesByStep();
    EXPECT_EQ(stem.m_pSorted[0]->m_nStep, 130);
    EXPECT_EQ(stem.m_pSorted[3]->m_nStep, 136);
}

TEST(StemNotesTest, RemovingTheOnlyNoteResetsIt) {
    CLocStem stem;
    CLocNote& note = stem.TakeNote();
    note.Init(130, Box(0, 0, 10, 8));
    note.m_bLeft = 1;
    note.SetSign(0x80, Box(-8, 0, -2, 10), 1);
    stem.SortNotes();
    stem.RemoveNote(0);
    EXPECT_EQ(stem.m_nNotes, 0);
    EXPECT_EQ(stem.m_nLeftHeads, 0);
    // A note without a sign holds -1, not 0.
    EXPECT_EQ(stem.m_notes[0].m_nSign, -1);
    EXPECT_EQ(stem.m_notes[0].m_bKeep, 0);
}

TEST(StemNotesTest, AddNoteMakesAChordOfItsHeads) {
    CLocStem stem;
    stem.AddNote(130, Box(10, 40, 20, 48));
    stem.AddNote(134, Box(10, 24, 20, 32));
    EXPECT_EQ(stem.m_bValid, 1);
    EXPECT_EQ(stem.m_bAddedNotes, 1);
    EXPECT_EQ(stem.m_rcChord, Box(10, 24, 20, 48));
    // No stem box was set beforehand, so it takes the union of the two heads.
    EXPECT_EQ(stem.m_rcStem, stem.m_rcChord);
}

TEST(StemNotesTest, BoundsTakeHeadsSignsDotsMarksAndHooks) {
    CLocStem stem;
    stem.m_rcStem = Box(20, 10, 22, 60);
    CLocNote& note = stem.TakeNote();
    note.Init(130, Box(10, 52, 20, 60));
    note.SetSign(0x20, Box(2, 44, 8, 60), 0);
    stem.m_nDots = 1;
    stem.m_xDotsRight = 30;
    stem.m_rcMarks[0] = Box(12, 0, 18, 6);
    stem.UpdateBounds(1);
    EXPECT_EQ(stem.m_rcHeads, Box(10, 52, 20, 60));
    EXPECT_EQ(stem.m_rcHeadsSigns, Box(2, 44, 20, 60));
    // The sign gives the left edge 2, the mark the top 0, the dots the right edge 30, and the stem
    // and head the bottom 60. The mark's box counts here although its bit in m_dwMarks was not
    // set.
    EXPECT_EQ(stem.m_rcChord, Box(2, 0, 30, 60));
}

TEST(StemNotesTest, DirectionFollowsBeamsThenHeadSides) {
    const struct {
        int topBeams, bottomBeams, left, right, headsTop, headsBottom, down;
    } cases[] = {
        {1, 1, 1, 1, 0, 0, 0},      // beams at both ends: the top end decides
        {0, 1, 1, 1, 0, 0, 1},
        {0, 0, 0, 1, 0, 0, 1},      // no head on the left
        {0, 0, 1, 0, 0, 0, 0},      // no head on the right
        {0, 0, 1, 1, 20, 30, 1},    // 10 above the heads, 30 below
        {0, 0, 1, 1, 40, 55, 0},    // 30 above, 5 below
    };
    // Beams are put on the left at the top end and on the right at the bottom end, so either side
    // must count. Without beams and with heads on both sides, the longer free part of the stem,
    // rows 10 to 60, decides.
    for (const auto& c : cases) {
        CLocStem stem;
        stem.m_rcStem = Box(20, 10, 22, 60);
        stem.m_ends[0].m_nBeamsLeft = c.topBeams;
        stem.m_ends[1].m_nBeamsRight = c.bottomBeams;
        stem.m_nLeftHeads = c.left;
        stem.m_nRightHeads = c.right;
        stem.m_rcHeads = Box(10, c.headsTop, 30, c.headsBottom);
        stem.UpdateDirection();
        EXPECT_EQ(stem.m_bDown, c.down) << c.topBeams << c.bottomBeams << c.left << c.right << c.headsTop;
    }
}

TEST(StemNotesTest, ClipStemDropsHeadsLeftOutside) {
    CLocStem stem;
    stem.m_rcStem = Box(20, 10, 22, 100);
    stem.TakeNote().Init(130, Box(10, 12, 20, 24));
    stem.TakeNote().Init(120, Box(10, 88, 20, 100));
    stem.UpdateBounds(1);
    const RECT chord = stem.m_rcChord;
    EXPECT_EQ(stem.ClipStem(0, 200), 0);  // nothing to clip
    EXPECT_EQ(stem.m_rcChord, chord);
    // The stem shrinks to rows 10 to 80. The head at 88 to 100 goes, the one at 12 to 24 stays,
    // and the chord is recomputed so that it no longer reaches 100.
    EXPECT_EQ(stem.ClipStem(0, 80), 1);   // the lower head lies below the clipped stem
    EXPECT_EQ(stem.m_nNotes, 1);
    EXPECT_EQ(stem.m_notes[0].m_nStep, 130);
    EXPECT_EQ(stem.m_rcChord, Box(10, 10, 22, 80));
}

TEST(StemNotesTest, RemoveSideKeepsTheOtherSideInOrder) {
    CLocStem stem;
    stem.m_rcStem = Box(20, 10, 22, 60);
    const struct {
        int step, left;
    } heads[] = {{136, 1}, {133, 0}, {130, 0}};
    for (const auto& h : heads) {
        CLocNote& note = stem.TakeNote();
        note.Init(h.step, Box(h.left ? 10 : 22, 10, h.left ? 20 : 32, 18));
        note.m_bLeft = h.left;
    }
    stem.SortNotes();
    // The argument 1 removes the right side, the heads whose m_bLeft is 0, so its sense is
    // opposite to that flag.
    stem.RemoveSide(1);
    EXPECT_EQ(stem.m_nNotes, 1);
    EXPECT_EQ(stem.m_nRightHeads, 0);
    EXPECT_EQ(stem.m_nLeftHeads, 1);
    EXPECT_EQ(stem.m_notes[0].m_nStep, 136);
    EXPECT_EQ(stem.m_pSorted[0], &stem.m_notes[0]);
    EXPECT_EQ(stem.m_pSorted[1], nullptr);
    // The right edge is the stem's 22, not the removed heads' 32, although this test never calls
    // UpdateBounds.
    EXPECT_EQ(stem.m_rcChord, Box(10, 10, 22, 60));
}

}  // namespace
}  // namespace lyr
