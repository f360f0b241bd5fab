// The checks a chord passes and the operations on pairs of stems, on stem
// records of a staff of H = 80 (top line at row 300): heads against the
// stem's direction, single-head stems, tenutos on ledger lines, two-voice
// splits, stems claiming the same head, a flat's stroke taken for a stem and
// the heads of a cross-staff stem.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "recognition/notes/ChordMarks.h"
#include "tests/recognition/localizer/StemFixture.h"

namespace lyr::test {
namespace {

// Builds stems by hand, without painting any heads, and runs one check or pair operation on them.
// A test lists heads by step, side and fill; Chord() turns them into note entries with boxes
// against the stem, sorts them and updates the bounds, and the operation then changes the stem in
// place. Results are read from the return value, the steps left and the stem's box. Rows follow
// from steps at 10 rows a step, with step 136 on the top line at row 300.
struct Head {
    int step;
    bool left;
    bool filled = true;
};

class ChordChecksTest : public StemFixture {
protected:
    void SetUp() override {
        StemFixture::SetUp();
        Ready();
    }

    // A head 23 × 14 beside the stem at the row of its step.
    static RECT HeadBox(const RECT& stem, const Head& h) {
        // The box touches the stem's edge and is centred on the step's row: step 130 lies six
        // steps under the top line, at row 360, so a left head of a stem at column 500 gets (477,
        // 353, 500, 367).
        const int cy = StepRow(h.step);
        return h.left ? RECT{stem.left - 23, cy - 7, stem.left, cy + 7} : RECT{stem.right, cy - 7, stem.right + 23, cy + 7};
    }

    // Heads are entered top down, as the head search enters them.
    CLocStem Chord(const RECT& stemBox, std::vector<Head> heads, int down) {
        CLocStem stem;
        stem.SetStemAndChord(stemBox);
        // The sort is stable, so the two heads of a unison stay in the order the test lists them.
        std::stable_sort(heads.begin(), heads.end(), [](const Head& a, const Head& b) { return a.step > b.step; });
        for (const Head& h : heads) {
            CLocNote& note = stem.TakeNote();
            note.Init(h.step, HeadBox(stemBox, h));
            note.m_bLeft = h.left ? 1 : 0;
            note.m_bBlack = h.filled ? 1 : 0;
        }
        stem.m_bDown = down;
        stem.SortNotes();
        stem.UpdateBounds(1);
        return stem;
    }

    // Reads the entries in stored order, so a comparison checks the top-down order as well as
    // which heads are left.
    static std::vector<int> Steps(CLocStem& stem) {
        std::vector<int> steps;
        for (int i = 0; i < stem.m_nNotes; ++i) steps.push_back(stem.GetNote(i).m_nStep);
        return steps;
    }
};

// On this stem up the natural side is the left. A right head survives next to a left head one step
// away (130 left, 131 right), but two right heads leave nothing, and of two left heads one step
// apart only the lower, 130, is kept.
TEST_F(ChordChecksTest, HeadsAgainstTheStemAreDropped) {
    const RECT up{500, 250, 503, 370};
    struct Case {
        const char* what;
        std::vector<Head> heads;
        std::vector<int> kept;
    } cases[] = {
        {"heads on the right only", {{130, false}, {134, false}}, {}},
        {"a second alternating sides", {{130, true}, {131, false}}, {131, 130}},
        {"a second on one side", {{130, true}, {131, true}}, {130}},
        {"a third on the natural side", {{130, true}, {132, true}}, {132, 130}},
        {"a unison", {{130, true}, {130, false}}, {130}},
    };
    for (const Case& c : cases) {
        CLocStem stem = Chord(up, c.heads, 0);
        stem.DropInconsistentNotes(nullptr);
        EXPECT_EQ(Steps(stem), c.kept) << c.what;
    }
    CLocStem stem = Chord(up, {{130, false}, {134, false}}, 0);
    stem.m_ends[0].m_nBeamsLeft = 1;  // beamed at its top: a stem up
    EXPECT_EQ(stem.Validate(Params()), 1) << "a stem without heads left goes";

    int protect[kNoteEntries] = {};
    CLocStem guarded = Chord(up, {{130, false}, {134, false}}, 0);
    // The array runs parallel to the sorted entries, and a nonzero value marks an entry that may
    // be dropped. Both heads are on the wrong side, but entry 0, step 134, holds 0 and so stays.
    protect[1] = 1;  // entries 134, 130: only 130 may go
    EXPECT_EQ(guarded.DropInconsistentNotes(protect), 1);
    EXPECT_EQ(Steps(guarded), std::vector<int>{134}) << "the protected head stays";
}

TEST_F(ChordChecksTest, ASingleHeadAtTheFreeEndIsNoChord) {
    Params().m_nStaffHeight = 40;  // q = 10
    struct Case {
        int belowTop;
        int result;
    } cases[] = {{3, 1}, {12, 0}};
    for (const Case& c : cases) {
        CLocStem stem;
        stem.SetStemAndChord(RECT{500, 200, 503, 300});
        CLocNote& note = stem.TakeNote();
        // The head starts 3 or 12 rows under the stem's top, on either side of q = 10. A left head
        // belongs to a stem up, whose root is at the bottom, so a head 3 rows from the top makes
        // the stem fail.
        note.Init(130, RECT{477, 200 + c.belowTop, 500, 214 + c.belowTop});
        note.m_bLeft = 1;
        note.m_bBlack = 1;
        stem.SortNotes();
        stem.UpdateBounds(1);
        EXPECT_EQ(stem.Validate(Params()), c.result) << c.belowTop;
    }
}

TEST_F(ChordChecksTest, ValidateClipsTheStemToItsRootAndDropsOpenHeadsOfAMixedChord) {
    CLocStem stem = Chord(RECT{500, 200, 503, 400}, {{130, true}, {132, true, false}}, 0);
    EXPECT_EQ(stem.Validate(Params()), 0);
    EXPECT_EQ(Steps(stem), std::vector<int>{130});
    // The root is the lower edge of the lowest head left: row 360 plus half a head, 7, so the stem
    // shrinks from row 400 to 367.
    EXPECT_EQ(stem.m_rcStem.bottom, StepRow(130) + 7);
    EXPECT_EQ(stem.m_bFilled, 1);
}

TEST_F(ChordChecksTest, ATenutoOnALedgerLineIsCleared) {
    struct Case {
        const char* what;
        RECT ledger;
        int result;
    } cases[] = {
        {"meets the widened ledger box", RECT{470, 256, 510, 258}, 1},
        {"clear of it", RECT{470, 270, 510, 272}, 0},
    };
    for (const Case& c : cases) {
        CLocStem stem;
        stem.m_dwMarks = kMarkTenutoAbove;
        // Entry 8 holds the box of the tenuto above. It ends at row 250, 6 rows over the first
        // ledger and 20 over the second, so the widening has to bridge 6 rows but not 20.
        stem.m_rcMarks[8] = RECT{480, 246, 500, 250};
        EXPECT_EQ(stem.DropMarksOnLedger(c.ledger, Params()), c.result) << c.what;
        EXPECT_EQ((stem.m_dwMarks & kMarkTenutoAbove) == 0, c.result == 1) << c.what;
    }
}

TEST_F(ChordChecksTest, TwoVoicesOnOneStemAreSplit) {
    const RECT line{500, 200, 503, 460};
    {
        // The unison sits at row 350 and the line runs far past it both ways, from 200 to 460,
        // which leaves room for one stem up and one down.
        CLocStem upper = Chord(line, {{131, true}, {131, false}}, 0);
        EXPECT_EQ(upper.CanSplit(Params()), 1);
        CLocStem lower;
        upper.SplitChord(Runs(), lower);
        ASSERT_EQ(lower.m_nNotes, 1);
        EXPECT_EQ(lower.GetNote(0).m_bLeft, 0) << "the right head goes down";
        EXPECT_EQ(lower.m_bDown, 1);
        EXPECT_EQ(upper.m_bDown, 0);
        ASSERT_EQ(upper.m_nNotes, 1);
        EXPECT_EQ(upper.GetNote(0).m_bLeft, 1);
        EXPECT_LT(upper.m_rcStem.bottom, lower.m_rcStem.top);
    }
    {
        // The open head at 131 lies between the filled ones at 133 and 129, so height alone cannot
        // decide which voice gets it.
        CLocStem upper = Chord(line, {{133, true}, {129, true}, {131, false, false}}, 0);
        CLocStem lower;
        upper.SplitChord(Runs(), lower);
        ASSERT_EQ(lower.m_nNotes, 1);
        EXPECT_EQ(lower.GetNote(0).m_bBlack, 0) << "the open head goes down";
        EXPECT_EQ(Steps(upper), (std::vector<int>{133, 129}));
    }
    // The line ends at row 350, the centre of its lowest head, so nothing is left below for a
    // second stem.
    CLocStem plain = Chord(RECT{500, 200, 503, 350}, {{131, true}, {133, true}}, 0);
    EXPECT_EQ(plain.CanSplit(Params()), 0) << "heads on one side, no overhang below";
}

TEST_F(ChordChecksTest, TwoStemsUpClaimingOneHead) {
    struct Case {
        const char* what;
        std::vector<Head> leftHeads;
        int result;
        int leftNotes;
    } cases[] = {
        {"the left stem has no head right of it", {{132, true}}, 1, 1},
        {"the left stem has a head right of it too", {{132, true}, {133, false}}, 0, 1},
    };
    for (const Case& c : cases) {
        CLocStem left = Chord(RECT{500, 250, 503, 360}, c.leftHeads, 0);
        // The stems are 3 columns apart, so their left heads at step 132 cover columns 477 to 500
        // and 483 to 506 and overlap by 17.
        CLocStem right = Chord(RECT{506, 250, 509, 360}, {{132, true}}, 0);
        int removeThis = -1;
        EXPECT_EQ(left.ResolveOverlap(right, removeThis, Params()), c.result) << c.what;
        // The flag is 1 in both cases, and the return value tells whether the stem itself goes.
        // With a second head the left stem returns 0 and only falls from two notes to one.
        EXPECT_EQ(removeThis, 1) << c.what << ": the left one is chosen";
        EXPECT_EQ(left.m_nNotes, c.leftNotes) << c.what;
    }
}

TEST_F(ChordChecksTest, AFlatsStrokeTakenForAStem) {
    struct Case {
        const char* what;
        RECT stroke;
        int result;
    } cases[] = {
        {"what is left is short", RECT{472, 290, 474, 350}, 1},
        {"a long stem above the flat stays", RECT{472, 200, 474, 350}, 0},
    };
    for (const Case& c : cases) {
        CLocStem stroke = Chord(c.stroke, {{136, true}}, 0);
        CLocStem real = Chord(RECT{520, 250, 523, 360}, {{132, true}}, 0);
        // The flat belongs to the real stem's head and covers columns 470 to 485, where the stroke
        // at 472 to 474 stands.
        real.GetNote(0).SetSign(2, RECT{470, 300, 485, 350}, 1);
        int removeThis = -1;
        EXPECT_EQ(stroke.ResolveAccidentalStroke(real, removeThis, Params()), c.result) << c.what;
        EXPECT_EQ(removeThis, 1) << c.what;
        // Cutting at row 300 leaves 10 rows of the stroke that starts at 290 but 100 rows of the
        // one that starts at 200, hence the different results.
        EXPECT_EQ(stroke.m_rcStem.bottom, 300) << c.what << ": cut back to the flat's top";
    }
}

TEST_F(ChordChecksTest, CrossStaffHeadsTakeTheOtherCopysSteps) {
    const RECT line{500, 290, 503, 470};
    // Heads in this staff (rows 300 … 380) and two below it.
    const std::vector<RECT> boxes{{477, 303, 500, 317}, {477, 323, 500, 337}, {477, 413, 500, 427}, {477, 433, 500, 447}};
    CLocStem f, g;
    f.SetStemAndChord(line);
    g.SetStemAndChord(line);
    // Both copies share the boxes and differ in their steps. Rows 310 and 330 are steps 135 and
    // 133 of the staff at rows 300 to 380, as the second copy has them, while 138 and 136 at rows
    // 420 and 440 fit a staff whose top line is at row 440.
    const int mine[] = {150, 148, 138, 136}, theirs[] = {135, 133, 125, 123};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        f.TakeNote().Init(mine[i], boxes[i]);
        g.TakeNote().Init(theirs[i], boxes[i]);
    }
    f.m_bShared = 1;
    f.AssignCrossStaffSteps(g, Params(), 1);
    EXPECT_EQ(f.m_bShared, 0);
    EXPECT_EQ(Steps(f), (std::vector<int>{135, 133, 138, 136}));
    EXPECT_EQ(f.GetNote(0).m_nOtherStaff, -1);
    EXPECT_EQ(f.GetNote(1).m_nOtherStaff, -1);
    EXPECT_EQ(f.GetNote(2).m_nOtherStaff, 0);
    EXPECT_EQ(f.GetNote(3).m_nOtherStaff, 0) << "the last head of the walk keeps its step";
}

}  // namespace
}  // namespace lyr::test
