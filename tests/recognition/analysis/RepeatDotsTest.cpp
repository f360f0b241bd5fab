#include <functional>
#include <utility>
#include <vector>

#include "recognition/analysis/RepeatDots.h"
#include "tests/recognition/analysis/BarlineFixture.h"

namespace lyr {
namespace {

using test::BarlineTest;
using test::PageSynth;
using test::StaffLayout;

// One stave at 300 dpi (S = 20, T = 10): lines at rows 100, 120, … 180; the
// middle spaces are centred on rows 131 and 151, the outer ones on 111 and 171.
const StaffLayout kDotsStave{200, 680, 100, 20, 2};

struct Bar {
    int x;
    int width;
    int kind;
};

class RepeatDotsTest : public BarlineTest {
protected:
    // Paints the barlines and dots, enters the barlines as records of the
    // stave's slot and pairs them; answers the kinds. With `elsewhere` the
    // page's run images are moved out of use and handed to the pass.
    std::vector<int> Pair(const std::vector<Bar>& bars, const std::vector<std::pair<int, int>>& dots,
                          int diameter = 9, bool elsewhere = false) {
        ResetTables();
        PageSynth page(700, 260);
        AddStave(page, kDotsStave);
        BarlineSlot& slot = AnalysisPageBarLines().m_aSlots[0];
        for (const Bar& b : bars) {
            StaveBarline(page, kDotsStave, b.x, b.width);
            AppendBarlineRecord(slot, BarlineRecord{static_cast<std::int16_t>(b.x), 96,
                                                    static_cast<std::int16_t>(b.x + b.width), 178,
                                                    static_cast<std::int16_t>(b.kind)});
        }
        for (const auto& [x, y] : dots) page.Dot(x, y, diameter);
        Use(page);
        AnalysisStaveTable().m_nCurrent = 5;
        AnalysisPage given;
        if (elsewhere) {
            std::swap(given.rowRuns, CurrentAnalysisPage().rowRuns);
            std::swap(given.columnRuns, CurrentAnalysisPage().columnRuns);
        }
        PairBarlines(AnalysisStaveTable(), AnalysisPageBarLines(), m_profile, elsewhere ? given : CurrentAnalysisPage());
        EXPECT_EQ(AnalysisStaveTable().m_nCurrent, 5) << "the current stave is restored";
        std::vector<int> kinds;
        for (int k = 1; k < slot.Count(); ++k) kinds.push_back(slot.Record(k).m_nKind);
        return kinds;
    }
};

// A start repeat (thick 300, thin 314, dots right at 326) and an end repeat
// (thin 500, thick 508, dots left at 490).
const std::vector<Bar> kRepeats = {{300, 10, kBarThick}, {314, 3, kBarThin}, {500, 3, kBarThin}, {508, 10, kBarThick}};
constexpr int kDots = kBarThin | kBarRepeatDots;

TEST_F(RepeatDotsTest, DotsBesideRepeatBarlines) {
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> dots;
        int diameter;
        std::vector<int> kinds;
    } cases[] = {
        {"dots in the middle spaces", {{326, 131}, {326, 151}, {490, 131}, {490, 151}}, 9, {4, kDots, kDots, 4}},
        {"small dots", {{326, 131}, {326, 151}, {490, 131}, {490, 151}}, 6, {4, kDots, kDots, 4}},
        {"no dots", {}, 9, {4, 2, 2, 4}},
        {"one middle space empty", {{326, 131}, {490, 151}}, 9, {4, 2, 2, 4}},
        {"blobs in both outer spaces too",
         {{326, 111}, {326, 131}, {326, 151}, {326, 171}, {490, 111}, {490, 131}, {490, 151}, {490, 171}},
         9,
         {4, 2, 2, 4}},
        {"a blob in one outer space",
         {{326, 111}, {326, 131}, {326, 151}, {490, 131}, {490, 151}, {490, 171}},
         9,
         {4, 2, 2, 4}},
    };
    for (const auto& c : cases) EXPECT_EQ(Pair(kRepeats, c.dots, c.diameter), c.kinds) << c.name;
}

// The dots are measured over the run images the pass is given, not over
// those in use (left empty here).
TEST_F(RepeatDotsTest, DotsAreReadFromTheRunImagesGiven) {
    const std::vector<std::pair<int, int>> dots = {{326, 131}, {326, 151}, {490, 131}, {490, 151}};
    EXPECT_EQ(Pair(kRepeats, dots, 9, true), (std::vector<int>{4, kDots, kDots, 4}));
    EXPECT_EQ(Pair(kRepeats, {}, 9, true), (std::vector<int>{4, 2, 2, 4}));
}

TEST_F(RepeatDotsTest, WhichPairsAreLookedAt) {
    const std::vector<std::pair<int, int>> rightOf318 = {{327, 131}, {327, 151}};
    const struct {
        const char* name;
        std::vector<Bar> bars;
        std::vector<std::pair<int, int>> dots;
        std::vector<int> kinds;
    } cases[] = {
        // Thin pairs closer than 4u + u / 2 (18) are looked at on both sides.
        {"two thin 17 apart", {{301, 3, 2}, {318, 3, 2}}, rightOf318, {2, kDots}},
        {"two thin 18 apart", {{300, 3, 2}, {318, 3, 2}}, rightOf318, {2, 2}},
        // A thick-thin pair up to 8u − 1.
        {"thick-thin 31 apart", {{287, 10, 4}, {318, 3, 2}}, rightOf318, {4, kDots}},
        {"thick-thin 32 apart", {{286, 10, 4}, {318, 3, 2}}, rightOf318, {4, 2}},
        {"two thick", {{300, 8, 4}, {314, 8, 4}}, {{331, 131}, {331, 151}}, {4, 4 | kBarRepeatDots}},
        // Rejected records go first; the pair closes up.
        {"a rejected record between", {{300, 10, 4}, {305, 1, 0}, {314, 3, 2}}, {{326, 131}, {326, 151}},
         {4, kDots}},
    };
    for (const auto& c : cases) EXPECT_EQ(Pair(c.bars, c.dots), c.kinds) << c.name;
}

TEST_F(RepeatDotsTest, AThickBarlinePairsAgainWithTheThinOneAfterIt) {
    // thin-thick-thin (an end-and-start repeat): after the pair (1, 2) the
    // pair (2, 3) is looked at, so dots on both outer sides are found.
    const std::vector<Bar> bars = {{300, 3, 2}, {308, 10, 4}, {322, 3, 2}};
    const std::vector<std::pair<int, int>> dots = {{290, 131}, {290, 151}, {334, 131}, {334, 151}};
    EXPECT_EQ(Pair(bars, dots), (std::vector<int>{kDots, 4, kDots}));
    // Thin-thin-thin: after the pair (1, 2) the walk goes on with (3, 4).
    const std::vector<Bar> thin = {{300, 3, 2}, {312, 3, 2}, {324, 3, 2}};
    EXPECT_EQ(Pair(thin, {{336, 131}, {336, 151}}), (std::vector<int>{2, 2, 2}));
}

TEST_F(RepeatDotsTest, CompactionDropsRejectedRecords) {
    const std::vector<Bar> bars = {{250, 3, 0}, {300, 3, 2}, {400, 1, 0}, {450, 3, 2}, {600, 3, 0}};
    EXPECT_EQ(Pair(bars, {}), (std::vector<int>{2, 2}));
    EXPECT_EQ(AnalysisPageBarLines().m_aSlots[0].Record(2).m_nLeft, 450);
    EXPECT_EQ(AnalysisPageBarLines().m_aSlots[1].m_aHeader[kSlotCount], 0) << "an untouched slot stays untouched";
}

}  // namespace
}  // namespace lyr
