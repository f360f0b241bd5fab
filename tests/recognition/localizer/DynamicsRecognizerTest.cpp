// The dynamics recogniser on painted pages: what it rejects before measuring
// a box, how it picks among the mark lists, the doubled p, the tightening,
// the size gates of the marks and the pedal options.

#include <gtest/gtest.h>

#include <functional>

#include "model/score/DocumentSettings.h"
#include "recognition/analysis/AnalysisPage.h"
#include "recognition/localizer/DynamicsLists.h"
#include "recognition/localizer/RecognitionOptions.h"
#include "tests/recognition/localizer/ZoneFixture.h"

namespace lyr::test {
namespace {

// A list answering the distance a test's function gives it; counts its tests.
class ScriptedList : public CDynamicsRecognizer {
public:
    std::function<int(const RECT&)> answer = [](const RECT&) { return -1; };
    int tests = 0;
    int Test(const AnalysisPage&, const RECT& box, int, CDynamicsRecognizer&) override {
        ++tests;
        return answer(box);
    }
};

constexpr int kSpacing = 20;

class DynamicsRecognizerTest : public ZoneFixture {
protected:
    void SetUp() override {
        ZoneFixture::SetUp();
        m_savedOptions = DocumentSettings().Word(42);
        DocumentSettings().SetWord(42, 0);
        m_staves.m_nStaves = 1;
        m_staves.m_aEntries[0] = Stave(100, 1100, 400, kSpacing);
        for (std::size_t i = 0; i < m_scripted.size(); ++i) m_scriptedLists[i] = &m_scripted[i];
    }
    void TearDown() override {
        DocumentSettings().SetWord(42, m_savedOptions);
        ZoneFixture::TearDown();
    }
    void Pedals(bool on) { DocumentSettings().SetWord(42, on ? kOptionPedals : 0); }

    PageStaveTable m_staves;
    DynamicsMarkLists m_lists;
    std::array<ScriptedList, 11> m_scripted;
    CDynamicsRecognizer::MarkLists m_scriptedLists{};
    std::uint16_t m_savedOptions = 0;
};

// Below the stave (lines 400 … 480): a blob 31 × 41 pixels.
const RECT kBlob{300, 520, 330, 560};

TEST_F(DynamicsRecognizerTest, TriedOrTakenBoxesAreRejectedBeforeMeasuring) {
    m_page.FillRect(kBlob.left, kBlob.top, kBlob.right + 1, kBlob.bottom + 1);
    Publish();
    {
        CDynamicsRecognizer recognizer(&m_staves, &m_lists);
        recognizer.AddBox(0, RECT{290, 510, 340, 570});
        EXPECT_FALSE(recognizer.Recognize(CurrentAnalysisPage(), kBlob, 0));
        EXPECT_EQ(recognizer.Skipped(), 1);
        EXPECT_EQ(recognizer.InkCount(), 0);
        // Tried on another stave does not count.
        EXPECT_FALSE(recognizer.IsTried(kBlob, 1));
    }
    for (CDynamicsRecognizer* holder : {static_cast<CDynamicsRecognizer*>(&m_lists.forte),
                                        static_cast<CDynamicsRecognizer*>(&m_lists.pedalAlt)}) {
        holder->AddBox(0, RECT{325, 555, 360, 600});
        CDynamicsRecognizer recognizer(&m_staves, &m_lists);
        EXPECT_FALSE(recognizer.Recognize(CurrentAnalysisPage(), kBlob, 0));
        EXPECT_EQ(recognizer.InkCount(), 0);
        holder->RemoveAll();
    }
    // Nothing in the way: the box is measured.
    CDynamicsRecognizer recognizer(&m_staves, &m_lists);
    recognizer.Recognize(CurrentAnalysisPage(), kBlob, 0);
    EXPECT_EQ(recognizer.InkCount(), 31 * 41 - 31 - 41 + 1);
}

TEST_F(DynamicsRecognizerTest, EqualDistancesGoToTheEarlierList) {
    m_page.FillRect(kBlob.left, kBlob.top, kBlob.right + 1, kBlob.bottom + 1);
    Publish();
    m_scripted[4].answer = [](const RECT&) { return 30; };
    m_scripted[5].answer = [](const RECT&) { return 30; };
    m_scripted[7].answer = [](const RECT&) { return 31; };
    CDynamicsRecognizer recognizer(&m_staves, m_scriptedLists);
    EXPECT_TRUE(recognizer.Recognize(CurrentAnalysisPage(), kBlob, 0));
    EXPECT_EQ(m_scripted[4].GetCount(), 1);
    EXPECT_EQ(m_scripted[5].GetCount(), 0);
    EXPECT_EQ(m_scripted[4].GetEntry(0).m_rcBox, kBlob);
}

TEST_F(DynamicsRecognizerTest, NoListUnderTheLimitTakesNothing) {
    m_page.FillRect(kBlob.left, kBlob.top, kBlob.right + 1, kBlob.bottom + 1);
    Publish();
    for (auto& list : m_scripted) list.answer = [](const RECT&) { return 80; };
    CDynamicsRecognizer recognizer(&m_staves, m_scriptedLists);
    EXPECT_FALSE(recognizer.Recognize(CurrentAnalysisPage(), kBlob, 0));
    for (auto& list : m_scripted) EXPECT_EQ(list.GetCount(), 0);
}

// A p whose m the dispatcher cut off (a one-pixel gap column between them
// is bridged by the tightening of the doubled box).
TEST_F(DynamicsRecognizerTest, APRightOfACutOffLetterIsTriedDoubled) {
    m_page.FillRect(270, 525, 299, 561);  // the letter on the left
    m_page.FillRect(300, 520, 331, 561);  // the p
    Publish();
    m_scripted[1].answer = [](const RECT& box) { return box.left == 300 ? 10 : -1; };
    m_scripted[0].answer = [](const RECT& box) { return box.left < 300 ? 5 : -1; };
    CDynamicsRecognizer recognizer(&m_staves, m_scriptedLists);
    EXPECT_TRUE(recognizer.Recognize(CurrentAnalysisPage(), RECT{300, 520, 330, 560}, 0));
    EXPECT_EQ(m_scripted[1].GetCount(), 0);
    ASSERT_EQ(m_scripted[0].GetCount(), 1);
    EXPECT_EQ(m_scripted[0].GetEntry(0).m_rcBox.left, 270);
    EXPECT_EQ(m_scripted[2].tests, 1);  // mp and fp were tried on the doubled box too
    EXPECT_EQ(m_scripted[3].tests, 1);
}

TEST_F(DynamicsRecognizerTest, TighteningRejectsWideBoxesAndTheStaveBottom) {
    m_page.FillRect(300, 530, 300 + 5 * kSpacing, 545);  // five spacings wide
    m_page.FillRect(600, 470, 630, 500);                 // across line 5 (y 480)
    Publish();
    for (auto& list : m_scripted) list.answer = [](const RECT&) { return 0; };
    CDynamicsRecognizer recognizer(&m_staves, m_scriptedLists);
    const RECT wide{300, 530, 340, 544};
    EXPECT_FALSE(recognizer.Recognize(CurrentAnalysisPage(), wide, 0));
    EXPECT_EQ(recognizer.GetCount(), 1);  // remembered as tried
    EXPECT_FALSE(recognizer.Recognize(CurrentAnalysisPage(), wide, 0));
    EXPECT_EQ(recognizer.Skipped(), 1);
    RECT across{600, 470, 629, 499};
    EXPECT_FALSE(recognizer.AdjustBox(CurrentAnalysisPage(), across, 0));
    for (auto& list : m_scripted) EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(DynamicsRecognizerTest, PedalsAreTestedOnlyWithTheOption) {
    m_page.FillRect(kBlob.left, kBlob.top, kBlob.right + 1, kBlob.bottom + 1);
    Publish();
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        Pedals(on);
        for (auto& list : m_scripted) list.tests = 0;
        CDynamicsRecognizer recognizer(&m_staves, m_scriptedLists);
        recognizer.Recognize(CurrentAnalysisPage(), kBlob, 0);
        EXPECT_EQ(m_scripted[8].tests, 1);
        EXPECT_EQ(m_scripted[9].tests, on ? 1 : 0);
        EXPECT_EQ(m_scripted[10].tests, on ? 1 : 0);
    }
}

// The size gates come before the distance: with invariants equal to the
// list's references a box outside the gates is still no mark.
TEST_F(DynamicsRecognizerTest, SizeGatesRejectBeforeTheDistance) {
    Publish();
    CDynamicsRecognizer recognizer(&m_staves, &m_lists);
    const int s = kSpacing;
    struct Case {
        const char* name;
        CDynamicsRecognizer& list;
        std::array<int, 6> invariants;
        RECT box;
    };
    const Case cases[] = {
        {"pp 2.3 wide", m_lists.pianissimo, {290, 163, 21, 8, 0, 1}, RECT{300, 520, 300 + 23 * s / 10, 520 + 2 * s}},
        {"p 2.8 wide", m_lists.piano, {265, 136, 66, 21, 0, 7}, RECT{300, 520, 300 + 28 * s / 10, 520 + 2 * s}},
        {"p without m6", m_lists.piano, {265, 136, 66, 21, 0, 0}, RECT{300, 520, 300 + 2 * s, 520 + 2 * s}},
        {"sf too low", m_lists.sforzando, {285, 158, 34, 11, 0, 2}, RECT{300, 520, 300 + 3 * s, 520 + 27 * s / 10}},
    };
    for (const Case& c : cases) {
        recognizer.SetInvariants(c.invariants, 1000);
        EXPECT_EQ(c.list.Test(CurrentAnalysisPage(), c.box, 0, recognizer), -1) << c.name;
    }
    // The sf has no letter checks: inside its gates the distance answers.
    recognizer.SetInvariants({285, 158, 34, 11, 0, 2}, 1000);
    EXPECT_EQ(m_lists.sforzando.Test(CurrentAnalysisPage(), RECT{300, 520, 300 + 3 * s, 520 + 3 * s}, 0, recognizer),
              0);
    recognizer.SetInvariants({285, 158, 34, 11 + 20, 0, 2}, 1000);
    EXPECT_EQ(m_lists.sforzando.Test(CurrentAnalysisPage(), RECT{300, 520, 300 + 3 * s, 520 + 3 * s}, 0, recognizer),
              20);
    recognizer.SetInvariants({285, 158, 34, 11 + 21, 0, 2}, 1000);
    EXPECT_EQ(m_lists.sforzando.Test(CurrentAnalysisPage(), RECT{300, 520, 300 + 3 * s, 520 + 3 * s}, 0, recognizer),
              -1);
}

TEST_F(DynamicsRecognizerTest, AnFfWithAnEmptyRowIsRejected) {
    m_page.FillRect(300, 520, 350, 540);
    m_page.FillRect(300, 541, 350, 565);  // row 540 is empty
    Publish();
    CDynamicsRecognizer recognizer(&m_staves, &m_lists);
    recognizer.SetInvariants({265, 156, 11, 12, 0, 4}, 2000);
    EXPECT_EQ(m_lists.fortissimo.Test(CurrentAnalysisPage(), RECT{300, 520, 349, 564}, 0, recognizer), -1);
}

// A Ped.-like sign: its tallest column must lie in its left third.
TEST_F(DynamicsRecognizerTest, AWidePedalNeedsItsTallestColumnOnTheLeft) {
    const int w = 64, h = 40;
    m_page.FillRect(300, 520, 304, 520 + h + 1);              // stem on the left
    m_page.FillRect(300, 520 + h - 4, 300 + w + 1, 520 + h + 1);  // foot
    m_page.FillRect(600 + w - 3, 520, 600 + w + 1, 520 + h + 1);  // mirrored: stem on the right
    m_page.FillRect(600, 520 + h - 4, 600 + w + 1, 520 + h + 1);
    Publish();
    CDynamicsRecognizer recognizer(&m_staves, &m_lists);
    recognizer.SetInvariants({278, 167, 25, 13, 0, 5}, 1000);
    EXPECT_EQ(m_lists.pedal.Test(CurrentAnalysisPage(), RECT{300, 520, 300 + w, 520 + h}, 0, recognizer), 0);
    EXPECT_EQ(m_lists.pedal.Test(CurrentAnalysisPage(), RECT{600, 520, 600 + w, 520 + h}, 0, recognizer), -1);
}

}  // namespace
}  // namespace lyr::test
