// The vertical-run recogniser on painted pages: stemless whole notes in and
// around a level stave (spacing 20, lines at 400 … 480, two pixels thick),
// the ledger-line check, the refusals and the staff steps.

#include <gtest/gtest.h>

#include <array>

#include "recognition/analysis/AnalysisPage.h"
#include "recognition/localizer/StaveParams.h"
#include "recognition/localizer/VerticalRunRecognizer.h"
#include "tests/recognition/localizer/ZoneFixture.h"

namespace lyr::test {
namespace {

constexpr int kStaffSpacing = 20;
constexpr int kTop = 400;  // line 1; line 5 at 480

class VerticalRunRecognizerTest : public ZoneFixture {
protected:
    void SetUp() override {
        ZoneFixture::SetUp();
        m_staves.m_nStaves = 1;
        m_staves.m_aEntries[0] = Stave(50, 1150, kTop, kStaffSpacing);
        m_page.Staff(StaffLayout{50, 1150, kTop, kStaffSpacing, 2, 0});
        m_header = m_page.Header();
        m_params.Set(&m_staves.m_aEntries[0], &m_header, 0, 0);
        m_params.SetTransferBuffers(&m_buffers, &Runs());
        m_buffer.assign(kWidth, 0);
    }
    // The y of the middle of step `step` (128 the bottom line, 136 the top line).
    static int StepY(int step) { return kTop + 4 * kStaffSpacing + 1 - (step - 128) * kStaffSpacing / 2; }
    // A whole note on `step` at x, with the ledger lines its step needs.
    void WholeNote(int cx, int step, int ledgers = -1) {
        m_page.WholeNote(cx, StepY(step), kStaffSpacing);
        const int needed = step > 136 ? (step - 136) / 2 : (step < 128 ? (128 - step) / 2 : 0);
        if (ledgers < 0) ledgers = needed;
        for (int i = 1; i <= ledgers; ++i) {
            const int y = step > 136 ? kTop - i * kStaffSpacing : kTop + 4 * kStaffSpacing + i * kStaffSpacing;
            m_page.LedgerLine(cx, y, 2 * kStaffSpacing + 10, 2);
        }
    }
    static RECT HeadBox(int cx, int step) {
        const int y = StepY(step);
        return RECT{cx - 18, y - 11, cx + 18, y + 11};
    }
    // A recogniser on the stave, as Classify leaves it before its slots.
    CVerticalRunRecognizer Recognizer() {
        CVerticalRunRecognizer recognizer(CurrentAnalysisPage(), &m_staves, m_buffer);
        recognizer.SetStave(RECT{0, 0, 1, 1}, 0);
        recognizer.UseStaveParams(m_params);
        return recognizer;
    }

    PageStaveTable m_staves;
    PageHeader m_header;
    CStaveParams m_params;
    std::vector<std::int16_t> m_buffer;
};

TEST_F(VerticalRunRecognizerTest, WholeNotesAndChordsAreCollectedWithTheirSteps) {
    WholeNote(200, 131);
    WholeNote(300, 130);
    // A chord of a third: two heads in one candidate box.
    WholeNote(400, 129);
    WholeNote(400, 131);
    Publish();
    CVerticalRunRecognizer recognizer = Recognizer();
    int value = 0;
    float score = 1;
    struct Case {
        RECT box;
        std::vector<int> steps;
    };
    const std::array<Case, 3> cases = {{
        {HeadBox(200, 131), {131}},
        {HeadBox(300, 130), {130}},
        {RECT{382, StepY(131) - 11, 418, StepY(129) + 11}, {131, 129}},
    }};
    for (const Case& c : cases) {
        ASSERT_TRUE(recognizer.Classify(c.box, 0, value, score, m_params)) << c.steps.front();
        EXPECT_EQ(score, 0.0f);
        ASSERT_EQ(recognizer.GetCount(), static_cast<int>(c.steps.size()));
        for (int i = 0; i < recognizer.GetCount(); ++i) EXPECT_EQ(recognizer.Step(i), c.steps[static_cast<std::size_t>(i)]);
    }
}

TEST_F(VerticalRunRecognizerTest, AScannersWhiteSpecksInTheStrokesLeaveAWholeNote) {
    // A speck of one white pixel, black all round, in each stroke of every
    // row, on alternate columns: a stroke counts once however it is speckled.
    WholeNote(200, 131);
    const int cy = StepY(131);
    for (int y = cy - kStaffSpacing; y <= cy + kStaffSpacing; ++y) {
        const int inset = (y % 2 == 0) ? 2 : 4;
        int left = 200 - kStaffSpacing;
        while (left < 200 && !m_page.Black(left, y)) ++left;
        int right = 200 + kStaffSpacing;
        while (right > 200 && !m_page.Black(right, y)) --right;
        for (const int x : {left + inset, right - inset}) {
            if (m_page.Black(x - 1, y) && m_page.Black(x + 1, y) && m_page.Black(x, y - 1) && m_page.Black(x, y + 1))
                m_page.Set(x, y, false);
        }
    }
    Publish();
    CVerticalRunRecognizer recognizer = Recognizer();
    RECT box = HeadBox(200, 131);
    EXPECT_TRUE(recognizer.TestAndAdd(box));
    ASSERT_EQ(recognizer.GetCount(), 1);
    EXPECT_EQ(recognizer.Step(0), 131);
}

// A thin stroke in the upper quarter row of the head's box, a column from
// its left edge and taller than a fifth of a spacing: when it runs on out of
// the box it is a staff line's end that a page read unlevelled steps into the
// box's corner, and only the head's two sides are counted; wholly inside the
// box it is a third stroke.
TEST_F(VerticalRunRecognizerTest, ALineEndCutByTheBoxEdgeIsNoCrossing) {
    struct Case {
        int cx;
        int stubLeft;  // the stroke's columns, to cx - 17
        int crossings;
    };
    const Case cases[] = {{200, 200 - 26, 2}, {400, 400 - 18, 3}};
    const int row = (StepY(131) - 11 + StepY(131)) / 2;  // the box's upper quarter row
    for (const Case& c : cases) {
        WholeNote(c.cx, 131);
        m_page.FillRect(c.stubLeft, row - 2, c.cx - 17, row + 3);
    }
    Publish();
    CVerticalRunRecognizer recognizer = Recognizer();
    for (const Case& c : cases) EXPECT_EQ(recognizer.CountCrossings(HeadBox(c.cx, 131)), c.crossings) << c.cx;
}

TEST_F(VerticalRunRecognizerTest, HeadsOutsideTheStaffNeedTheirLedgerLines) {
    WholeNote(200, 124);     // two ledger lines below
    WholeNote(300, 124, 1);  // only one painted
    WholeNote(400, 140);     // two above
    WholeNote(500, 127);     // just below the staff: none needed
    Publish();
    CVerticalRunRecognizer recognizer = Recognizer();
    RECT box = HeadBox(200, 124);
    EXPECT_TRUE(recognizer.TestAndAdd(box));
    EXPECT_EQ(recognizer.LedgerFound(), 2);
    EXPECT_EQ(recognizer.LedgerNeeded(), 2);
    box = HeadBox(300, 124);
    EXPECT_FALSE(recognizer.TestAndAdd(box));
    EXPECT_EQ(recognizer.LedgerFound(), 1);
    box = HeadBox(400, 140);
    EXPECT_TRUE(recognizer.TestAndAdd(box));
    box = HeadBox(500, 127);
    EXPECT_TRUE(recognizer.TestAndAdd(box));
    EXPECT_EQ(recognizer.LedgerNeeded(), -1);
}

TEST_F(VerticalRunRecognizerTest, RefusedHeads) {
    WholeNote(200, 131);
    m_page.FilledHead(300, StepY(131), kStaffSpacing);
    Publish();
    CVerticalRunRecognizer recognizer = Recognizer();
    int value = 0;
    float score = 0;
    // Shorter than 0.9 spacing: no slot, no head tested.
    const RECT flat{182, StepY(131) - 8, 218, StepY(131) + 9};
    EXPECT_FALSE(recognizer.Classify(flat, 0, value, score, m_params));
    EXPECT_EQ(recognizer.Accepted(), 0);
    // A filled head: ink in the hole.
    RECT filled = HeadBox(300, 131);
    EXPECT_FALSE(recognizer.TestAndAdd(filled));
    EXPECT_EQ(recognizer.Crossings(), 9);
    // The same step twice from one candidate box.
    RECT open = HeadBox(200, 131);
    EXPECT_TRUE(recognizer.TestAndAdd(open));
    open = HeadBox(200, 131);
    EXPECT_FALSE(recognizer.TestAndAdd(open));
    EXPECT_EQ(recognizer.GetCount(), 1);
    // A staff index beyond the table.
    EXPECT_FALSE(recognizer.SetStave(open, 36));
}

TEST_F(VerticalRunRecognizerTest, AnEleventhHeadIsAcceptedButNotStored) {
    for (int i = 0; i < 11; ++i) WholeNote(100 + 80 * i, 127 + i);
    Publish();
    CVerticalRunRecognizer recognizer = Recognizer();
    for (int i = 0; i < 11; ++i) {
        RECT box = HeadBox(100 + 80 * i, 127 + i);
        EXPECT_TRUE(recognizer.TestAndAdd(box)) << 127 + i;
    }
    EXPECT_EQ(recognizer.GetCount(), kMaxVerticalRunHeads);
    EXPECT_EQ(recognizer.Step(9), 136);
    EXPECT_EQ(recognizer.Accepted(), 11);
}

TEST_F(VerticalRunRecognizerTest, StaffSteps) {
    Publish();
    CVerticalRunRecognizer recognizer = Recognizer();
    // Box centre → step, for a head not on a line (line 5 at 480, half a spacing 10).
    struct Case {
        int centre;
        int step;
    };
    const std::array<Case, 5> cases = {{
        {445, 131},  // 3.5 half spacings above line 5: the lower step
        {444, 131},  // 3.6: rounds up to an even 4, then found in the third space
        {470, 129},  // in the bottom space
        {495, 127},  // −1.5 below line 5: truncated toward the line
        {385, 137},  // above the top line
    }};
    for (const Case& c : cases) {
        const RECT box{100, c.centre - 10, 136, c.centre + 10};
        EXPECT_EQ(recognizer.StaffStep(box), c.step) << c.centre;
    }
}

TEST_F(VerticalRunRecognizerTest, NarrowBoxesAreWidenedToTheMeanWidth) {
    WholeNote(200, 131);
    WholeNote(400, 129);
    Publish();
    CVerticalRunRecognizer recognizer = Recognizer();
    // Before any head: two spacings from the left edge, enough to reach the whole head.
    RECT narrow{183, StepY(131) - 11, 190, StepY(131) + 11};
    EXPECT_TRUE(recognizer.TestAndAdd(narrow));
    EXPECT_GT(narrow.right, 210);
    const double mean = recognizer.MeanWidth();
    EXPECT_EQ(mean, narrow.right - narrow.left);
    // After it: the mean width of the heads accepted.
    RECT second{383, StepY(129) - 11, 390, StepY(129) + 11};
    EXPECT_TRUE(recognizer.TestAndAdd(second));
    EXPECT_EQ(second.right - second.left, static_cast<int>(mean));
}

}  // namespace
}  // namespace lyr::test
