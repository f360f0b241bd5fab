// Closing measures: the music of the parts decides how long a measure is,
// the barline moves in every part and later measures move with it, and the
// time signature follows (score part 0 writes them into the conductor track).

#include <gtest/gtest.h>

#include "midi/playback/render/AnchorEdits.h"
#include "midi/playback/render/MeasureClosing.h"
#include "tests/midi/playback/render/RenderFixture.h"

namespace lyr::test {
namespace {

class MeasureClosingTest : public RenderTest {
protected:
    // Parts 0 and 1 of score part 0 on staves 0 and 1 of system 0, each with
    // the system's begin at 0 and barlines at 384, 768 and 1152 in 4/4.
    void SetUp() override {
        MakeParts(2);
        for (int part = 0; part < 2; ++part) {
            for (int measure = 0; measure < 4; ++measure) {
                ids[part][measure] = Barline(part, 384 * measure);
                ASSERT_NE(ids[part][measure], 0);
            }
        }
    }
    std::int32_t Close(int part, int measure, std::uint32_t content, MeasureFit* fit = nullptr) {
        return ScoreMidi_CloseMeasure(H(), D(), 0, part, ids[part][measure - 1], 0, content, part, fit);
    }
    std::vector<std::int32_t> BarlineTicks(int part) const {
        std::vector<std::int32_t> ticks;
        for (std::uint16_t id : ids[part]) ticks.push_back(Tick(part, id));
        return ticks;
    }
    std::vector<std::int32_t> CopyTicks() const {
        std::vector<std::int32_t> ticks;
        for (const CScoreAnchor* a = Conductor().m_pFirstAnchor; a; a = a->m_pNextAnchor) ticks.push_back(a->GetAbsTime());
        return ticks;
    }

    std::uint16_t ids[2][4] = {};
};

struct ShortMeasureCase {
    const char* name;
    std::uint32_t content;
    std::int32_t length;
    std::vector<RenderTest::Signature> signatures;
    std::int32_t secondMeasure;  // where the measure table's second measure starts
    bool shorter;
};

void PrintTo(const ShortMeasureCase& c, std::ostream* out) { *out << c.name; }

class ShortMeasureTest : public MeasureClosingTest, public ::testing::WithParamInterface<ShortMeasureCase> {};

TEST_P(ShortMeasureTest, AMeasureAsShortAsItsMusicThenTheNotatedSignatureAgain) {
    const ShortMeasureCase& c = GetParam();
    MeasureFit fit;
    EXPECT_EQ(Close(0, 1, c.content, &fit), c.length);
    EXPECT_EQ(TimeSignatures(), c.signatures);
    EXPECT_EQ(fit.shorter, c.shorter);
    EXPECT_FALSE(fit.longer);
    // Every later barline of both parts, and the copies, moved by the difference.
    const std::int32_t d = c.length - 384;
    const std::vector<std::int32_t> moved{0, 384 + d, 768 + d, 1152 + d};
    for (int part = 0; part < 2; ++part) EXPECT_EQ(BarlineTicks(part), moved);
    EXPECT_EQ(CopyTicks(), moved);
    EXPECT_EQ(link.Doc().m_MeasureTable.GetMeasure(1).m_nStart, c.secondMeasure);
}

INSTANTIATE_TEST_SUITE_P(
    Contents, ShortMeasureTest,
    ::testing::Values(ShortMeasureCase{"a quarter in 4/4: 1/4", 96, 96, {{0, 1, 2}, {96, 4, 2}}, 96, true},
                      ShortMeasureCase{"an eighth: the beat halves, 1/8", 48, 48, {{0, 1, 3}, {48, 4, 2}}, 48, true},
                      ShortMeasureCase{"three eighths: two whole beats, 2/4", 144, 192, {{0, 2, 2}, {192, 4, 2}}, 192,
                                       true},
                      ShortMeasureCase{"a full measure: 4/4 stays", 384, 384, {{0, 4, 2}}, 384, false},
                      ShortMeasureCase{"a whole measure asked for", kContentWholeMeasure | 17, 384, {{0, 4, 2}}, 384,
                                       false},
                      ShortMeasureCase{"a quarter keeping the notated signature", kContentKeepsSignature | 96, 96,
                                       {{0, 4, 2}}, 384, true}));

TEST_F(MeasureClosingTest, ALongerPartLengthensTheMeasureForAllPartsAndLaterMeasuresMove) {
    EXPECT_EQ(Close(0, 1, 384), 384);
    MeasureFit fit;
    EXPECT_EQ(Close(1, 1, 480, &fit), 480);
    EXPECT_TRUE(fit.longer);
    for (int part = 0; part < 2; ++part) EXPECT_EQ(BarlineTicks(part), (std::vector<std::int32_t>{0, 480, 864, 1248}));
    EXPECT_EQ(CopyTicks(), (std::vector<std::int32_t>{0, 480, 864, 1248}));
    EXPECT_EQ(TimeSignatures(), (std::vector<Signature>{{0, 5, 2}, {480, 4, 2}}));

    // The shorter part closed again keeps the longer measure: its music ends
    // with the measure.
    EXPECT_EQ(Close(0, 2, 384), 384);
    EXPECT_EQ(BarlineTicks(0), (std::vector<std::int32_t>{0, 480, 864, 1248}));
}

TEST_F(MeasureClosingTest, TheNextSystemsFirstBarlineEndsOnTheTickOfThisSystemsLast) {
    // System 1 starts on a tick of its own.
    std::uint16_t first[2];
    std::uint16_t second[2];
    for (int part = 0; part < 2; ++part) {
        first[part] = Barline(part, 2000, 1);
        second[part] = Barline(part, 2384, 1);
    }
    EXPECT_EQ(ScoreMidi_CloseMeasure(H(), D(), 0, 0, ids[0][3], 0, 0, 0, nullptr), 0);
    for (int part = 0; part < 2; ++part) {
        EXPECT_EQ(Tick(part, first[part]), 1152);
        EXPECT_EQ(Tick(part, second[part]), 1536);
    }
    EXPECT_EQ(CopyTicks(), (std::vector<std::int32_t>{0, 384, 768, 1152, 1152, 1536}));
}

TEST_F(MeasureClosingTest, TheFirstMeasureOfTheFirstScorePartSetsTheSongsMeterAndKey) {
    for (int part = 0; part < 2; ++part) {
        SetMeter(part, ids[part][0], 3, 2, 0);
        SetMeter(part, ids[part][1], 3, 2, 2);
    }
    EXPECT_EQ(Close(0, 1, kContentWholeMeasure), 288);
    std::uint8_t numerator = 0;
    std::uint8_t exponent = 0;
    Song().GetTimeSignatureAt(&numerator, &exponent, nullptr, nullptr, 0);
    EXPECT_EQ(numerator, 3);
    EXPECT_EQ(exponent, 2);
    std::int8_t sharps = 0;
    Song().GetKeySignatureAt(&sharps, nullptr, 0);
    EXPECT_EQ(sharps, 2);
    Part(0, 0).GetKeySignatureAt(&sharps, nullptr, 0);
    EXPECT_EQ(sharps, 2);
    // A lower staff sets its part's key, not the song's.
    Close(1, 1, kContentWholeMeasure);
    Part(0, 1).GetKeySignatureAt(&sharps, nullptr, 0);
    EXPECT_EQ(sharps, 2);
}

TEST_F(MeasureClosingTest, NothingWithoutALinkOrAClosingAnchor) {
    MidiLink_SetLock(true);
    EXPECT_EQ(Close(0, 1, 96), 0);
    MidiLink_SetLock(false);
    EXPECT_EQ(BarlineTicks(0), (std::vector<std::int32_t>{0, 384, 768, 1152}));
    EXPECT_EQ(ScoreMidi_CloseMeasure(H(), D(), 0, 0, ids[0][3], 0, 96, 0, nullptr), 0);  // the last barline
    EXPECT_EQ(ScoreMidi_CloseMeasure(H(), D(), 0, 0, 999, 0, 96, 0, nullptr), 0);        // no such anchor
}

}  // namespace
}  // namespace lyr::test
