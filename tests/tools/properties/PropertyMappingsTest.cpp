// The property dialogs' value mappings: arpeggio positions, tied sliders,
// the trill setting byte and a stem's marks with their tabs.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "model/score/DocumentSettings.h"
#include "tools/properties/ArpeggioSlider.h"
#include "tools/properties/NoteProperties.h"
#include "tools/properties/SliderCoupling.h"
#include "tools/properties/TrillSetting.h"

namespace lyr {
namespace {

TEST(ArpeggioSliderTest, StepsOf32MapToPositionsAndOthersShowInTheMiddle) {
    // An exact multiple of 32 from 0 to 128 has its own position, setting / 32, so 96 gives 3. 50
    // lies between two steps, and 160 and -32 are multiples outside the range, so these go to the
    // middle position 2.
    const struct {
        int setting, position;
    } cases[] = {{0, 0}, {32, 1}, {64, 2}, {96, 3}, {128, 4}, {50, 2}, {160, 2}, {-32, 2}, {255, 2}};
    for (const auto& c : cases) EXPECT_EQ(ArpeggioSliderPosition(c.setting), c.position) << c.setting;
    // Each position must come back unchanged through its setting. The reverse does not hold: 50
    // goes to position 2 and returns as 64.
    for (int position = 0; position < kArpeggioPositions; ++position)
        EXPECT_EQ(ArpeggioSliderPosition(ArpeggioSettingAt(position)), position);
    EXPECT_EQ(ArpeggioSettingAt(ArpeggioSliderPosition(50)), 64) << "an odd value is saved as the middle";
    // A position outside the slider is held to the nearer end, so 9 counts as position 4 and gives
    // 4 * 32 = 128, while -1 counts as 0.
    EXPECT_EQ(ArpeggioSettingAt(9), 128);
    EXPECT_EQ(ArpeggioSettingAt(-1), 0);
}

TEST(SliderCouplingTest, TheSliderNotMovedFollowsWhenTheRuleBreaks) {
    const struct {
        SliderCoupling coupling;
        // Tells which slider the user dragged. That one keeps its value and the other one gives
        // way: with the end dragged to 40 under a start of 60, the start drops to 40. When the
        // rule already holds, or there is none, both values stay.
        bool startMoved;
        int start, end;
        int wantStart, wantEnd;
    } cases[] = {
        // crescendo: the end may not fall below the start
        {SliderCoupling::EndNotBelowStart, false, 60, 40, 40, 40},   // end dragged down pulls the start
        {SliderCoupling::EndNotBelowStart, true, 110, 100, 110, 110},  // start dragged up pushes the end
        {SliderCoupling::EndNotBelowStart, true, 30, 100, 30, 100},
        // decrescendo: the start may not fall below the end
        {SliderCoupling::StartNotBelowEnd, true, 40, 60, 40, 40},
        {SliderCoupling::StartNotBelowEnd, false, 100, 110, 110, 110},
        {SliderCoupling::StartNotBelowEnd, false, 100, 20, 100, 20},
        {SliderCoupling::None, true, 10, 120, 10, 120},
        {SliderCoupling::None, false, 120, 10, 120, 10},
    };
    for (const auto& c : cases) {
        // CoupleSliders changes its arguments in place, so it works on copies and the failure
        // message can still show the input pair.
        int start = c.start, end = c.end;
        CoupleSliders(c.coupling, c.startMoved, start, end);
        EXPECT_EQ(start, c.wantStart) << c.start << ".." << c.end;
        EXPECT_EQ(end, c.wantEnd) << c.start << ".." << c.end;
    }
}

TEST(TrillSettingTest, ModeAndValueOfTheByteAndBack) {
    // Bits 7 and 6 choose the mode and the low six bits hold the value. 0x45 is 0x40 + 5, so bit 6
    // gives fixed divisions and the value is 5; with neither bit set, as in 0x3F, the mode is
    // fixed duration and the value can reach 63.
    const struct {
        std::uint8_t setting;
        int mode, value;
    } cases[] = {
        {0xC4, kTrillVariableDuration, 4},  // bit 7 wins over bit 6
        {0x84, kTrillVariableDuration, 4},  {0x45, kTrillFixedDivisions, 5},
        {0x3F, kTrillFixedDuration, 63},    {0x00, kTrillFixedDuration, 0},
        {0x60, kTrillFixedDivisions, 32},
    };
    for (const auto& c : cases) {
        const TrillSetting trill = ReadTrillSetting(c.setting);
        EXPECT_EQ(trill.mode, c.mode) << int{c.setting};
        EXPECT_EQ(trill.value, c.value) << int{c.setting};
    }
    // 0xC4 and 0x84 both read as variable duration with value 4, so reading a byte and writing it
    // back cannot preserve both. The byte written for this pair has to be the factory setting.
    EXPECT_EQ(TrillSettingByte({kTrillVariableDuration, 4}), kTrillFactorySetting);
    EXPECT_EQ(TrillSettingByte({kTrillFixedDivisions, 32}), 0x60);
    EXPECT_EQ(TrillSettingByte({kTrillFixedDuration, 7}), 7);
    // The built-in settings block holds the factory byte too, so the constant and the block have
    // to change together.
    EXPECT_EQ(VovDocumentSettings::BuiltIn().Byte(kTrillDefaultAt), kTrillFactorySetting);
}

// A 'stem' record of 36 bytes with its marks, fermata byte and beam counts.
std::vector<std::uint8_t> Stem(std::uint8_t marks, std::uint8_t fermata, std::uint8_t beams) {
    std::vector<std::uint8_t> stem(36, 0);
    // The high four bits count the beams on the left and the low four those on the right: 0x13 is
    // one left and three right.
    stem[20] = beams;
    stem[21] = marks;
    stem[25] = fermata;
    // One playback byte for each mark, staccato first. The last one has bit 7 set so that a reader
    // that drops the bit is noticed.
    stem[32] = 72, stem[33] = 25, stem[34] = 50, stem[35] = 0x80 | 25;
    return stem;
}

TEST(NotePropertiesTest, TheKindsAStemCarries) {
    using Kinds = std::array<bool, kNoteKinds>;
    const struct {
        std::uint8_t marks, fermata, beams;
        Kinds kinds;
        int beamSide;
    } cases[] = {
        {0x00, 0x00, 0x00, {false, false, false, false, false}, kLeftBeam},
        {0x00, 0x01, 0x00, {false, false, true, false, false}, kLeftBeam},  // fermata below only
        {0x40, 0x00, 0x00, {true, false, false, false, false}, kLeftBeam},
        {0x10, 0x00, 0x00, {false, true, false, false, false}, kLeftBeam},
        {0x02, 0x00, 0x00, {false, false, false, true, false}, kLeftBeam},  // the soft accent counts
        {0x88, 0x02, 0x00, {true, false, true, true, false}, kLeftBeam},
        {0x00, 0x80, 0x00, {false, false, false, false, false}, kLeftBeam},  // a bowing is no kind
        {0x00, 0x00, 0x21, {false, false, false, false, true}, kLeftBeam},
        {0x00, 0x00, 0x13, {false, false, false, false, true}, kRightBeam},
        {0x00, 0x00, 0x22, {false, false, false, false, false}, kLeftBeam},  // equal counts: not broken
        {0x00, 0x00, 0x20, {false, false, false, false, false}, kLeftBeam},  // a beam end: not broken
    };
    for (const auto& c : cases) {
        const NoteValues values = ReadNoteValues(Stem(c.marks, c.fermata, c.beams));
        EXPECT_EQ(values.present, c.kinds) << int{c.marks} << " " << int{c.fermata} << " " << int{c.beams};
        EXPECT_EQ(AnyNoteKind(values), c.kinds != Kinds{});
        // The side means something only for a broken beam, where both counts are above zero and
        // differ. In the other rows kLeftBeam just fills the column.
        if (c.kinds[kNoteBeam]) {
            EXPECT_EQ(values.beamSide, c.beamSide);
        }
    }
    // The playback bytes are read raw: the fourth keeps its bit 7 here, and it is NoteSliderValue
    // that leaves the bit out for display.
    const NoteValues values = ReadNoteValues(Stem(0x80, 0, 0));
    EXPECT_EQ(values.playback, (std::array<std::uint8_t, kNoteMarks>{72, 25, 50, 0x80 | 25}));
    // The beam, mark and fermata bytes sit at 20, 21 and 25, past the end of a 20-byte record. The
    // reader has to check the length first and report no kinds.
    EXPECT_FALSE(AnyNoteKind(ReadNoteValues(std::vector<std::uint8_t>(20, 0xFF)))) << "too short a record";
}

TEST(NotePropertiesTest, TheBeamSideTakesTheLargerCount) {
    // The two counts are only exchanged, never recomputed: 0x13 with the left side chosen becomes
    // 0x31, and choosing the side that already has the larger count changes nothing.
    const struct {
        std::uint8_t beams;
        int side;
        std::uint8_t want;
    } cases[] = {{0x13, kLeftBeam, 0x31}, {0x13, kRightBeam, 0x13}, {0x31, kRightBeam, 0x13}, {0x31, kLeftBeam, 0x31}};
    for (const auto& c : cases) {
        std::vector<std::uint8_t> stem = Stem(0, 0, c.beams);
        NoteValues values = ReadNoteValues(stem);
        values.beamSide = c.side;
        // This stem has no marks, yet its staccato byte is still written, at offset 32: playback
        // values are stored whether or not the mark is present.
        values.playback[kNoteStaccato] = 40;
        WriteNoteValues(values, stem);
        EXPECT_EQ(stem[20], c.want) << int{c.beams} << " side " << c.side;
        EXPECT_EQ(stem[32], 40);
    }
    std::vector<std::uint8_t> plain = Stem(0x80, 0, 0x22);
    NoteValues values = ReadNoteValues(plain);
    values.beamSide = kRightBeam;
    WriteNoteValues(values, plain);
    EXPECT_EQ(plain[20], 0x22) << "no broken beam: the counts stay";
}

TEST(NotePropertiesTest, TabsShowTenutoAndAccentAbove100AndDontUseIsBit7) {
    // Tenuto and accent are stored as the amount above 100, so 25 shows as 125, while staccato and
    // fermata show as stored. Bit 7 is not part of the number: 0x80 | 50 shows as 50.
    const struct {
        int kind;
        std::uint8_t stored;
        int shown;
        int low, high;
        std::size_t defaultAt;
        std::uint8_t factory;
    } cases[] = {
        {kNoteStaccato, 72, 72, 25, 90, markdefaults::kStaccato, 72},
        {kNoteTenuto, 25, 125, 105, 150, markdefaults::kTenuto, 25},
        {kNoteFermata, 0x80 | 50, 50, 25, 90, markdefaults::kFermata, 50},
        {kNoteAccent, 25, 125, 110, 200, markdefaults::kAccent, 25},
    };
    const VovDocumentSettings builtIn = VovDocumentSettings::BuiltIn();
    for (const auto& c : cases) {
        const NoteKindTab& tab = NoteTab(c.kind);
        EXPECT_EQ(NoteSliderValue(c.kind, c.stored), c.shown) << tab.name;
        EXPECT_EQ(tab.low, c.low) << tab.name;
        EXPECT_EQ(tab.high, c.high) << tab.name;
        EXPECT_EQ(tab.defaultAt, c.defaultAt) << tab.name;
        EXPECT_EQ(tab.factory, c.factory) << tab.name;
        // A tab's factory value repeats what the built-in block holds at the tab's own offset, and
        // this check keeps the two in step.
        EXPECT_EQ(builtIn.Byte(tab.defaultAt), c.factory) << tab.name;
        // The last argument is the "don't use" choice. It sets or clears bit 7 and leaves the
        // value alone, so a mark switched off remembers its number.
        EXPECT_EQ(NotePlaybackByte(c.kind, c.shown, false), c.stored & 0x7F) << tab.name;
        EXPECT_EQ(NotePlaybackByte(c.kind, c.shown, true), c.stored | 0x80) << tab.name;
    }
    // 300 is first held to the tab's high end of 150 and then loses the 100, which gives 50.
    // Unclamped, 200 would run into bit 7.
    EXPECT_EQ(NotePlaybackByte(kNoteTenuto, 300, false), 50) << "kept to the slider";
    EXPECT_STREQ(NoteTab(kNoteBeam).name, "Beam");
}

}  // namespace
}  // namespace lyr
