// The track: construction and destruction, channel-use counts, voice keys and
// colours, instrument names, its label and its selected flag.

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/midi/sequencer/SequencerFixture.h"

namespace lyr::test {
namespace {

using MidiTrackTest = SequencerTest;

// Calls a CMidiTrack directly, then reads back its fields and what reached the fixture's hooks:
// hints to the views, messages to the transport, allocated keys and the song's channel counts. The
// hooks also feed the track its answers, such as colour mode, naming systems and time selection,
// so a test sets them before the call they affect. Records pile up in the hooks within a test, so
// later checks count on from earlier ones. The fixture's track is registered as number 1; further
// tracks are made locally where a test needs an untouched one.
TEST_F(MidiTrackTest, ANewTrackIsEmptyWithDirectRoutesAndFreeVoiceKeys) {
    CMidiTrack fresh;
    for (std::uint16_t c = 0; c < 16; ++c) EXPECT_EQ(fresh.m_awRoutes[c], c);
    for (std::uint16_t key : fresh.m_awVoiceKeys) EXPECT_EQ(key, CMidiTrack::kNoVoiceKey);
    EXPECT_EQ(fresh.GetFirstChannel(), 0);
    EXPECT_EQ(fresh.GetEndTime(), CMidiEvent::kNoTime);
    EXPECT_FALSE(fresh.m_objects.Block());
    EXPECT_EQ(fresh.m_wFlags, 0);
}

TEST_F(MidiTrackTest, DestroyingATrackFreesItsObjectsAndTellsTheViews) {
    auto doomed = std::make_unique<CMidiTrack>();
    doomed->m_nNumber = 6;
    hooks.m_tracks[6] = doomed.get();
    MidiViewItem& item = views[0];
    TestEvent(1, 0).AddToTrack(*doomed, false, kNoNode);
    TestEvent(2, 10).AddToTrack(*doomed, false, kNoNode);
    // A view item and the selection both refer to this event from outside the track, so the
    // destructor has to release both along with the event.
    doomed->EventAt(N(2))->AddItem(&item);
    doomed->EventAt(N(2))->SetSelected(true, false, nullptr);

    doomed.reset();
    // The map holds a plain pointer, which dangles once the track is gone, so the entry goes
    // before anything can look up track 6.
    hooks.m_tracks.erase(6);
    ASSERT_EQ(hooks.HintCodes(), std::vector<int>{kHintTrackDeleted});
    EXPECT_EQ(hooks.m_hints[0].hint.track, 6);
    EXPECT_EQ(hooks.m_releasedItems, std::vector<MidiViewItem*>{&item});
    EXPECT_EQ(hooks.m_selection.Count(), 0u);

    hooks.m_bDocument = false;  // without a document nobody is told
    // The count stays at the 1 hint left by the first destruction.
    std::make_unique<CMidiTrack>().reset();
    EXPECT_EQ(hooks.m_hints.size(), 1u);
}

TEST_F(MidiTrackTest, ChannelUseCountsFollowTheFlagsAndTheSongFollowsTheTrack) {
    for (int i = 0; i < 3; ++i) track.AddChannelUse(9, false);
    track.AddChannelUse(9, true);
    track.ReleaseChannelUse(9, false);
    // Three plain uses and one flagged make 4, less one plain release is 3. The total includes
    // flagged uses, so counting without them gives 3 - 1 = 2.
    EXPECT_EQ(track.m_channelUse.m_anCounts[9], 3u);
    EXPECT_EQ(track.m_channelUse.m_anFlagged[9], 1u);
    EXPECT_EQ(track.CountChannelObjects(9, false), 2);
    EXPECT_EQ(track.CountChannelObjects(16, true), 3);
    // The first channel is reported from 1 upwards, so channel 9 reads as 10; a track that uses no
    // channel reports 0.
    EXPECT_EQ(track.GetFirstChannel(), 10);
    EXPECT_EQ(hooks.m_songChannels.m_anCounts[9], 3u);
    EXPECT_EQ(hooks.m_songChannels.m_anFlagged[9], 1u);
    // Four uses were added, but only the step from 0 to 1 allocates a key and sends a transport
    // message.
    EXPECT_EQ(hooks.m_allocatedKeys, std::vector<int>{9});
    ASSERT_EQ(hooks.m_transport.size(), 1u);
    EXPECT_EQ(hooks.m_transport[0].kind, 15);
    // The track number fills the upper 16 bits and the channel the lower: track 1 and channel 9
    // give 0x10009.
    EXPECT_EQ(hooks.m_transport[0].value, 1 << 16 | 9);

    // The total alone decides whether the channel is in use. These releases take it from 3 to 0,
    // which clears the mask bit for track and song and sends the message of kind 16.
    for (int i = 0; i < 3; ++i) track.ReleaseChannelUse(9, false);
    EXPECT_EQ(track.m_channelUse.m_nMask, 0u);
    EXPECT_EQ(hooks.m_songChannels.m_nMask, 0u);
    ASSERT_EQ(hooks.m_transport.size(), 2u);
    EXPECT_EQ(hooks.m_transport[1].kind, 16);
    track.ReleaseChannelUse(9, false);  // a counter at 0 stays there
    EXPECT_EQ(track.m_channelUse.m_anCounts[9], 0u);
    EXPECT_EQ(hooks.m_transport.size(), 2u);
    // The second of these flagged releases finds nothing left to take away; the counter must stop
    // at 0 rather than wrap round.
    track.ReleaseChannelUse(9, true);
    track.ReleaseChannelUse(9, true);
    EXPECT_EQ(track.m_channelUse.m_anFlagged[9], 0u);
}

TEST_F(MidiTrackTest, CountingOverSeveralChannelsUsesTheMask) {
    track.AddChannelUse(0, false);
    track.AddChannelUse(4, true);
    track.AddChannelUse(4, false);
    track.AddChannelUse(200, false);  // no such channel
    // A channel number of 16 or more asks for the sum over all used channels: 1 on channel 0 and 2
    // on channel 4. Leaving out the flagged use gives 2.
    EXPECT_EQ(track.CountChannelObjects(16, true), 3);
    EXPECT_EQ(track.CountChannelObjects(255, false), 2);
    EXPECT_EQ(track.CountChannelObjects(7, true), 0);
    // Bits 0 and 4 are set, 1 | 0x10 = 0x11; the use on channel 200 left no trace.
    EXPECT_EQ(track.m_channelUse.m_nMask, 0x11u);
}

TEST_F(MidiTrackTest, ATrackReleasingWhatItNeverCountedLeavesTheSongAlone) {
    CMidiTrack other;
    other.m_nNumber = 2;
    other.AddChannelUse(5, true);
    // The song's counts are shared by the tracks. Passing this release on would take away the use
    // that belongs to the other track and leave channel 5 looking unused.
    track.ReleaseChannelUse(5, true);
    EXPECT_EQ(hooks.m_songChannels.m_anCounts[5], 1u);
    EXPECT_EQ(hooks.m_songChannels.m_anFlagged[5], 1u);
    EXPECT_EQ(other.CountChannelObjects(5, true), 1);
}

TEST_F(MidiTrackTest, SuspendedNotificationsKeepTheTransportUntold) {
    hooks.m_bSuspended = true;
    track.m_nNumber = -2;
    track.AddChannelUse(3, false);
    track.ReleaseChannelUse(3, false);
    EXPECT_TRUE(hooks.m_transport.empty());
    // Suspension holds back the transport message but not the allocation of the key.
    EXPECT_EQ(hooks.m_allocatedKeys, std::vector<int>{3});

    hooks.m_bSuspended = false;
    // The release above brought the count back to 0, so this is a first use again and sends its
    // message. Track -2 leaves 0xFFFE in the upper half, and the sign must not spill into the
    // channel below it.
    track.AddChannelUse(3, false);
    ASSERT_EQ(hooks.m_transport.size(), 1u);
    EXPECT_EQ(static_cast<std::uint32_t>(hooks.m_transport[0].value), 0xFFFE0003u);
}

TEST_F(MidiTrackTest, VoiceKeysFillSixteenSlotsThenShareSlotZero) {
    // i % 4 and i / 4 give sixteen different pairs of voice and instrument, so call i takes slot
    // i.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(track.AddVoiceKey(static_cast<std::uint8_t>(i % 4), static_cast<std::uint8_t>(i / 4), 3), i);
    EXPECT_EQ(track.AddVoiceKey(0, 9, 3), 0);  // the seventeenth
    EXPECT_EQ(track.m_nVoiceKeyCount, 16);
    // Voice 2 with instrument 1 was pair 6 of the loop, as 6 % 4 = 2 and 6 / 4 = 1. Known keys are
    // looked up before the full table matters.
    EXPECT_EQ(track.AddVoiceKey(2, 1, 3), 6);  // known keys keep their slot
}

TEST_F(MidiTrackTest, VoiceKeysByColourMode) {
    track.AddVoiceKey(3, 7, 0);  // mode 0: only the instrument of slot 0, once
    track.AddVoiceKey(1, 8, 0);
    EXPECT_EQ(track.m_nVoiceKeyCount, 1);
    // A key holds the instrument in its high byte and the voice in its low byte. Mode 0 leaves the
    // voice out as 0xFF, and the second call does not replace instrument 7.
    EXPECT_EQ(track.m_awVoiceKeys[0], 0x07FF);

    CMidiTrack a;
    hooks.m_bySingleVoice = 2;
    EXPECT_EQ(a.AddVoiceKey(1, 5, 2), 0);  // the staff's voices agree: one slot
    EXPECT_EQ(a.AddVoiceKey(3, 5, 5), 0);
    // The low byte is the staff's single voice, 2, and not the voices 1 and 3 that were passed, so
    // both calls make the same key.
    EXPECT_EQ(a.m_awVoiceKeys[0], 0x0502);
    EXPECT_EQ(a.m_nVoiceKeyCount, 1);

    CMidiTrack b;
    hooks.m_bVoicesDiffer = true;
    EXPECT_EQ(b.AddVoiceKey(1, 5, 2), 0);
    EXPECT_EQ(b.AddVoiceKey(3, 5, 5), 1);
    // Once the voices differ, the passed voice goes into the key, and voices 1 and 3 of instrument
    // 5 need a slot each.
    EXPECT_EQ(b.m_awVoiceKeys[1], 0x0503);

    CMidiTrack c;
    hooks.m_bDocument = false;
    EXPECT_EQ(c.AddVoiceKey(1, 5, 2), 0);
    // Without a document slot 0 is returned, but no key is stored.
    EXPECT_EQ(c.m_nVoiceKeyCount, 0);
}

TEST_F(MidiTrackTest, SlotCountsByColourMode) {
    struct Case {
        bool linked;
        int mode;
        int slots;
        int keys;
        int expected;
    };
    // An unlinked track takes the slot setting as it is, and so does mode 3. Mode 2 takes the
    // number of keys, capped by the setting (9 keys, 6 slots: 6), or 4 when there are no keys.
    // Mode 1 gives 4, capped by the setting. Mode 5 takes the keys without a cap (7 keys, 4 slots:
    // 7), again 4 for none, and mode 4 stays at 4.
    const Case cases[] = {
        {false, 2, 16, 3, 16}, {true, 2, 8, 0, 4},  {true, 2, 8, 3, 3},  {true, 2, 8, 8, 8}, {true, 2, 6, 9, 6},
        {true, 1, 16, 3, 4},   {true, 1, 2, 3, 2},  {true, 5, 16, 0, 4}, {true, 5, 4, 7, 7}, {true, 4, 16, 7, 4},
        {true, 3, 16, 7, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.linked << " mode " << c.mode << " keys " << c.keys);
        hooks.m_bLinked = c.linked;
        hooks.m_nColorMode = c.mode;
        hooks.m_nColorSlots = c.slots;
        track.m_nVoiceKeyCount = static_cast<std::uint16_t>(c.keys);
        EXPECT_EQ(track.GetVoiceSlotCount(), c.expected);
    }
}

TEST_F(MidiTrackTest, ColoursAndBrushesOfTheSlots) {
    track.m_awVoiceKeys[0] = 0x0201;  // voice 1, instrument 2
    track.m_awVoiceKeys[1] = 0xFFFF;  // no voice, no instrument
    track.m_awVoiceKeys[2] = 0x0312;  // voice 18
    track.m_nVoiceKeyCount = 3;
    struct Case {
        bool linked;
        int mode;
        int slot;
        std::uint32_t color;
        int brush;
    };
    // Unlinked, the slot itself picks colour and brush; colours repeat after 16, so 17 looks like
    // 1. Linked, modes 1 and 3 go by the key's voice: slot 2 holds voice 18, giving colour 18 - 16
    // = 2 but brush 18. Mode 2 goes by the instrument, which shows in the low byte of 0xAB0002. A
    // missing voice or instrument counts as 0, and slots outside the three keys, such as 5 and -3,
    // fall back to the slot number.
    const Case cases[] = {
        {false, 3, 1, 0x0000FF, 1}, {false, 3, 17, 0x0000FF, 17}, {false, 3, -1, 0xC0C0C0, -1},
        {true, 4, 2, 0, 0},         {true, 5, 0, 0, 0},           {true, 3, 5, 0xFF00FF, 5},
        {true, 3, -3, 0x800080, -3}, {true, 3, 0, 0x0000FF, 1},   {true, 3, 1, 0x000000, 0},
        {true, 3, 2, 0x00FF00, 18}, {true, 1, 0, 0x0000FF, 1},    {true, 2, 0, 0xAB0002, 2},
        {true, 2, 1, 0xAB0000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.linked << " mode " << c.mode << " slot " << c.slot);
        hooks.m_bLinked = c.linked;
        hooks.m_nColorMode = c.mode;
        EXPECT_EQ(track.GetColor(c.slot), c.color);
        EXPECT_EQ(track.GetBrush(c.slot), c.brush);
    }
}

// Names are found in steps: the channel's route is the key to a channel entry, which holds a set
// number and a program, and the set names one system for instruments, one for drums and a mask of
// drum channels. Port 2 has two sets, and both routes use set 1.
class TrackNamesTest : public SequencerTest {
protected:
    void SetUp() override {
        track.m_awRoutes[9] = 0x29;  // port 2, MIDI channel 9
        track.m_awRoutes[1] = 0x21;  // port 2, MIDI channel 1
        hooks.m_setCounts[2] = 2;
        hooks.m_sets[{2, 1}] = MidiInstrumentSet{10, 20, 1u << 9};
        hooks.m_sets[{2, 0}] = MidiInstrumentSet{30, 40, 0};
        hooks.m_channelEntries[0x29] = MidiChannelEntry{1, 33};
        hooks.m_channelEntries[0x21] = MidiChannelEntry{1, 44};
        hooks.m_systems[20] = MidiNamingSystem{47, 500, 1};
        hooks.m_systems[10] = MidiNamingSystem{0, 0, 1};
        hooks.m_systems[30] = MidiNamingSystem{0, 0, 2};
    }
};

TEST_F(TrackNamesTest, TheDrumChannelsOfTheInstrumentSetChooseTheDrumNames) {
    EXPECT_EQ(track.GetNameTable(9), 20);
    EXPECT_EQ(track.GetNameTable(1), 10);
    // The two specific lookups ignore the drum mask; GetNameTable is the one that chooses by it.
    EXPECT_EQ(track.GetInstrumentNameTable(9), 10);
    EXPECT_EQ(track.GetDrumNameTable(1), 20);
    // System 20 answers with its second number negated. System 10, whose first two numbers are 0,
    // answers with its third.
    EXPECT_EQ(track.GetKeyNamingStyle(9), -500);
    EXPECT_EQ(track.GetKeyNamingStyle(1), 1);
    EXPECT_EQ(track.GetNameTable(16), -1);
    EXPECT_EQ(track.GetKeyNamingStyle(16), 0);
}

TEST_F(TrackNamesTest, ProgramAndDrumNamesComeFromTheChannelsSystems) {
    std::string text;
    // Program -1 stands for the one in the channel entry, here 44.
    EXPECT_GT(track.GetProgramName(text, 40, 1, -1), 0);
    EXPECT_EQ(text, "system 10 program 44");
    track.GetProgramName(text, 40, 1, 5);
    EXPECT_EQ(text, "system 10 program 5");
    track.GetDrumName(text, 40, 9, 36);
    EXPECT_EQ(text, "system 20 program 36");
    EXPECT_EQ(track.GetProgramName(text, 40, 16, 5), 0);
    EXPECT_TRUE(text.empty());
}

TEST_F(TrackNamesTest, AnInstrumentSetBeyondThePortsIsTheFirstAndNoSetIsAnError) {
    hooks.m_channelEntries[0x29] = MidiChannelEntry{7, 0};
    // Set 0 has an empty drum mask, so channel 9 now gets the instrument system 30 and not the
    // drum system 40.
    EXPECT_EQ(track.GetNameTable(9), 30);  // set 7 of 2: set 0
    hooks.m_setCounts[2] = 0;
    EXPECT_THROW(track.GetNameTable(9), std::invalid_argument);
}

TEST_F(MidiTrackTest, TheLabelShowsNumberAndName) {
    track.m_nDisplayNumber = 3;
    std::string text;
    // The last argument is a sum of parts: 1 for the word, 2 for the number, padded to two places,
    // and 4 for the name. The second argument limits the length.
    EXPECT_EQ(track.FormatTrackName(text, 40, 6), 2);
    EXPECT_EQ(text, " 3");  // no Track Name event

    Append(TestEvent(1, 0));
    TestEvent name(2, 0, 0xFF);
    name.m_nMetaType = 3;
    name.m_data = "Bass";
    Append(name);
    Append(TestEvent(3, 10));
    TestEvent later = name;
    later.m_nOffset = 10;
    later.m_data = "Not at the start";
    Append(later);

    // 6 for the word with its space, 2 for the number, 3 for the separator and 4 for the name make
    // 15.
    EXPECT_EQ(track.FormatTrackName(text, 40, 7), 15);
    EXPECT_EQ(text, "Track  3 : Bass");
    EXPECT_EQ(track.FormatTrackName(text, 40, 6), 9);
    EXPECT_EQ(text, " 3 : Bass");
    EXPECT_EQ(track.FormatTrackName(text, 40, 4), 4);
    EXPECT_EQ(text, "Bass");
    // A limit of 8 leaves 7 characters of text, so the label is cut within the number's padding.
    EXPECT_EQ(track.FormatTrackName(text, 8, 7), 7);
    EXPECT_EQ(text, "Track  ");
    EXPECT_EQ(track.FormatTrackName(text, 0, 7), 0);
}

// Both names stand at tick 0, so the search has to go on past the first one it finds.
TEST_F(MidiTrackTest, TheLabelTakesTheLastTrackNameAtTheStart) {
    track.m_nDisplayNumber = 3;
    TestEvent first(1, 0, 0xFF);
    first.m_nMetaType = 3;
    first.m_data = "Old name";
    Append(first);
    TestEvent last = first;
    last.m_nId = 2;
    last.m_data = "Bass";
    Append(last);
    std::string text;
    EXPECT_EQ(track.FormatTrackName(text, 40, 4), 4);
    EXPECT_EQ(text, "Bass");
}

TEST_F(MidiTrackTest, TheSelectedFlagTellsTheViewsAboutTheTimeSelection) {
    // SetSelected returns the state before the call, not the new one.
    EXPECT_FALSE(track.SetSelected(true));
    EXPECT_TRUE(hooks.m_hints.empty());  // no time selection
    EXPECT_TRUE(track.SetSelected(false));

    // The range gives the left and right edges of the hint's rectangle. Key rows are 128 high with
    // note 60 starting at 0, so note 12 begins at (12 - 60) * 128 = -6144 and note 107 ends at
    // (108 - 60) * 128 = 6144.
    hooks.SetTimeRange(100, 400);
    EXPECT_FALSE(track.SetSelected(true));
    EXPECT_EQ(track.m_wFlags & CMidiTrack::kSelected, CMidiTrack::kSelected);
    ASSERT_EQ(hooks.HintCodes(), std::vector<int>{kHintTrackSelected});
    EXPECT_EQ(hooks.m_hints[0].hint.track, 1);
    // Every key row: from the bottom of note 12's to the top of note 107's.
    EXPECT_EQ(hooks.m_hints[0].hint.extents, (std::vector<RECT>{RECT{100, 6144, 400, -6144}}));
    EXPECT_TRUE(track.SetSelected(true));  // no change: no hint
    EXPECT_EQ(hooks.m_hints.size(), 1u);
}

}  // namespace
}  // namespace lyr::test
