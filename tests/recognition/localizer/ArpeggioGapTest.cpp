// The gap classifier of page analysis with the recognition installed: an
// arpeggio's wavy line through the gap between two staves is no barline,
// the straight barline beside it still is; on a painted pair of staves and
// on an engraved piano system.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "recognition/analysis/GapSegments.h"
#include "recognition/analysis/PageRecognitionHooks.h"
#include "recognition/RecognitionInstall.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/Rect16.h"
#include "store/records/StaffStream.h"
#include "tests/recognition/analysis/BarlineFixture.h"
#include "tests/recognition/support/RecognitionHarness.h"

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
        ColumnProfile(box, m_profile, CurrentAnalysisPage());
        FindProfileSegments(8, box, m_profile, m_list);
        const int j = SegmentAt(m_list, x);
        EXPECT_NE(j, 0) << "no segment at " << x;
        BarlineRecord record{};
        return ClassifyGapSegment(AnalysisStaveTable(), m_list, j, kLower.spacing, record, m_profile, CurrentAnalysisPage());
    }
    BarSegmentList m_list;
    SymbolLocalizerHooks* m_previous = nullptr;
};

TEST_F(ArpeggioGapTest, TheWavyLineIsRefusedAndTheBarlineKept) {
    const int arpeggioBefore = Classify(300);
    EXPECT_NE(Classify(501), kGapNone);
    m_previous = InstallRecognition();
    EXPECT_EQ(BoxHoldsSolidShape(CurrentAnalysisPage(), PageBox(290, kGapTop, 311, kGapBottom)), 1);
    EXPECT_EQ(Classify(300), kGapNone);
    EXPECT_NE(Classify(501), kGapNone) << "a straight bar holds no wavy line";
    EXPECT_NE(arpeggioBefore, kGapNone) << "without the test the wavy line passes for a bar";
}

// arpeggio_gap.ly: a piano system whose arpeggios run through both staves.
// LilyPond put the barline between the measures at x 1224 and the wavy lines
// of the two arpeggios at about x 745 and 1303 (300 dpi). The wavy-line test
// refuses them in the gap; without it, the tracing of the joined staves
// still refuses them for the chord heads beside them in the staves.
TEST(EngravedArpeggioGapTest, TheArpeggiosAreNoBarlines) {
    const EngravedPage source("arpeggio_gap.tif", 0.0);
    ASSERT_TRUE(source.Page());
    const auto near = [](const std::vector<int>& xs, int x) {
        return std::any_of(xs.begin(), xs.end(), [x](int b) { return std::abs(b - x) < 15; });
    };
    for (const bool withTest : {true, false}) {
        RecognitionHarness harness;
        if (!withTest) InstallSolidShapeTest(nullptr);
        const PageRecognition result = harness.Recognize(*source.Page());
        ASSERT_EQ(result.result, 1);
        ASSERT_EQ(result.systems, std::vector<int>{2});
        for (std::size_t s = 0; s < 2; ++s) {
            const std::vector<int>& bars = result.barlines[s];
            EXPECT_TRUE(near(bars, 1224)) << "staff " << s << " keeps its barline";
            EXPECT_FALSE(near(bars, 745)) << "staff " << s << (withTest ? " with" : " without") << " the test";
            EXPECT_FALSE(near(bars, 1303)) << "staff " << s << (withTest ? " with" : " without") << " the test";
        }
    }
}

// An "arpg" record as written: page x of its box, id and staff range, and
// the arpeggio bits of the stems after it.
struct WrittenArpeggio {
    int x = 0;
    int id = 0;
    int first = 0;
    int last = 0;
    int markedStems = 0;
};

std::vector<WrittenArpeggio> ArpeggiosOfStaff(ScoreData data, int system, int staff) {
    std::vector<WrittenArpeggio> found;
    EmfResetCursor(data, 0);
    EmfSeekPart(data, 0, 0);
    EmfSeekPage(data, 0, EmfPageCount(data, 0) - 1);
    EmfSeekSystem(data, 0, system);
    EmfSeekStaff(data, 0, staff);
    const CShortRect origin = ReadRect16(EmfCurrentStaffBlock(data, 0), layout::staff::kRect);
    for (const std::uint8_t* r = EmfFirstRecord(data, 0); r; r = EmfNextRecord(data, 0)) {
        const std::span<const std::uint8_t> bytes(r, r[4]);
        if (GetField(bytes, rec::hdr::kTag) == static_cast<std::int32_t>(tag::kArpg)) {
            found.push_back({origin.left + GetField(bytes, rec::hdr::kBoxLeft), GetField(bytes, rec::arpg::kArpeggioId),
                             GetField(bytes, rec::arpg::kFirstStaff), GetField(bytes, rec::arpg::kLastStaff), 0});
        } else if (GetField(bytes, rec::hdr::kTag) == static_cast<std::int32_t>(tag::kStem) && !found.empty() &&
                   GetField(bytes, rec::stem::kArpeggio) == 0x80) {
            ++found.back().markedStems;
        }
    }
    return found;
}

// Recognised whole: both arpeggios become one record on each staff, the two
// records of a line sharing their id and spanning staves 0 … 1 of the
// system, at the wavy lines LilyPond engraved (x about 745 and 1303); the
// second stands before the stemless whole-note chords.
TEST(EngravedArpeggioGapTest, TheArpeggiosAreWrittenOverBothStaves) {
    const EngravedPage source("arpeggio_gap.tif", 0.0);
    ASSERT_TRUE(source.Page());
    RecognitionHarness harness;
    const PageRecognition result = harness.Recognize(*source.Page());
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.systems, std::vector<int>{2});
    const std::vector<WrittenArpeggio> upper = ArpeggiosOfStaff(harness.Data(), 0, 0);
    const std::vector<WrittenArpeggio> lower = ArpeggiosOfStaff(harness.Data(), 0, 1);
    for (const auto& [staff, records] : {std::pair{0, upper}, std::pair{1, lower}}) {
        for (const WrittenArpeggio& a : records)
            std::printf("staff %d: arpeggio x %d id %d staves %d-%d, %d stems marked\n", staff, a.x, a.id, a.first,
                        a.last, a.markedStems);
    }
    ASSERT_EQ(upper.size(), 2u);
    ASSERT_EQ(lower.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(upper[i].x, i == 0 ? 745 : 1303, 15);
        EXPECT_NEAR(lower[i].x, upper[i].x, 15);
        EXPECT_NE(upper[i].id, 0);
        EXPECT_EQ(upper[i].id, lower[i].id);
        for (const WrittenArpeggio& a : {upper[i], lower[i]}) {
            EXPECT_EQ(a.first, 0);
            EXPECT_EQ(a.last, 1);
            EXPECT_GT(a.markedStems, 0);
        }
    }
    EXPECT_NE(upper[0].id, upper[1].id);
    for (std::size_t s = 0; s < 2; ++s) {
        int stemless = 0;
        for (const WrittenStem& stem : result.stems[s]) stemless += stem.kind == 2 && stem.notes.size() == 4;
        EXPECT_EQ(stemless, 1) << "staff " << s << ": the whole-note chord of the second measure";
    }
}

}  // namespace
}  // namespace lyr::test
