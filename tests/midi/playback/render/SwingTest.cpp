// Swing: beamed pairs of eighths play long-short, a dotted pair is already
// so, and anything else (unbeamed, a group with a pair that does not swing,
// swing off) stays straight.

#include <gtest/gtest.h>

#include <string>

#include "midi/playback/render/Swing.h"
#include "tests/midi/playback/render/EmissionFixture.h"

namespace lyr::test {
namespace {

struct SwingNoteSpec {
    int code;
    int dots;
    bool beamed;  // into one group with its beamed neighbours
};

struct SwingCase {
    const char* name;
    std::vector<SwingNoteSpec> notes;
    bool swing;
    std::vector<MeasureFixture::Sounding> sounding;
};

class SwingTest : public EmissionFixture, public ::testing::WithParamInterface<SwingCase> {};

TEST_P(SwingTest, PairsSwingInTheirBeamGroup) {
    const SwingCase& c = GetParam();
    // Notes on E4, F4, G4... at x 100, 200...; a beamed run shows its beams
    // towards its beamed neighbours.
    const auto beamed = [&](std::size_t i) { return i < c.notes.size() && c.notes[i].beamed; };
    for (std::size_t i = 0; i < c.notes.size(); ++i) {
        const SwingNoteSpec& n = c.notes[i];
        const int x = 100 * static_cast<int>(i + 1);
        const int step = 128 + static_cast<int>(i);
        if (!n.beamed) {
            Note(x, step, n.code, n.dots);
            continue;
        }
        const int sides = (i > 0 && beamed(i - 1) ? 0x10 : 0) | (beamed(i + 1) ? 0x01 : 0);
        Note(x, step, n.code, n.dots, rec::stem::kStemUp | kBeamed, sides);
    }
    Barline(100 * static_cast<int>(c.notes.size()) + 150);
    ScoreMidiContext ctx = Context();
    ctx.swing = c.swing;
    auto work = Timed(Find(tag::kSbeg), ctx);
    ASSERT_EQ(Emit(*work, ctx), 1);
    EXPECT_EQ(Notes(), c.sounding);
    ASSERT_EQ(Emit(*work, ctx), 1);
    EXPECT_EQ(Notes(), c.sounding) << "emitted again";
}

constexpr int kEighth = MeasureFixture::kEighth;
constexpr int kSixteenth = MeasureFixture::kSixteenth;

INSTANTIATE_TEST_SUITE_P(
    Pairs, SwingTest,
    ::testing::Values(
        SwingCase{"TwoBeamedEighths", {{kEighth, 0, true}, {kEighth, 0, true}}, true, {{64, 0, 72}, {65, 72, 96}}},
        SwingCase{"FourBeamedEighthsAreTwoPairs",
                  {{kEighth, 0, true}, {kEighth, 0, true}, {kEighth, 0, true}, {kEighth, 0, true}},
                  true,
                  {{64, 0, 72}, {65, 72, 96}, {67, 96, 168}, {69, 168, 192}}},
        SwingCase{"ADottedPairIsUnchanged", {{kEighth, 1, true}, {kSixteenth, 0, true}}, true,
                  {{64, 0, 72}, {65, 72, 96}}},
        SwingCase{"UnbeamedEighthsStayStraight", {{kEighth, 0, false}, {kEighth, 0, false}}, true,
                  {{64, 0, 48}, {65, 48, 96}}},
        SwingCase{"AGroupWithSixteenthsStaysStraight",
                  {{kEighth, 0, true}, {kEighth, 0, true}, {kSixteenth, 0, true}, {kSixteenth, 0, true}},
                  true,
                  {{64, 0, 48}, {65, 48, 96}, {67, 96, 120}, {69, 120, 144}}},
        SwingCase{"SwingOff", {{kEighth, 0, true}, {kEighth, 0, true}}, false, {{64, 0, 48}, {65, 48, 96}}}),
    [](const ::testing::TestParamInfo<SwingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lyr::test
