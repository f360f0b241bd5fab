// The accidentals of a chord on painted staves: each sign in front of its
// head, signs claimed twice, signs stacked leftward.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recognition/notes/AccidentalSearch.h"
#include "tests/recognition/analysis/AccidentalPainter.h"
#include "tests/recognition/localizer/StemFixture.h"

namespace lyr::test {
namespace {

// Checks accidental recognition on chords painted pixel by pixel. Each page case wipes the page
// and the stems, builds a chord through Chord and AddHead, paints signs to the left of the heads,
// and calls Ready only once all the ink is down. FindAccidentals then runs on the stem, and Codes
// reads back what each head was given. SharpOrNatural is tested apart from this, on bare scores
// without a page.
class ChordAccidentalsTest : public StemFixture {
protected:
    static constexpr int kStemX = 400;

    // A filled head left of a stem-up stem at kStemX; the head box 376 … 401.
    void AddHead(CLocStem& stem, int step) {
        // The box given to Init below has to match this ink: 25 columns from 376 to 401 and 22
        // rows from 10 above the step's row to 12 below it. Its right edge lies one column past
        // kStemX, so head and stem touch.
        m_page.Head(388, StepRow(step) + 1, 25, 22, 20, false);
        CLocNote& note = stem.TakeNote();
        note.Init(step, RECT{376, StepRow(step) - 10, 401, StepRow(step) + 12});
        note.m_bLeft = 1;
    }

    // Steps must be non-empty and run lowest first: back() sets the stem's top, 70 rows above the
    // highest head, and front() its foot.
    CLocStem& Chord(const std::vector<int>& steps) {
        const int top = StepRow(steps.back()) - 70;
        m_page.Stem(kStemX, top, StepRow(steps.front()) + 2, 3);
        CLocStem& stem = NewStem(RECT{kStemX, top, kStemX + 3, StepRow(steps.front()) + 2});
        // The head search takes the heads top down.
        for (auto it = steps.rbegin(); it != steps.rend(); ++it) AddHead(stem, *it);
        return stem;
    }

    // Codes of the sorted heads, highest first.
    static std::vector<int> Codes(CLocStem& stem) {
        std::vector<int> codes;
        // A head without a sign shows up here as -1, not as the 0 that SharpOrNatural returns for
        // neither.
        for (int i = 0; i < stem.m_nNotes; ++i) codes.push_back(stem.m_pSorted[static_cast<std::size_t>(i)]->m_nSign);
        return codes;
    }
};

TEST(SharpOrNaturalTest, TheSharpScoreCountsFromItsFloor) {
    struct Case {
        int sharp, natural, code, score;
    };
    const std::vector<Case> cases = {
        {140, 120, kNaturalCode, 120},  // a sharp below 150 counts as none
        {160, 120, kSharpCode, 160},
        {160, 160, kSharpCode, 160},    // the sharp on a tie
        {140, 0, 0, 0},
        {0, 200, kNaturalCode, 200},
    };
    for (const Case& c : cases) {
        int score = -1;
        EXPECT_EQ(SharpOrNatural(c.sharp, c.natural, score), c.code) << c.sharp << " " << c.natural;
        // With code 0 the score is left unchecked, so the table's 0 there is no promise about the
        // output.
        if (c.code != 0) {
            EXPECT_EQ(score, c.score) << c.sharp << " " << c.natural;
        }
    }
}

TEST_F(ChordAccidentalsTest, EachSignIsReadInFrontOfItsHead) {
    struct Case {
        const char* what;
        void (*paint)(PageSynth&, int cy);
        int code;
    };
    const std::vector<Case> cases = {
        {"sharp", [](PageSynth& p, int cy) { PaintSharp(p, 358, cy); }, kSharpCode},
        {"natural", [](PageSynth& p, int cy) { PaintNatural(p, 360, cy); }, kNaturalCode},
        {"flat", [](PageSynth& p, int cy) { PaintFlat(p, 350, cy); }, kFlatCode},
        {"double flat", [](PageSynth& p, int cy) { PaintFlat(p, 350, cy); PaintFlat(p, 328, cy); }, kDoubleFlatCode},
        {"none", [](PageSynth&, int) {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // White fill removes the previous case's ink, which would otherwise be read as signs of
        // this chord.
        m_page.FillRect(0, 0, kWidth, kHeight, false);
        m_stems->Reset();
        CLocStem& stem = Chord({131});
        c.paint(m_page, StepRow(131));
        Ready();
        // The result tells whether a sign was found: 1 for the double flat too, whose two flats 22
        // columns apart give a single code.
        EXPECT_EQ(stem.FindAccidentals(Params(), 0), c.code == -1 ? 0 : 1);
        EXPECT_EQ(Codes(stem), std::vector<int>{c.code});
        if (c.code != -1) {
            // The chord's box must reach at least as far left as the sign.
            EXPECT_LE(stem.m_rcChord.left, stem.m_notes[0].m_rcSign.left);
        }
    }
}

TEST_F(ChordAccidentalsTest, SignsOfAChordStackLeftward) {
    struct Case {
        const char* what;
        std::vector<int> steps;  // lowest first
        void (*paint)(PageSynth&);
        std::vector<int> codes;  // highest head first
    };
    // Steps and codes run in opposite directions: for {129, 133} the flat painted at step 129 is
    // the second code. In the last case the upper head must stay at -1 and not borrow its
    // neighbour's flat.
    const std::vector<Case> cases = {
        {"a second, both sharp: the sign nearer the heads goes to one, the other finds its own further left",
         {129, 130},
         [](PageSynth& p) {
             PaintSharp(p, 358, StepRow(130));
             PaintSharp(p, 328, StepRow(129));
         },
         {kSharpCode, kSharpCode}},
        {"lower head flat, the upper head's sharp left of the flat",
         {129, 133},
         [](PageSynth& p) {
             PaintFlat(p, 350, StepRow(129));
             PaintSharp(p, 324, StepRow(133));
         },
         {kSharpCode, kFlatCode}},
        {"lower head flat, the upper head none", {129, 133}, [](PageSynth& p) { PaintFlat(p, 350, StepRow(129)); },
         {-1, kFlatCode}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_page.FillRect(0, 0, kWidth, kHeight, false);
        m_stems->Reset();
        CLocStem& stem = Chord(c.steps);
        c.paint(m_page);
        Ready();
        stem.FindAccidentals(Params(), 0);
        EXPECT_EQ(Codes(stem), c.codes);
    }
}

}  // namespace
}  // namespace lyr::test
