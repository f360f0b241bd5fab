// Times and velocities as text, and the song length and time base of the
// current document.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiDocumentTiming.h"
#include "midi/sequencer/MidiTimeText.h"
#include "tests/midi/sequencer/RecordingMidiHooks.h"

namespace lyr::test {
namespace {

// Five 4/4 bars of 384 ticks (96 a beat).
class MidiTimeTextTest : public ::testing::Test {
protected:
    MidiTimeTextTest() {
        // The bars start at 0, 384, 768, 1152 and 1536, so 1920 is the first tick outside them.
        // The tests' tick 1000 is 768 + 2 * 96 + 40: third bar, third beat, tick 40.
        measures.SetAt(CMeasureEvent(0, 384, 192, 4, 2));
        measures.ExtendToCount(5);
        // The time functions take no measure table as an argument; they find it through the hooks.
        hooks.m_pMeasures = &measures;
    }

    std::string Time(std::int32_t tick, int format, bool zeroBased = false) {
        std::string text;
        const int length = FormatMidiTime(tick, text, kMidiTimeTextCapacity, format, zeroBased);
        // The returned length must agree with the text, also when the result is empty.
        EXPECT_EQ(length, static_cast<int>(text.size()));
        return text;
    }
    std::string Velocity(std::uint8_t velocity) {
        std::string text;
        FormatMidiVelocity(velocity, text, kMidiTimeTextCapacity);
        return text;
    }

    CMeasureTable measures;
    RecordingMidiHooks hooks;
    ScopedMidiSequencerHooks install{&hooks};
};

TEST_F(MidiTimeTextTest, TimesInEachFormat) {
    // Bars and beats count from 1, ticks from 0 and padded to three digits. With zeroBased, bars
    // and beats count from 0 too, giving 2:2:040.
    EXPECT_EQ(Time(1000, 2), "3:3:040");
    EXPECT_EQ(Time(1000, 3), "3 : 3");
    EXPECT_EQ(Time(1000, 2, true), "2:2:040");
    EXPECT_EQ(Time(1000, 1), "1000");
    EXPECT_EQ(Time(0, 2), "1:1:000");
    EXPECT_EQ(Time(1000, 0), "3:3:040");  // the current format
    hooks.m_nTimeFormat = 1;
    EXPECT_EQ(Time(1000, 0), "1000");
    // Outside the bars, and in unknown formats, nothing.
    EXPECT_EQ(Time(1920, 2), "");
    EXPECT_EQ(Time(-1, 3), "");
    EXPECT_EQ(Time(1000, 4), "");
    hooks.m_pMeasures = nullptr;
    EXPECT_EQ(Time(1000, 2), "");
}

TEST_F(MidiTimeTextTest, TextsAreCutToTheCapacity) {
    std::string text;
    // The capacity includes one place for a terminator, so 4 leaves three characters. In the same
    // way 2 leaves only the "1" of "100 %" below.
    EXPECT_EQ(FormatMidiTime(1000, text, 4, 2, false), 3);
    EXPECT_EQ(text, "3:3");
    hooks.m_nVelocityFormat = 1;
    EXPECT_EQ(FormatMidiVelocity(127, text, 2), 1);
    EXPECT_EQ(text, "1");
}

TEST_F(MidiTimeTextTest, ParsingMeasureBeatTick) {
    // INT_MAX is the answer for text that cannot be read. Blanks around the numbers and missing
    // leading zeros are accepted, and trailing parts may be left out: "3:2" is 768 + 96 = 864. An
    // empty part counts as 0, so ":2:5" is 96 + 5 = 101, but a text may not end in a colon.
    const struct {
        const char* text;
        bool zeroBased;
        std::int32_t tick;
    } cases[] = {
        {"3:3:40", false, 1000},
        {" 3 : 3 : 040 ", false, 1000},
        {"3:3:040", false, 1000},
        {"2:2:40", true, 1000},
        {"3", false, 768},
        {"3:2", false, 864},
        {"0:0:5", false, 5},  // 0 stays 0 when counting from 1
        {":2:5", false, 101},
        {"::7", false, 7},
        {"3;3:40", false, INT_MAX},
        {"3:3:40x", false, INT_MAX},
        {"3:3:40:1", false, INT_MAX},
        {"3:", false, INT_MAX},
        {"", false, INT_MAX},
        {"6", false, INT_MAX},  // past the last bar
        {"99999999999999999999", false, INT_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseMidiTime(c.text, c.zeroBased), c.tick) << '"' << c.text << '"';
}

TEST_F(MidiTimeTextTest, ParsingTicksAndOtherFormats) {
    hooks.m_nTimeFormat = 1;
    // Plain ticks allow blanks before the number but not after it, unlike measure:beat:tick.
    EXPECT_EQ(ParseMidiTime("  1000", false), 1000);
    EXPECT_EQ(ParseMidiTime("1000a", false), INT_MAX);
    EXPECT_EQ(ParseMidiTime("1000 ", false), INT_MAX);
    EXPECT_EQ(ParseMidiTime("", false), INT_MAX);
    // The largest 32-bit value is itself the failure value, so the two cannot be told apart.
    EXPECT_EQ(ParseMidiTime("2147483647", false), INT_MAX);
    hooks.m_nTimeFormat = 3;
    // Format 3 can be written but is not read back: the answer is 0, not INT_MAX.
    EXPECT_EQ(ParseMidiTime("3 : 3", false), 0);
}

TEST_F(MidiTimeTextTest, Velocities) {
    EXPECT_EQ(Velocity(100), "100");
    hooks.m_nVelocityFormat = 1;
    EXPECT_EQ(Velocity(127), "100 %");
    // 64 * 100 / 127 is 50.4, shown as 50. Reading 50 % back gives 63.5, rounded up to 64, so this
    // value survives the round trip.
    EXPECT_EQ(Velocity(64), "50 %");
    EXPECT_EQ(Velocity(0), "0 %");
    hooks.m_nVelocityFormat = 7;
    EXPECT_EQ(Velocity(64), "");

    // 255 lies above the largest velocity, 127, and stands for text that cannot be read, is out of
    // range or comes with an unknown format. The percent sign is optional in format 1 and an error
    // in format 0.
    const struct {
        int format;
        const char* text;
        std::uint8_t velocity;
    } cases[] = {
        {0, "64", 64},   {0, " 127  ", 127}, {0, "0", 255},     {0, "128", 255},  {0, "300", 255},
        {0, "loud", 255}, {0, "64%", 255},   {0, "", 255},      {1, "50 %", 64},  {1, "50%", 64},
        {1, "50", 64},    {1, "100 %", 127}, {1, "120 %", 255}, {1, "50 % x", 255}, {2, "64", 255},
        {0, "256", 255},  // the whole number counts, not its low byte
    };
    for (const auto& c : cases) {
        hooks.m_nVelocityFormat = c.format;
        EXPECT_EQ(ParseMidiVelocity(c.text), c.velocity) << c.format << " \"" << c.text << '"';
    }
}

TEST_F(MidiTimeTextTest, SongLengthUpdatesTheBarsAndTellsOnce) {
    hooks.m_nSongLength = 1920;
    // Setting the length it already has tells neither the views nor the transport.
    SetMidiSongLength(1920, true, true, nullptr);
    EXPECT_TRUE(hooks.m_hints.empty());
    EXPECT_TRUE(hooks.m_transport.empty());

    // Longer: bars are added until one starts at or after it; the views hear
    // the old length, the end of the last bar and the new length.
    SetMidiSongLength(2500, true, true, nullptr);
    EXPECT_EQ(hooks.m_nSongLength, 2500);
    // Bars 6 and 7 start at 1920 and 2304, still before 2500; bar 8 starts at 2688 and ends the
    // adding. Its end, 8 * 384 = 3072, is the songEnd sent to the views.
    EXPECT_EQ(measures.GetCount(), 8);
    ASSERT_EQ(hooks.HintCodes(), std::vector<int>{kHintSongLength});
    EXPECT_EQ(hooks.m_hints[0].hint.tickFrom, 1920);
    EXPECT_EQ(hooks.m_hints[0].hint.songEnd, 3072);
    EXPECT_EQ(hooks.m_hints[0].hint.tickTo, 2500);
    ASSERT_EQ(hooks.m_transport.size(), 1u);
    EXPECT_EQ(hooks.m_transport[0].kind, kHintSongLength);

    // Shorter: the document rebuilds its bars; suspended, the transport hears nothing.
    hooks.m_bSuspended = true;
    SetMidiSongLength(1000, true, false, nullptr);
    EXPECT_EQ(hooks.m_nRebuilds, 1);
    EXPECT_EQ(hooks.m_hints.size(), 1u);
    EXPECT_EQ(hooks.m_transport.size(), 1u);

    // Without the measure update only the length changes.
    SetMidiSongLength(3000, false, true, nullptr);
    EXPECT_EQ(GetMidiSongLength(), 3000);
    EXPECT_EQ(measures.GetCount(), 8);
    EXPECT_EQ(hooks.m_hints.size(), 1u);
}

TEST_F(MidiTimeTextTest, TimeBaseGoesToTheDocumentAndTheTimer) {
    // Both setters write the base and the current value even while the rate is fixed.
    hooks.m_timeBase.fixedRate = true;
    SetWholeNoteTicks(480);
    SetTicksPerSecond(0x1234);
    EXPECT_EQ(hooks.m_timeBase.wholeNoteTicks, 480);
    EXPECT_EQ(hooks.m_timeBase.curWholeNoteTicks, 480);
    EXPECT_EQ(hooks.m_timeBase.ticksPerSecond, 0x1234);
    EXPECT_EQ(hooks.m_timeBase.curTicksPerSecond, 0x1234);
    using Message = std::pair<std::uint32_t, std::uint32_t>;
    // The value sits in the middle 16 bits of the message, between the command byte and a low byte
    // of 1: 480 is 0x01E0, giving 0x8801E001.
    EXPECT_EQ(hooks.m_timerMessages, (std::vector<Message>{{0x8801E001u, 0}, {0x87123401u, 0}}));
}

}  // namespace
}  // namespace lyr::test
