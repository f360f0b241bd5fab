// The MIDI document's channel table: what it sends to the timer module for
// the song's channels, mute and solo, the output ports of the tracks' keys,
// and the device and instrument-settings dialogs.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "midi/document/MidiDeviceDialogs.h"
#include "midi/sequencer/MidiChannelEvent.h"
#include "midi/sequencer/MidiRecording.h"
#include "tests/midi/document/ChannelTableFixture.h"
#include "tests/midi/sequencer/SmfBytes.h"

namespace lyr::test {
namespace {

using ChannelTableTest = ChannelTableFixture;

// Counts exact matches, for checks in which the order and the other words sent do not matter.
int CountWord(const std::vector<std::uint32_t>& words, std::uint32_t word) {
    return static_cast<int>(std::count(words.begin(), words.end(), word));
}

TEST_F(ChannelTableTest, TheSoloChannelIsTheOnlyUnmutedOne) {
    // A key is returned only when exactly one channel is unmuted; with none or several the answer
    // is kAllChannels.
    EXPECT_EQ(doc->GetSoloChannel(), CMidDoc::kAllChannels);  // sixteen unmuted
    doc->SoloChannel(5);
    EXPECT_EQ(doc->GetSoloChannel(), 5);
    // Bit 0x80 of the flags is the mute. It is cleared here behind the document's back, so
    // GetSoloChannel has to count the table afresh, and it also gives up the stored solo key 5.
    Entry(3).heldFlags &= 0x7F;
    EXPECT_EQ(doc->GetSoloChannel(), CMidDoc::kAllChannels);  // two unmuted
    EXPECT_EQ(doc->m_wSoloKey, CMidDoc::kAllChannels);
    Entry(9).heldFlags &= 0x7F;  // a third changes nothing
    EXPECT_EQ(doc->GetSoloChannel(), CMidDoc::kAllChannels);

    doc->Take();
    // No channel matches this value, so soloing it mutes the whole enabled port.
    doc->SoloChannel(CMidDoc::kAllChannels);
    EXPECT_EQ(doc->GetSoloChannel(), CMidDoc::kAllChannels);  // none unmuted
    const auto words = doc->Take();
    // Two words for each of the 16 channels: controller 123, All Notes Off, and then the flags
    // word with the mute bit. For channel 3 the second is 0x81003080, with the key in the bits
    // from 12 up.
    ASSERT_EQ(words.size(), 32u);
    for (int channel = 0; channel < 16; ++channel) {
        EXPECT_EQ(words[static_cast<std::size_t>(2 * channel)], Word(0, 0xB0 + channel, 123));
        EXPECT_EQ(words[static_cast<std::size_t>(2 * channel + 1)], FlagsWord(channel, 0x80));
        EXPECT_EQ(Entry(channel).heldFlags, 0x80);
    }
    EXPECT_EQ(Entry(16).heldFlags, 0);  // port 1 is not enabled

    // Bit 0 is not part of the mute: the flags go from 0x81 to 1, and unmuting must carry the bit
    // along in the word it sends.
    Entry(4).heldFlags |= 1;
    doc->UnmuteAllChannels();
    // Unmuting sends one word per channel, without All Notes Off, so index 4 belongs to channel 4.
    EXPECT_EQ(doc->Take()[4], FlagsWord(4, 1));
    EXPECT_EQ(Entry(4).heldFlags, 1);

    // With no port enabled, the solo key is still remembered but there is nowhere to send
    // anything.
    doc->Transport().Player().m_dwOutputMask = 0;
    doc->SoloChannel(7);
    EXPECT_EQ(doc->m_wSoloKey, 7);
    EXPECT_TRUE(doc->Take().empty());
}

TEST_F(ChannelTableTest, AKeySharedByTwoTracksIsSentOnceWithEveryValue) {
    CMidiTrack& first = AddTrack(1);
    AddNote(first, 0);
    first.InsertProgramChange(0, 0, 12);
    CMidiTrack& second = AddTrack(2);
    AddNote(second, 0);
    EXPECT_EQ(second.m_awRoutes[0], 1);  // moved off the first track's channel
    second.m_awRoutes[0] = 0;            // both on port 0, channel 0
    second.InsertControlChange(0, 0, 7, 90);
    EXPECT_EQ(doc->CountChannelUses(0), 2);
    // Drops what building the tracks has sent, so that the comparison below sees only the words of
    // the next call.
    doc->Take();

    // The result counts keys, not tracks: two tracks on key 0 make 1.
    EXPECT_EQ(doc->SendChannelStates(0, true, false), 1);
    // The values are gathered from both tracks: program 12 from the first and volume 90 from the
    // second. Neither sets a pan, so the centre, 64, goes out.
    const std::vector<std::uint32_t> expected = {Word(0, 0xB0, 123), Word(0, 0xC0, 12), Word(0, 0xB0, 7, 90),
                                                 Word(0, 0xB0, 10, 64)};
    EXPECT_EQ(doc->Take(), expected);
    EXPECT_EQ(Entry(0).program, 12);
    EXPECT_EQ(Entry(0).volume, 90);
    EXPECT_EQ(Entry(0).pan, 64);
    // Without force only what changed goes out.
    doc->SendChannelStates(0, false, false);
    EXPECT_TRUE(doc->Take().empty());
}

TEST_F(ChannelTableTest, PlayingFromMidSongSendsTheProgramInForceThere) {
    CMidiTrack& track = AddTrack(1);
    AddNote(track, 0);
    track.InsertProgramChange(0, 0, 5);
    track.InsertProgramChange(0, 960, 7);
    doc->Take();
    // The last change at or before the tick is in force: at 500 that is the one at 0, and at 960
    // the one placed exactly there already counts.
    doc->SendChannelStates(500, false, false);
    EXPECT_EQ(CountWord(doc->Take(), Word(0, 0xC0, 5)), 1);
    EXPECT_EQ(Entry(0).program, 5);
    doc->SendChannelStates(960, false, false);
    EXPECT_EQ(CountWord(doc->Take(), Word(0, 0xC0, 7)), 1);
    // Before the first Program Change, the first one is in force.
    CMidiTrack& late = AddTrack(2);
    AddNote(late, 0);
    late.InsertProgramChange(0, 480, 33);
    Entry(late.m_awRoutes[0]).heldFlags = 0;  // primed from the first track, which holds it
    doc->SendChannelStates(0, false, false);
    EXPECT_EQ(Entry(late.m_awRoutes[0]).program, 33);

    // The player's resend at a tick is the same call.
    doc->SetCurTime(CMidDoc::kNoTime);
    doc->SendChannelSettings(100);
    EXPECT_EQ(Entry(0).program, 5);
}

TEST_F(ChannelTableTest, HeldValuesAndKeysPastTheTableAreLeftAlone) {
    CMidiTrack& track = AddTrack(1);
    AddNote(track, 0);
    AddNote(track, 1);
    track.InsertProgramChange(0, 0, 5);
    track.InsertProgramChange(1, 0, 9);
    track.m_awRoutes[1] = 600;
    Entry(0).program = 42;
    // Bit 0 marks the program as held, so the song's program 5 may not replace the 42, even with
    // force.
    Entry(0).heldFlags = 1;
    doc->Take();
    doc->SendChannelStates(0, true, false);
    const auto words = doc->Take();
    EXPECT_EQ(CountWord(words, Word(0, 0xC0, 5)), 0);
    EXPECT_EQ(Entry(0).program, 42);
    // The shared key above got four words. Here the program change is left out, and the All Notes
    // Off that goes before it is left out with it.
    EXPECT_EQ(words.size(), 2u);  // key 0's volume and pan; key 600 skipped

    Entry(0).scoreTranspose = 3;
    Entry(0).volume = 20;
    // The held program survives the reset while its hold is released; the volume returns to 100
    // and the score transposition to 0.
    doc->ResetChannelSettings(true);  // unlinked: the score bytes go too
    EXPECT_EQ(Entry(0).program, 42);
    EXPECT_EQ(Entry(0).heldFlags, 0);
    EXPECT_EQ(Entry(0).volume, 100);
    EXPECT_EQ(Entry(0).scoreTranspose, 0);
    EXPECT_EQ(doc->m_wSoloKey, CMidDoc::kAllChannels);
    const auto reset = doc->Take();
    // At least two words are required so that the first and the last are different ones: the reset
    // is enclosed by the same word on both sides.
    ASSERT_GE(reset.size(), 2u);
    EXPECT_EQ(reset.front(), 0x86000000u);
    EXPECT_EQ(reset.back(), 0x86000000u);
}

// Keys move off taken channels only for tracks of the song: a file's two
// drum tracks both stay on channel 10.
TEST_F(ChannelTableTest, AFilesTracksKeepTheirChannels) {
    const Bytes drums = {0x00, 0x99, 36, 0x60, 0x60, 0x89, 36, 0x40, 0x00, 0xFF, 0x2F, 0x00};
    const std::string path = (std::filesystem::temp_directory_path() / "two-drum-tracks.mid").string();
    const Bytes file = Join({Header(1, 2, 96), Track(drums), Track(drums)});
    // The stream is a temporary, so the file is written out and closed by the end of this
    // statement, before ReadFile opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    ASSERT_TRUE(doc->m_Song.ReadFile(path, nullptr));
    std::filesystem::remove(path);
    ASSERT_NE(doc->m_Song.GetTrack(1), nullptr);
    // Slots and channels count from 0 here, so channel 10 is index 9.
    EXPECT_EQ(doc->m_Song.GetTrack(0)->m_awRoutes[9], 9);
    EXPECT_EQ(doc->m_Song.GetTrack(1)->m_awRoutes[9], 9);
    // A note recorded afterwards into a new slot still moves.
    AddNote(*doc->m_Song.GetTrack(1), 4);
    EXPECT_EQ(doc->m_Song.GetTrack(1)->m_awRoutes[4], 4);
    AddNote(*doc->m_Song.GetTrack(0), 4);
    EXPECT_EQ(doc->m_Song.GetTrack(0)->m_awRoutes[4], 5);
}

TEST_F(ChannelTableTest, KeysOnPortsThePlayerDoesNotPlayMoveToTheLowestEnabledOne) {
    CMidiTrack& track = AddTrack(1);
    // A route holds the channel in its low four bits and the port in bits 4 to 10, so 0x003 is
    // channel 3 on port 0.
    track.m_awRoutes[0] = 0x003;
    track.m_awRoutes[1] = 0x01A;  // already on port 1
    track.m_awRoutes[2] = 255;
    track.m_awRoutes[3] = 0x3F5;  // port 31 (bits 4-10: 63)
    // Only bit 1 is set, which makes port 1 the lowest and only enabled port.
    doc->Transport().Player().m_dwOutputMask = 0x02;
    doc->RetargetAllTrackPorts();
    // The mask 0xF80F clears the port bits and keeps the rest, then 0x10 sets port 1: 0x003
    // becomes 0x013, and 0x3F5 becomes 0x015.
    EXPECT_EQ(track.m_awRoutes[0], (0x003 & 0xF80F) | 0x10);
    EXPECT_EQ(track.m_awRoutes[1], 0x01A);
    // 255 is left alone, although its bits would read as channel 15 on port 15, a port that is not
    // enabled.
    EXPECT_EQ(track.m_awRoutes[2], 255);
    EXPECT_EQ(track.m_awRoutes[3], (0x3F5 & 0xF80F) | 0x10);
    doc->RetargetTrackPorts(1, 4);
    // Without an enabled port there is none to move to, so the routes stay as they are.
    doc->Transport().Player().m_dwOutputMask = 0;
    track.m_awRoutes[0] = 0x005;
    doc->RetargetAllTrackPorts();
    EXPECT_EQ(track.m_awRoutes[0], 0x005);
}

// The dialogs as a test scripts them, keeping what they were opened with.
class ScriptedDeviceDialogs : public MidiDeviceDialogs {
public:
    bool Has() override { return true; }
    bool MidiDevices(std::uint32_t& inputMask, std::uint32_t& outputMask) override {
        // Recorded before the answer is looked at, so a cancelled dialog shows what it was opened
        // with too.
        openedWith = {inputMask, outputMask};
        // A cancelled dialog leaves both masks untouched, as the caller's values must survive it.
        if (!ok) return false;
        inputMask = newInputs;
        outputMask = newOutputs;
        return true;
    }
    bool InstrumentSettings(std::vector<CMidiOutDeviceSettings>& slots, int slot, int set) override {
        openedOn = {slot, set};
        // The check for an empty list guards the access to slot 0 below.
        if (!ok || slots.empty()) return false;
        slots[0].Entry(0).namingSystem = 1;
        return true;
    }
    bool ok = true;
    std::uint32_t newInputs = 0x3;
    std::uint32_t newOutputs = 0x2;
    std::pair<std::uint32_t, std::uint32_t> openedWith{};
    std::pair<int, int> openedOn{};
};

TEST_F(ChannelTableTest, MidiDevicesOkStoresBothMasksRetargetsAndTellsTheModule) {
    ScriptedDeviceDialogs dialogs;
    // Declared after the dialogs, so the hook is taken out before the object it points to is
    // destroyed.
    const ScopedHook<MidiDeviceDialogs> installed(MidiDeviceDialogSlot(), &dialogs);
    CMidiTrack& track = AddTrack(1);
    track.m_awRoutes[0] = 0x004;
    // Set to a real channel so that the return to -1 after OK can be seen.
    doc->m_nThruChannel = 3;

    dialogs.ok = false;
    EXPECT_FALSE(doc->OnMidiDevices());
    EXPECT_EQ(doc->Transport().Player().m_dwOutputMask, 1u);
    EXPECT_EQ(track.m_awRoutes[0], 0x004);

    dialogs.ok = true;
    doc->Take();
    // OK enables port 1 alone, mask 0x2, so the track's key on port 0 has to follow: 0x004 becomes
    // 0x014.
    EXPECT_TRUE(doc->OnMidiDevices());
    EXPECT_EQ(dialogs.openedWith.second, 1u);
    EXPECT_EQ(doc->Transport().Player().m_dwOutputMask, 0x2u);
    EXPECT_EQ(GetMidiDeviceTables().outputMask, 0x2);
    EXPECT_EQ(GetMidiDeviceTables().inputMask, 0x3);
    EXPECT_EQ(doc->m_nThruChannel, -1);
    EXPECT_EQ(track.m_awRoutes[0], 0x014);
    ASSERT_FALSE(doc->words.empty());
    // The module is told last, after the retargeting, and the new output mask travels as the
    // argument of that word.
    EXPECT_EQ(doc->words.back(), 0x99000000u);
    EXPECT_EQ(doc->arguments.back(), 0x2u);
    // The device tables are shared and outlive this document, so the masks are set to 1 again for
    // the tests that follow.
    MutableMidiDeviceTables().outputMask = 1;
    MutableMidiDeviceTables().inputMask = 1;
}

TEST_F(ChannelTableTest, InstrumentSettingsOkChangesTheNamesOfTheOutputSlots) {
    ScriptedDeviceDialogs dialogs;
    const ScopedHook<MidiDeviceDialogs> installed(MidiDeviceDialogSlot(), &dialogs);
    CMidiTrack& track = AddTrack(1);
    // Key 0x012 is channel 2 on port 1. That port and the instrument set of the key's entry, 0,
    // are what the dialog is expected to open on.
    track.m_awRoutes[2] = 0x012;
    Entry(0x12).instrumentSet = 0;
    // A copy of the shared settings, put back at the end because OK changes the naming system in
    // them.
    const std::vector<CMidiOutDeviceSettings> before = GetMidiDeviceTables().outputSettings;

    dialogs.ok = false;
    EXPECT_FALSE(doc->DoInstrumentSettings(nullptr, 1, 2));
    EXPECT_EQ(dialogs.openedOn, std::make_pair(1, 0));
    EXPECT_EQ(doc->GetNamingSystem(0, 0), 0);

    dialogs.ok = true;
    // There is no track 127, so no slot or set can be derived and the dialog opens on -1 for both;
    // OK still stores the changed settings.
    EXPECT_TRUE(doc->DoInstrumentSettings(nullptr, 127, -1));
    EXPECT_EQ(dialogs.openedOn, std::make_pair(-1, -1));
    EXPECT_EQ(doc->GetNamingSystem(0, 0), 1);
    std::string name;
    doc->GetInstrumentName(name, 64, 0, 0, 0);
    EXPECT_EQ(name, "Acou Piano 1");
    MutableMidiDeviceTables().outputSettings = before;
}

TEST_F(ChannelTableTest, ChannelsOfTheDrumMaskAreNamedByTheDrumSet) {
    EXPECT_EQ(doc->GetChannelNameSystem(9), kGeneralMidiDrumSet);
    EXPECT_EQ(doc->GetChannelNameSystem(0), kGeneralMidiSystem);
    // The low four bits decide: 0x19 is index 9 on port 1, a drum channel just as on port 0.
    EXPECT_EQ(doc->GetChannelNameSystem(0x19), kGeneralMidiDrumSet);  // port 1, channel 10
    EXPECT_EQ(doc->GetDrumSet(31, 5), kGeneralMidiDrumSet);            // outside the tables: slot 0, entry 0
    std::string name;
    // The result is the length of the name: Acoustic Bass Drum has 18 characters.
    EXPECT_EQ(doc->GetDrumName(name, 64, 35, 0, 0), 18);
    EXPECT_EQ(name, "Acoustic Bass Drum");

    // The sequencer's hooks answer from the same tables.
    CMidiTrack& track = AddTrack(1);
    AddNote(track, 9);
    EXPECT_EQ(track.GetNameTable(9), kGeneralMidiDrumSet);
    MidiCalls().GetDrumNameText(name, 64, track.GetNameTable(9), 35);
    EXPECT_EQ(name, "Acoustic Bass Drum");
    const MidiNamingSystem drums = MidiCalls().GetNamingSystem(kGeneralMidiDrumSet);
    // The names start at key 35, so 47 of them reach up to key 81.
    EXPECT_EQ(drums.drumFirstKey, 35);
    EXPECT_EQ(drums.drumNameCount, 47);
    // Programs count from 0, so 40 is the 41st General MIDI instrument.
    const CProgramChangeEvent violin(0, 40);
    violin.GetP2Text(name);
    EXPECT_EQ(name, "Violin");
}

}  // namespace
}  // namespace lyr::test
