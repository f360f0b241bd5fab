/*
 * Checks the voice settings of a score: each voice's ten-byte entry with its port, channel, active
 * flag, program, volume and pan, and the score-wide MIDI state of use counts, solo mark and port
 * bytes. Tests usually add score parts, call the Emf setters through a cursor row, then read the
 * raw bytes back through the fixture, so setter and getter cannot hide each other's mistakes. Row
 * 1 stands on score part 0 and row 2 on score part 1. The entries and the MIDI state are linked:
 * activating a voice or moving it to another channel must also change the use counts.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "store/cursor/ScoreCursor.h"
#include "store/hooks/StoreHooks.h"
#include "store/parts/PortBytes.h"
#include "store/parts/SoloMute.h"
#include "store/parts/VoiceChannels.h"
#include "store/parts/VoiceDefaults.h"
#include "store/parts/VoiceQueries.h"
#include "store/parts/VoiceSetters.h"
#include "tests/store/parts/VoiceFixture.h"

namespace lyr {
namespace {

using namespace layout;
using Bytes = test::StoreBytes;

// Bytes 0 and 1 are the port and channel, where 255 means unassigned, byte 2 is the active flag
// and the 100 is the volume. A voice nobody has touched must match all ten bytes, so a stray write
// to a neighbouring field shows up too.
const std::array<std::uint8_t, 10> kDefaultEntry = {255, 255, 0, 1, 0, 0, 100, 0, 1, 0};

// Turns an entry into an array that can be compared in one step. The span must hold no more than
// ten bytes, because the copy runs to the span's end.
std::array<std::uint8_t, 10> Copy(Bytes entry) {
    std::array<std::uint8_t, 10> copy{};
    std::copy(entry.begin(), entry.end(), copy.begin());
    return copy;
}

class VoiceSettingsTest : public test::VoiceFixture {};

TEST_F(VoiceSettingsTest, ANewScoreHasDefaultPortBytesAndNoChannels) {
    EXPECT_EQ(EmfGetPortByte(data, 0), 80);
    EXPECT_EQ(EmfGetPortByte(data, 31), 80);
    EXPECT_EQ(EmfGetMidiExtraByte(data), 0);
    EXPECT_EQ(SoloMark(), (std::pair{255, 255}));
    EXPECT_EQ(fld::I16(State(), midistate::kAllocStep), 0);

    // The part count of 0 does not limit the loop: Entry computes its place in the table from the
    // indexes, so entries of parts that are not in use are checked as well.
    AddScoreParts(1, 0);
    for (int part = 0; part < kPartsPerScorePart; ++part) {
        for (int voice = 0; voice < kVoicesPerPart; ++voice) {
            ASSERT_EQ(Copy(Entry(0, part, voice)), kDefaultEntry) << part << "/" << voice;
        }
    }
}

TEST_F(VoiceSettingsTest, ResetSpreadsTheVoicesOfTwoPartsWhenTheFlagIsSet) {
    AddScoreParts(1, 2);
    // With this flag set and a part count of 2, the reset pans the parts to 30 and -30 instead of
    // the centre. The volume of 20 set next shows that the reset also restores 100.
    PartBlock(0)[part::kFlags] = 0x08;
    EmfSetVoiceMidiByte6(data, 1, 0, 0, 20);
    ASSERT_EQ(EmfResetPartVoices(data, 1), 1);
    EXPECT_EQ(Field(0, 0, 0, voiceentry::kVolume), 100);
    for (int voice = 0; voice < kVoicesPerPart; ++voice) {
        EXPECT_EQ(static_cast<std::int8_t>(Field(0, 0, voice, voiceentry::kPan)), 30);
        // Field returns the raw byte as an int, so a pan of -30 arrives as 226 and needs the cast
        // back to a signed byte. Part 4 is checked although the count is 2: the reset writes
        // entries beyond the count as well.
        EXPECT_EQ(static_cast<std::int8_t>(Field(0, 1, voice, voiceentry::kPan)), -30);
        EXPECT_EQ(static_cast<std::int8_t>(Field(0, 4, voice, voiceentry::kPan)), 30);
    }
    // The flag is still set, but with three parts there is no spread and the pan returns to 0.
    SetPartCount(0, 3);
    EmfResetPartVoices(data, 1);
    EXPECT_EQ(Field(0, 1, 0, voiceentry::kPan), 0);
    // After its reset, row 3 stands on no score part, so there is nothing to reset and the answer
    // is 0.
    EmfResetCursor(data, 3);
    EXPECT_EQ(EmfResetPartVoices(data, 3), 0);
}

TEST_F(VoiceSettingsTest, SettingTheVolumeReachesEveryVoiceOnThatChannelInTheScore) {
    AddScoreParts(2, 2);
    ASSERT_EQ(EmfSetVoiceChannel(data, 1, 0, 0, 0, 3, 1), 1);
    ASSERT_EQ(EmfSetVoiceChannel(data, 2, 1, 2, 0, 3, 1), 1);
    ASSERT_EQ(EmfSetVoiceChannel(data, 1, 1, 0, 0, 4, 1), 1);
    ASSERT_EQ(EmfSetVoiceChannel(data, 2, 0, 1, 1, 3, 1), 1);  // same channel, other port
    // Row 3 is parked on score part 1 so that the end of the test can tell whether the search
    // through the score moved a cursor row.
    test::ScoreFixture::SeekIn(data, 3, 1, 0, 0, 0);
    ASSERT_EQ(EmfSetVoiceMidiFlag(data, 1, 0, 0, 1), 1);

    // The voice set here is on port 0, channel 3. Voice 2 of part 1 in the other score part has
    // the same pair and follows to 55; the voice on channel 4 and the one on port 1 keep 100.
    ASSERT_EQ(EmfSetVoiceMidiByte6(data, 1, 0, 0, 55), 1);
    EXPECT_EQ(Field(1, 1, 2, voiceentry::kVolume), 55);
    EXPECT_EQ(Field(0, 1, 0, voiceentry::kVolume), 100);
    EXPECT_EQ(Field(1, 0, 1, voiceentry::kVolume), 100);

    // From the other side; the active flags stay each voice's own, so the count holds.
    ASSERT_EQ(EmfSetVoiceMidiByte7(data, 2, 1, 2, -20), 1);
    EXPECT_EQ(static_cast<std::int8_t>(Field(0, 0, 0, voiceentry::kPan)), -20);
    EXPECT_EQ(Field(0, 0, 0, voiceentry::kActive), 1);
    EXPECT_EQ(Field(1, 1, 2, voiceentry::kActive), 0);
    EXPECT_EQ(UseCount(0, 3), 1);
    // No cursor row moved.
    EXPECT_EQ(EmfCurPart(data, 3), 1);
    EXPECT_EQ(EmfCurStaff(data, 3), 0);
    EXPECT_EQ(EmfCurPart(data, 1), 0);
}

TEST_F(VoiceSettingsTest, UnassignedVoicesShareNothing) {
    AddScoreParts(1, 2);
    // Both voices get the same channel 3 but port 255. Equal bytes must not count as a shared
    // channel while the port says unassigned, otherwise one volume change would spread to every
    // unassigned voice of the score.
    Place(0, 1, 0, 255, 3);
    Place(0, 1, 1, 255, 3);
    ASSERT_EQ(EmfSetVoiceMidiByte6(data, 1, 0, 0, 10), 1);
    ASSERT_EQ(EmfSetVoiceMidiByte6(data, 1, 1, 0, 20), 1);
    EXPECT_EQ(Field(0, 0, 0, voiceentry::kVolume), 10);
    EXPECT_EQ(Field(0, 0, 1, voiceentry::kVolume), 100);
    EXPECT_EQ(Field(0, 1, 0, voiceentry::kVolume), 20);
    EXPECT_EQ(Field(0, 1, 1, voiceentry::kVolume), 100);
}

TEST_F(VoiceSettingsTest, VoiceTwoFiftyFiveNamesTheVoicesInUse) {
    struct Case {
        unsigned assigned;  // voices with a port and channel
        unsigned changed;
    };
    // Voice 255 changes the assigned voices when they form an unbroken run from voice 0 of at
    // least two; in the other cases it changes all four. For 0b0111 voices 0 to 2 change; for
    // 0b0101 voice 1 breaks the run after a single voice, so all four change.
    const Case cases[] = {
        {0b0011, 0b0011}, {0b0111, 0b0111}, {0b1111, 0b1111}, {0b0001, 0b1111},
        {0b0000, 0b1111}, {0b0110, 0b1111}, {0b0101, 0b1111},
    };
    AddScoreParts(1, 1);
    for (const Case& c : cases) {
        // Puts the volumes back to 100, so that a 42 left by the previous case is not taken for a
        // change.
        EmfResetPartVoices(data, 1);
        for (int v = 0; v < 4; ++v) {
            if (c.assigned & (1u << v)) Place(0, 0, v, 0, v);  // one channel each: nothing is shared
        }
        ASSERT_EQ(EmfSetVoiceMidiByte6(data, 1, 0, 255, 42), 1);
        unsigned changed = 0;
        for (int v = 0; v < 4; ++v) {
            if (Field(0, 0, v, voiceentry::kVolume) == 42) changed |= 1u << v;
        }
        EXPECT_EQ(changed, c.changed) << "assigned " << c.assigned;
    }
}

TEST_F(VoiceSettingsTest, ArgumentsOutOfRangeChangeNothing) {
    AddScoreParts(1, 2);
    EmfResetCursor(data, 3);
    struct Case {
        int row;
        int part;
        int voice;
    };
    // The part count is 2, so part 2 is the first one refused, and voice 4 is the first past the
    // four voices. Voice 254 is refused like 4, although 255 has a meaning of its own. Row 3 was
    // reset above and names no score part.
    const Case cases[] = {{1, 2, 0}, {1, 36, 0}, {1, -1, 0}, {1, 0, 4}, {1, 0, 254}, {3, 0, 0}, {4, 0, 0}, {-1, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(EmfSetVoiceMidiByte6(data, c.row, c.part, c.voice, 1), 0);
        EXPECT_EQ(EmfSetVoiceMidiKey(data, c.row, c.part, c.voice, 1), 0);
        EXPECT_EQ(EmfSetVoiceChannel(data, c.row, c.part, c.voice, 0, 1, 1), 0);
        EXPECT_TRUE(EmfVoiceMidiEntry(data, c.row, c.part, c.voice).empty());
        EXPECT_EQ(EmfGetVoiceChannel(data, c.row, c.part, c.voice, nullptr, nullptr), 0);
    }
    EXPECT_EQ(EmfSetVoiceChannel(data, 1, 0, 0, 0, 256, 1), 0);
    EXPECT_EQ(EmfSetVoiceChannel(data, 1, 0, 0, -1, 0, 1), 0);
    EXPECT_EQ(Copy(Entry(0, 2, 0)), kDefaultEntry);
    EXPECT_EQ(Copy(Entry(0, 0, 0)), kDefaultEntry);
    // Without a part count every part is in range; getters read voice 255 as voice 0.
    SetPartCount(0, 0);
    EXPECT_EQ(EmfSetVoiceMidiByte6(data, 1, 35, 3, 9), 1);
    // Comparing addresses shows that the getter returns a view into the score's own bytes, not a
    // copy.
    EXPECT_EQ(EmfVoiceMidiEntry(data, 1, 35, 255).data(), Entry(0, 35, 0).data());
}

TEST_F(VoiceSettingsTest, SettersWriteTheirFields) {
    AddScoreParts(1, 1);
    Place(0, 0, 0, 0, 1);
    ASSERT_EQ(EmfSetVoiceMidiKey(data, 1, 0, 0, 73), 1);
    ASSERT_EQ(EmfSetVoiceMidiByte9(data, 1, 0, 0, -12), 1);
    ASSERT_EQ(EmfSetVoiceMidiValue(data, 1, 0, 0, 5), 1);
    Bytes entry = Entry(0, 0, 0);
    // Setting a program or a transposition by hand also clears its from-instrument flag. The mute
    // value is reduced to a flag: 5 is stored as 1.
    EXPECT_EQ(entry[voiceentry::kProgram], 73);
    EXPECT_EQ(entry[voiceentry::kProgramFromInstrument], 0);
    EXPECT_EQ(static_cast<std::int8_t>(entry[voiceentry::kTransposition]), -12);
    EXPECT_EQ(entry[voiceentry::kTransposeFromInstrument], 0);
    EXPECT_EQ(entry[voiceentry::kMute], 1);
    ASSERT_EQ(EmfSetPartPan(data, 1, 0, 33), 1);
    for (int v = 0; v < 4; ++v) EXPECT_EQ(Field(0, 0, v, voiceentry::kPan), 33);
    // The count is 1, so part 1 is out of range for the pan of a whole part too.
    EXPECT_EQ(EmfSetPartPan(data, 1, 1, 33), 0);
}

TEST_F(VoiceSettingsTest, TheActiveFlagIsCountedPerChannel) {
    AddScoreParts(1, 1);
    EmfSetVoiceChannel(data, 1, 0, 0, 0, 2, 1);
    EmfSetVoiceChannel(data, 1, 0, 1, 0, 2, 1);
    // The count follows changes of the flag, not calls: it goes to 1, stays at 1 when 7 is set on
    // the already active voice, reaches 2 with the second voice and returns to 1 when the first is
    // switched off.
    ASSERT_EQ(EmfSetVoiceMidiFlag(data, 1, 0, 0, 1), 1);
    EXPECT_EQ(UseCount(0, 2), 1);
    EmfSetVoiceMidiFlag(data, 1, 0, 0, 7);  // already active
    EXPECT_EQ(UseCount(0, 2), 1);
    EmfSetVoiceMidiFlag(data, 1, 0, 1, 1);
    EXPECT_EQ(UseCount(0, 2), 2);
    EXPECT_EQ(EmfGetVoiceActiveFlag(data, 1, 0, 1), 1);
    EmfSetVoiceMidiFlag(data, 1, 0, 0, 0);
    EXPECT_EQ(UseCount(0, 2), 1);
    EXPECT_EQ(EmfGetVoiceActiveFlag(data, 1, 0, 0), 0);
    // A voice without a channel cannot become active.
    ASSERT_EQ(EmfSetVoiceMidiFlag(data, 1, 0, 2, 1), 1);
    EXPECT_EQ(Field(0, 0, 2, voiceentry::kActive), 0);
    // The counts stay within a byte.
    SetUseCount(0, 2, 255);
    EmfSetVoiceMidiFlag(data, 1, 0, 0, 1);
    EXPECT_EQ(UseCount(0, 2), 255);
    // The voice is active here while its count is forced to 0. Switching it off must leave 0 and
    // not wrap round to 255.
    SetUseCount(0, 2, 0);
    EmfSetVoiceMidiFlag(data, 1, 0, 0, 0);
    EXPECT_EQ(UseCount(0, 2), 0);
}

TEST_F(VoiceSettingsTest, AVoiceChangingChannelMovesItsCountAndTakesTheNewChannelsSettings) {
    AddScoreParts(2, 1);
    // Voice 3 of the second score part gives channel 5 its settings, program 40 and volume 90,
    // before the other voice arrives. It stays inactive, so channel 5 starts with a count of 0.
    EmfSetVoiceChannel(data, 2, 0, 3, 0, 5, 1);
    EmfSetVoiceMidiKey(data, 2, 0, 3, 40);
    EmfSetVoiceMidiByte6(data, 2, 0, 3, 90);
    EmfSetVoiceChannel(data, 1, 0, 0, 0, 2, 1);
    EmfSetVoiceMidiFlag(data, 1, 0, 0, 1);
    EmfSetVoiceMidiByte6(data, 1, 0, 0, 12);
    ASSERT_EQ(EmfSetSoloMark(data, 0, 2), 1);

    // The active voice takes its count along: channel 2 drops from 1 to 0 and channel 5 rises to
    // 1. The solo mark on channel 2 is cleared. The voice gives up its own volume of 12 for 90 but
    // remains active.
    ASSERT_EQ(EmfSetVoiceChannel(data, 1, 0, 0, 0, 5, 1), 1);
    EXPECT_EQ(UseCount(0, 2), 0);
    EXPECT_EQ(UseCount(0, 5), 1);
    EXPECT_EQ(SoloMark(), (std::pair{255, 255}));
    // This is a view of the score's bytes, so the port read at the end shows the later
    // unassignment without fetching the entry again.
    Bytes entry = Entry(0, 0, 0);
    EXPECT_EQ(entry[voiceentry::kProgram], 40);
    EXPECT_EQ(entry[voiceentry::kVolume], 90);
    EXPECT_EQ(entry[voiceentry::kActive], 1);

    // Unassigning leaves the count.
    ASSERT_EQ(EmfSetVoiceChannel(data, 1, 0, 0, 255, 255, 0), 1);
    EXPECT_EQ(UseCount(0, 5), 0);
    EXPECT_EQ(entry[voiceentry::kPort], 255);
}

TEST_F(VoiceSettingsTest, DevicesAndPortsAreMappedByScorePlayback) {
    struct ShiftedDevices : ScoreMidiHooks {
        int MidiPortToOutDevice(int port) override { return port + 4; }
        int OutDeviceToMidiPort(int device) override { return device - 4; }
    } hooks;
    AddScoreParts(1, 1);
    ASSERT_EQ(EmfSetVoiceChannel(data, 1, 0, 0, 2, 7, 0), 1);  // device 2, no playback layer: port 2
    EXPECT_EQ(Field(0, 0, 0, voiceentry::kPort), 2);

    SetScoreMidiHooks(&hooks);
    // Device 5 is stored as port 5 - 4 = 1, and the getters turn port 1 back into device 5. The
    // channel passes through unchanged.
    ASSERT_EQ(EmfSetVoiceChannel(data, 1, 0, 1, 5, 7, 0), 1);
    EXPECT_EQ(Field(0, 0, 1, voiceentry::kPort), 1);
    int device = -1;
    int channel = -1;
    ASSERT_EQ(EmfGetVoiceChannel(data, 1, 0, 1, &device, &channel), 1);
    EXPECT_EQ(device, 5);
    EXPECT_EQ(channel, 7);
    EXPECT_EQ(EmfVoiceOutDevice(data, 1, 0, 1), 5);
    EXPECT_EQ(EmfVoiceChannelByte(data, 1, 0, 1), 7);
    ASSERT_EQ(EmfGetVoiceChannel(data, 1, 0, 2, &device, &channel), 1);
    EXPECT_EQ(device, 255);  // unassigned stays unassigned
    // The hooks object is local to this test, so the pointer to it has to be withdrawn before the
    // object goes away.
    SetScoreMidiHooks(nullptr);
}

TEST_F(VoiceSettingsTest, ResetsKeepOrDropTheChannels) {
    AddScoreParts(2, 1);
    EmfSetVoiceChannel(data, 1, 0, 0, 0, 2, 1);
    EmfSetVoiceMidiFlag(data, 1, 0, 0, 1);
    EmfSetVoiceMidiByte6(data, 2, 0, 1, 3);
    EmfSetSoloMark(data, 0, 2);
    EmfSetPortByte(data, 4, 9);
    EmfSetMidiExtraByte(data, 6);

    ASSERT_EQ(EmfResetVoiceChannels(data), 1);
    // Only the port, channel and active flag survive this reset; the other bytes equal the
    // defaults.
    const std::array<std::uint8_t, 10> kept = {0, 2, 1, 1, 0, 0, 100, 0, 1, 0};
    EXPECT_EQ(Copy(Entry(0, 0, 0)), kept);
    EXPECT_EQ(Copy(Entry(1, 0, 1)), kDefaultEntry);
    EXPECT_EQ(EmfGetPortByte(data, 4), 80);
    EXPECT_EQ(EmfGetMidiExtraByte(data), 0);
    EXPECT_EQ(SoloMark(), (std::pair{255, 255}));

    // The channel found is not wanted. The call is here for its effect on the allocation step,
    // which must read 0 after the clear.
    EmfNextFreeChannel(data, nullptr, nullptr);
    EmfSetSoloMark(data, 0, 2);
    // Unlike the reset above, this one drops the assignments as well, so the use counts must fall
    // to 0 with them.
    ASSERT_EQ(EmfClearVoiceChannels(data), 1);
    EXPECT_EQ(Copy(Entry(0, 0, 0)), kDefaultEntry);
    EXPECT_EQ(UseCount(0, 2), 0);
    EXPECT_EQ(SoloMark(), (std::pair{255, 255}));
    EXPECT_EQ(fld::I16(State(), midistate::kAllocStep), 0);

    EmfSetVoiceMidiByte6(data, 2, 0, 1, 3);
    EmfSetPortByte(data, 4, 9);
    ASSERT_EQ(EmfResetAllParts(data), 1);
    EXPECT_EQ(Copy(Entry(1, 0, 1)), kDefaultEntry);
    EXPECT_EQ(EmfGetPortByte(data, 4), 80);
}

TEST_F(VoiceSettingsTest, DefaultPansSpreadTwoAndThreeParts) {
    AddScoreParts(3, 2);
    SetPartCount(1, 3);
    SetPartCount(2, 1);
    ASSERT_EQ(EmfSetDefaultPans(data), 1);
    // Reads voice 3, the last of the part, to show that the pan is not set on the first voice
    // alone. Two parts get 64 and -64, three get 0, 64 and -64, and a single part stays at 0.
    auto pan = [&](int scorePart, int part) { return static_cast<std::int8_t>(Field(scorePart, part, 3, voiceentry::kPan)); };
    EXPECT_EQ(pan(0, 0), 64);
    EXPECT_EQ(pan(0, 1), -64);
    EXPECT_EQ(pan(1, 0), 0);
    EXPECT_EQ(pan(1, 1), 64);
    EXPECT_EQ(pan(1, 2), -64);
    EXPECT_EQ(pan(2, 0), 0);
}

TEST_F(VoiceSettingsTest, PortBytesStayInTheirRange) {
    EXPECT_EQ(EmfSetPortByte(data, 31, 7), 1);
    EXPECT_EQ(EmfGetPortByte(data, 31), 7);
    // Port 31 is the last one. Past the range the setter refuses, while the getter answers the
    // default 80, so a caller cannot tell a bad port from an untouched one.
    EXPECT_EQ(EmfSetPortByte(data, 32, 7), 0);
    EXPECT_EQ(EmfGetPortByte(data, 32), 80);
    EXPECT_EQ(EmfGetPortByte(data, -1), 80);
    EXPECT_EQ(EmfGetMidiExtraByte(data), 0);  // the byte after the ports was not touched
    EXPECT_EQ(EmfSetMidiExtraByte(data, 3), 1);
    EXPECT_EQ(EmfGetMidiExtraByte(data), 3);
    // A null score data block is the current score's active version.
    EXPECT_EQ(EmfGetPortByte({}, 31), 7);
    // With neither a block nor a current score, the getters fall back to the defaults 80 and 0 and
    // the setter answers 0.
    SetCurrentScore({});
    EXPECT_EQ(EmfGetPortByte({}, 31), 80);
    EXPECT_EQ(EmfGetMidiExtraByte({}), 0);
    EXPECT_EQ(EmfSetPortByte({}, 0, 1), 0);
}

}  // namespace
}  // namespace lyr
