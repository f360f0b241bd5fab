/*
 * Checks how solo and mute decide which voices sound, and which values playback gets for a voice.
 * Soloing a voice stores its port and channel as the one solo mark, and voices elsewhere count as
 * silenced by comparison with it. Soloing a whole part sets mute flags in the other parts instead.
 * The playback query joins mark, mute flag, voice entry and instrument, so the order of the setter
 * calls in a test matters.
 */
#include <gtest/gtest.h>

#include "store/parts/SoloMute.h"
#include "store/parts/VoiceChannels.h"
#include "store/parts/VoiceQueries.h"
#include "store/parts/VoiceSetters.h"
#include "tests/store/parts/VoiceFixture.h"

namespace lyr {
namespace {

using namespace layout;
using Bytes = test::StoreBytes;

class SoloPlaybackTest : public test::VoiceFixture {
protected:
    int Muted(int scorePart, int part, int voice) { return Field(scorePart, part, voice, voiceentry::kMute); }
};

TEST_F(SoloPlaybackTest, SoloMarkTakesOnlyRealPairs) {
    struct Case {
        int port;
        int channel;
        int result;
    };
    // Ports run from 0 to 31 and channels from 0 to 15. A refused pair leaves the mark at 255/255,
    // as it was cleared.
    const Case cases[] = {{0, 0, 1}, {31, 15, 1}, {32, 0, 0}, {0, 16, 0}, {-1, 3, 0}, {3, -1, 0}};
    for (const Case& c : cases) {
        EmfClearSoloMark(data);
        EXPECT_EQ(EmfSetSoloMark(data, c.port, c.channel), c.result) << c.port << "/" << c.channel;
        EXPECT_EQ(SoloMark(), (c.result ? std::pair{c.port, c.channel} : std::pair{255, 255}));
    }
    EmfClearSoloMark(data);
    // With no mark set the query hands back its last argument, here 7. With a mark it answers 1 or
    // 0.
    EXPECT_EQ(EmfIsSoloChannel(data, 0, 3, 7), 7);
    EmfSetSoloMark(data, 1, 3);
    EXPECT_EQ(EmfIsSoloChannel(data, 1, 3, 7), 1);
    EXPECT_EQ(EmfIsSoloChannel(data, 0, 3, 7), 0);
}

TEST_F(SoloPlaybackTest, SoloingAVoiceSilencesOtherChannelsWithoutMutingThem) {
    AddScoreParts(2, 2);
    EmfSetVoiceChannel(data, 1, 0, 0, 0, 3, 1);
    EmfSetVoiceChannel(data, 2, 1, 1, 0, 4, 1);
    Place(1, 0, 2, 0, 3);
    Bytes muted = Entry(1, 0, 2);
    muted[voiceentry::kMute] = 1;  // muted on the channel about to be soloed

    // Soloing a channel also unmutes the voices on it, so voice 2, which shares channel 3, loses
    // its mute flag.
    ASSERT_EQ(EmfMarkVoiceChannel(data, 1, 0, 0, 1), 1);
    EXPECT_EQ(SoloMark(), (std::pair{0, 3}));
    EXPECT_EQ(Muted(1, 0, 2), 0);
    EXPECT_EQ(EmfIsVoiceSolo(data, 1, 0, 0), 1);
    EXPECT_EQ(EmfIsVoiceSilenced(data, 1, 0, 0), 0);
    EXPECT_EQ(EmfIsVoiceSolo(data, 2, 1, 1), 0);
    EXPECT_EQ(EmfIsVoiceSilenced(data, 2, 1, 1), 1);
    EXPECT_EQ(Muted(1, 1, 1), 0);
    // Having no pair, this voice cannot match the mark and counts as silenced while a solo is on.
    EXPECT_EQ(EmfIsVoiceSilenced(data, 1, 1, 0), 1);  // no channel at all

    EXPECT_EQ(EmfMarkVoiceChannel(data, 1, 0, 1, 1), 0);  // voice without a channel
    EXPECT_EQ(SoloMark(), (std::pair{0, 3}));
    // A last argument of 0 takes the mark away, and the other voices sound again without any flag
    // being restored.
    ASSERT_EQ(EmfMarkVoiceChannel(data, 1, 0, 0, 0), 1);
    EXPECT_EQ(SoloMark(), (std::pair{255, 255}));
    EXPECT_EQ(EmfIsVoiceSilenced(data, 2, 1, 1), 0);
}

TEST_F(SoloPlaybackTest, MutingAVoiceOnTheSoloedChannelEndsTheSolo) {
    AddScoreParts(1, 2);
    EmfSetVoiceChannel(data, 1, 0, 0, 0, 3, 1);
    EmfSetVoiceChannel(data, 1, 1, 0, 0, 4, 1);
    EmfMarkVoiceChannel(data, 1, 0, 0, 1);
    ASSERT_EQ(EmfSetVoiceMidiValue(data, 1, 1, 0, 1), 1);  // another channel: the solo stays
    EXPECT_EQ(SoloMark(), (std::pair{0, 3}));
    ASSERT_EQ(EmfSetVoiceMidiValue(data, 1, 0, 0, 1), 1);
    EXPECT_EQ(SoloMark(), (std::pair{255, 255}));
}

TEST_F(SoloPlaybackTest, SoloingAPartMutesEveryOtherPartForGood) {
    AddScoreParts(2, 3);
    Entry(0, 1, 2)[voiceentry::kMute] = 1;  // the soloed part keeps its own mute states
    EmfSetSoloMark(data, 0, 0);
    // Voice 255 stands for the whole part. The mark set just before is cleared, since this kind of
    // solo works through mute flags.
    ASSERT_EQ(EmfMarkVoiceChannel(data, 1, 1, 255, 1), 1);
    EXPECT_EQ(SoloMark(), (std::pair{255, 255}));
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(Muted(0, 0, v), 1);
        EXPECT_EQ(Muted(0, 2, v), 1);
        EXPECT_EQ(Muted(1, 1, v), 1);  // the same part number in another score part
        EXPECT_EQ(Muted(0, 1, v), v == 2 ? 1 : 0);
    }
    // Ending the solo succeeds but unmutes nothing, because the earlier mute states were not kept.
    ASSERT_EQ(EmfMarkVoiceChannel(data, 1, 1, 255, 0), 1);
    EXPECT_EQ(Muted(0, 0, 0), 1);
    EXPECT_EQ(EmfMarkVoiceChannel(data, 1, 3, 255, 1), 0);  // beyond the part count
}

TEST_F(SoloPlaybackTest, PlaybackTakesProgramAndTranspositionFromTheInstrument) {
    AddScoreParts(1, 1);
    // This program is 258, more than a byte holds, so playback below gets its low byte, 2.
    AddInstrument("Piano", "Pno.", 0x100 | 2, 0);
    AddInstrument("Clarinet", "Cl.", 71, -2);
    SetVoiceInstrument(0, 0, 0, 1);
    SetVoiceInstrument(0, 0, 1, 9);  // beyond the count: instrument 0
    EmfSetVoiceChannel(data, 1, 0, 0, 0, 5, 1);
    EmfSetVoiceMidiByte7(data, 1, 0, 0, -10);

    VoicePlayback playback;
    ASSERT_EQ(EmfGetVoicePlayback(data, 1, 0, 0, &playback), 1);
    // Program 71 and transposition -2 come from the clarinet; -10 is the value set just above and
    // keeps its sign.
    EXPECT_EQ(playback, (VoicePlayback{0, 5, 71, 0, 0, 100, -10, -2}));
    EXPECT_EQ(EmfGetVoiceProgram(data, 1, 0, 0), 71);
    ASSERT_EQ(EmfGetVoicePlayback(data, 1, 0, 1, &playback), 1);
    EXPECT_EQ(playback.program, 2);  // the low byte
    // A voice without a channel still answers the query, with 255 as its port.
    EXPECT_EQ(playback.port, 255);

    // Values set on the voice itself take the place of the instrument's 71 and -2.
    EmfSetVoiceMidiKey(data, 1, 0, 0, 20);
    EmfSetVoiceMidiByte9(data, 1, 0, 0, 5);
    ASSERT_EQ(EmfGetVoicePlayback(data, 1, 0, 0, &playback), 1);
    EXPECT_EQ(playback.program, 20);
    EXPECT_EQ(playback.transposition, 5);
    EXPECT_EQ(EmfGetVoicePlayback(data, 1, 1, 0, &playback), 0);
}

TEST_F(SoloPlaybackTest, ASoloedVoiceThatIsMutedIsNotReportedSolo) {
    AddScoreParts(1, 1);
    EmfSetVoiceChannel(data, 1, 0, 0, 0, 5, 1);
    EmfSetVoiceChannel(data, 1, 0, 1, 0, 6, 1);
    EmfMarkVoiceChannel(data, 1, 0, 0, 1);
    VoicePlayback playback;
    EmfGetVoicePlayback(data, 1, 0, 0, &playback);
    EXPECT_EQ(playback.solo, 1);
    EXPECT_EQ(playback.silenced, 0);
    EmfGetVoicePlayback(data, 1, 0, 1, &playback);
    EXPECT_EQ(playback.solo, 0);
    EXPECT_EQ(playback.silenced, 1);

    Entry(0, 0, 0)[voiceentry::kMute] = 1;  // muted behind the setter's back: the mark stays
    EmfGetVoicePlayback(data, 1, 0, 0, &playback);
    // The mark still names this channel, but the mute flag wins: the voice is not solo and is
    // silenced.
    EXPECT_EQ(playback.solo, 0);
    EXPECT_EQ(playback.silenced, 1);
}

TEST_F(SoloPlaybackTest, PartsPlayVoiceByVoiceOnlyWhenTheirVoicesDiffer) {
    AddScoreParts(1, 1);
    int voice = -1;
    EXPECT_EQ(EmfSingleAssignedVoice(data, 1, 0, &voice), 0);
    EXPECT_EQ(voice, 255);

    EmfSetVoiceChannel(data, 1, 0, 2, 0, 1, 1);
    // A single voice with a channel has nothing to differ from, so the result is 0, but the voice
    // is named in the output.
    EXPECT_EQ(EmfSingleAssignedVoice(data, 1, 0, &voice), 0);
    EXPECT_EQ(voice, 2);

    EmfSetVoiceChannel(data, 1, 0, 3, 0, 4, 1);
    EXPECT_EQ(EmfVoicesPlayAlike(data, 1, 0, 2, 3), 1);
    // Two voices that play alike need no separate playback, and with more than one assigned the
    // output goes back to 255.
    EXPECT_EQ(EmfSingleAssignedVoice(data, 1, 0, &voice), 0);
    EXPECT_EQ(voice, 255);

    EmfSetVoiceMidiByte6(data, 1, 0, 3, 60);
    EXPECT_EQ(EmfVoicesPlayAlike(data, 1, 0, 2, 3), 0);
    // One differing value in voice 3 is enough to make the part play voice by voice.
    EXPECT_EQ(EmfSingleAssignedVoice(data, 1, 0, &voice), 1);
    EXPECT_EQ(voice, 255);
    // Voice 7 does not exist, and the failure reads as playing alike, so a 1 does not prove that
    // both voices are valid.
    EXPECT_EQ(EmfVoicesPlayAlike(data, 1, 0, 2, 7), 1);  // a failed query
}

}  // namespace
}  // namespace lyr
