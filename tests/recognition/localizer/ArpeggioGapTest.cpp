// The gap classifier of page analysis with the recognition installed: an
// arpeggio's wavy line through the gap between two staves is no barline,
// the straight barline beside it still is.

#include <gtest/gtest.h>

#include <cmath>

#include "recognition/analysis/GapSegments.h"
#include "recognition/analysis/PageRecognitionHooks.h"
#include "recognition/localizer/RecognitionInstall.h"
#include "tests/recognition/analysis/BarlineFixture.h"

namespace lyr::test {
namespace {

// Two joined staves (S = 20); the gap between them runs over rows 184 … 276.
const StaffLayout kUpper{200, 680, 100, 20, 2};
const StaffLayout kLower{200, 680, 280, 20, 2};
constexpr int kGapTop = 184;
constexpr int kGapBottom = 276;

class ArpeggioGapTest : public BarlineTest {
protected:
    void SetUp() override {
        BarlineTest::SetUp();
        PageSynth page(700, 400);
        AddStave(page, kUpper);
        AddStave(page, kLower, true);
        page.Barline(500, 100, 362, 3);
        // The arpeggio: a stroke 6 wide swinging 2 pixels either side, period 12.
        for (int y = 100; y < 362; ++y) {
            const int x = 300 + static_cast<int>(std::lround(2.0 * std::sin(2 * M_PI * y / 12.0)));
            page.FillRect(x - 3, y, x + 3, y + 1);
        }
        Use(page);
        AnalysisStaveTable().m_nCurrent = 1;
    }
    void TearDown() override {
        SymbolLocalizerSlot().Set(m_previous);
        BarlineTest::TearDown();
    }
    int Classify(int x) {
        const CShortRect box = PageBox(kUpper.left, kGapTop, kUpper.right, kGapBottom);
        ColumnProfile(box, m_profile);
        FindProfileSegments(8, box, m_profile, m_list);
        const int j = SegmentAt(m_list, x);
        EXPECT_NE(j, 0) << "no segment at " << x;
        BarlineRecord record{};
        return ClassifyGapSegment(m_list, j, kLower.spacing, record, m_profile);
    }
    BarSegmentList m_list;
    SymbolLocalizerHooks* m_previous = nullptr;
};

TEST_F(ArpeggioGapTest, TheWavyLineIsRefusedAndTheBarlineKept) {
    const int arpeggioBefore = Classify(300);
    EXPECT_NE(Classify(501), kGapNone);
    m_previous = InstallRecognition();
    EXPECT_EQ(BoxHoldsSolidShape(PageBox(290, kGapTop, 311, kGapBottom)), 1);
    EXPECT_EQ(Classify(300), kGapNone);
    EXPECT_NE(Classify(501), kGapNone) << "a straight bar holds no wavy line";
    EXPECT_NE(arpeggioBefore, kGapNone) << "without the test the wavy line passes for a bar";
}

}  // namespace
}  // namespace lyr::test
