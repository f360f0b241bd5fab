// The virtual drum kit over a timer module on a virtual clock with a
// recording output: its settings block and default pads, the keys that
// sound, repeat or do nothing while it is on, the device it plays to, a
// note released after its modifier, and pads recorded into the take of the
// current MIDI document on the view's channel 10.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <vector>

#include "midi/document/MidDoc.h"
#include "midi/document/MidiDeviceTables.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/document/MidiRecorder.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/views/controls/DrumKeyMap.h"
#include "midi/views/controls/DrumKitSettings.h"
#include "platform/midi/MidiOutput.h"
#include "platform/midi/TimerEntries.h"
#include "platform/ui/VirtualKeys.h"
#include "tests/midi/document/MidiTestTemplate.h"
#include "tests/midi/document/VirtualTimerModule.h"
#include "tests/midi/sequencer/SmfBytes.h"
#include "tests/midi/sequencer/items/FakeMidiView.h"
#include "tests/platform/ui/UiTestKinds.h"

namespace lyr::test {
namespace {

// A letter's virtual-key code is its upper-case character, so this is the C key without modifier
// bits.
constexpr std::uint16_t kC = 'C';

// The block holds one 16-bit key code per note, low byte first: note 38 is read from bytes 76 and
// 77. An entry of 0 means that the note has no key.
std::uint16_t Entry(std::span<const std::uint8_t> block, int note) {
    return static_cast<std::uint16_t>(block[note * 2u] | block[note * 2u + 1] << 8);
}

TEST(DrumKeyMapSettingsTest, AnUnsetOrMisSizedBlockGivesTheSixteenDefaultPads) {
    std::array<std::uint8_t, kDrumKitBlockSize> block{};
    // An entry of 0xFFFF for note 0 marks a block that was never set; the other zeros alone would
    // read as a kit without pads.
    block[0] = block[1] = 0xFF;
    CDrumKeyMap kit;
    kit.LoadFromSettings(block);
    EXPECT_EQ(kit.Size(), 16u);
    EXPECT_EQ(kit.NoteOf(kC), 38);
    EXPECT_EQ(kit.NoteOf(VK_OEM_COMMA), 46);
    EXPECT_EQ(kit.NoteOf(CDrumKeyMap::KeyCode('C', true, false)), -1) << "Shift+c is another key";

    // What start-up writes into a block never set.
    ResetVirtualDrumKitDefaults(block);
    EXPECT_EQ(Entry(block, 38), kC);
    EXPECT_EQ(Entry(block, 36), 'X');
    // The reset also removes the 0xFFFF mark from note 0, so the next load reads the block's own
    // entries.
    EXPECT_EQ(Entry(block, 0), 0);

    // A stored value of another size than the block's.
    const std::vector<std::uint8_t> shorter(100, 0x41);
    // The kit is emptied first, so the sixteen pads found below must come from this load and not
    // from the earlier one.
    kit.LoadFromList({});
    kit.LoadFromSettings(shorter);
    EXPECT_EQ(kit.Size(), 16u);
    EXPECT_EQ(kit.NoteOf(kC), 38);
}

TEST(DrumKeyMapSettingsTest, TheBlockAndTheListCarryTheKeysAndAKeyOfTwoNotesKeepsTheHigher) {
    std::array<std::uint8_t, kDrumKitBlockSize> block{};
    const std::uint16_t shiftCtrlQ = CDrumKeyMap::KeyCode('Q', true, true);
    // Notes 40 and 50 both claim the A key. A key sounds one note, so the three entries give two
    // pads, and the higher note, 50, wins.
    block[40 * 2] = 'A';
    block[50 * 2] = 'A';
    block[60 * 2] = static_cast<std::uint8_t>(shiftCtrlQ);
    block[60 * 2 + 1] = static_cast<std::uint8_t>(shiftCtrlQ >> 8);
    CDrumKeyMap kit;
    kit.LoadFromSettings(block);
    EXPECT_EQ(kit.Size(), 2u);
    EXPECT_EQ(kit.NoteOf('A'), 50);
    EXPECT_EQ(kit.NoteOf(shiftCtrlQ), 60);
    // The low byte 0x51 is Q; the two top bits, 0x8000 and 0x4000, carry the two modifiers. The
    // code therefore fills 16 bits and needs both bytes of its block entry.
    EXPECT_EQ(shiftCtrlQ, 0xC051);

    // A list word has the note in its upper half and the key code in its lower half. The
    // comparison also fixes the order, with note 60 ahead of note 50.
    EXPECT_EQ(kit.FillList(), (std::vector<std::uint32_t>{60u << 16 | shiftCtrlQ, 50u << 16 | 'A'}));
    kit.LoadFromList({70u << 16 | 'Z', 35u << 16 | 'X'});
    std::array<std::uint8_t, kDrumKitBlockSize> saved;
    // The filler makes a skipped entry visible: it would read 0xEEEE, where an unassigned note
    // must read 0. Note 60 also shows that loading a list replaces the former pads.
    saved.fill(0xEE);
    kit.SaveToSettings(saved);
    EXPECT_EQ(Entry(saved, 70), 'Z');
    EXPECT_EQ(Entry(saved, 35), 'X');
    EXPECT_EQ(Entry(saved, 60), 0) << "the whole block is written";
}

// Every document's kit is a CDrumKeyMap, as in the program.
class DrumKitSeams : public MidiDocumentSeams {
public:
    std::unique_ptr<DocumentDrumKit> CreateDrumKit() override { return std::make_unique<CDrumKeyMap>(); }
};

// A song of 96 ticks a quarter at 120 a minute (192 ticks a second):
// track 1 empty but for its End of Track; the timer module plays to one
// recording output, the only enabled output device.
class DrumKeyMapTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The device tables are global, so they are copied before anything here can change them
        // and put back in TearDown.
        saved = GetMidiDeviceTables();
        CDocTemplate* midi = AddMidiTestTemplate(*m_pApp, m_log);
        timer.module.SetOutputs({synth, portB});
        InstallTimerModule(&timer.module);
        // Without a count-in, recording starts at the song position itself, so the ticks the tests
        // run to are the ticks found in the take. TearDown sets the value back to 2.
        CMidiPlayer::s_leadInMeasures = 0;
        const Bytes bytes = Join({Header(1, 2, 96), ConductorTrack(), Track({0x60, 0xFF, 0x2F, 0x00})});
        std::ofstream(PathOf("song.mid"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        doc = dynamic_cast<CMidDoc*>(midi->OpenDocumentFile(PathOf("song.mid")));
        ASSERT_NE(doc, nullptr);
        doc->MakeCurrent();
        // After the document read the profile's devices.
        MidiDeviceTables& tables = MutableMidiDeviceTables();
        tables.outputs = {"Synth", "Port B"};
        // Bit 1 enables device 1, Port B. The names are in the order of the module's outputs, so
        // sound is expected on portB, while synth has to stay silent.
        tables.outputMask = 0b10;
        tables.inputs = {"Keys"};
        tables.inputMask = 1;
        recorder = dynamic_cast<CMidiRecorder*>(&doc->Transport().Recorder());
        ASSERT_NE(recorder, nullptr);
        recorder->m_activeView = [this] { return &view; };
        view.m_track = 1;
        view.m_channelSlot = 1;
    }
    void TearDown() override {
        // TearDown also runs when an assertion in SetUp fails, and doc may then still be null.
        // Playback is stopped while the timer module is installed; the module is removed after the
        // base fixture has closed down.
        if (doc) doc->Transport().StopRecorderAndPlayer();
        UiFixture::TearDown();
        InstallTimerModule(nullptr);
        CMidiPlayer::s_leadInMeasures = 2;
        MutableMidiDeviceTables() = saved;
    }
    static KeyMsg Key(UINT message, UINT key, bool shift = false, bool repeat = false) {
        KeyMsg msg;
        msg.message = message;
        msg.nChar = key;
        msg.bShift = shift;
        msg.bRepeat = repeat;
        return msg;
    }
    std::vector<std::uint32_t> Words(const RecordingOutput& output) const { return SentWords(output); }
    // The clock counts microseconds: tick 96 is 96 * 1e6 / 192 = 500000. Rounding up matters for
    // ticks that don't divide evenly: tick 1 falls at 5208.3, and stopping at 5208 would be just
    // short of it.
    void RunToTick(std::int32_t tick) {
        timer.module.RunUntil(timer.clock, static_cast<std::int64_t>(std::ceil(tick * 1e6 / 192)));
    }

    DrumKitSeams seams;
    // Declared after the seams it points to, so it is destroyed before them. As a member it is in
    // place before SetUp opens the document, whose kit comes from these seams.
    ScopedMidiDocumentSeams installSeams{&seams};
    MidiDeviceTables saved;
    VirtualTimerModule timer;
    std::shared_ptr<RecordingOutput> synth = std::make_shared<RecordingOutput>();
    std::shared_ptr<RecordingOutput> portB = std::make_shared<RecordingOutput>();
    ScopedHook<MidiRecorderFactory> recorders{MidiRecorderSlot(), &MakeDocumentRecorder};
    FakeMidiView view;
    CMidDoc* doc = nullptr;
    CMidiRecorder* recorder = nullptr;
};

// A short MIDI message packed low byte first: status, pitch, velocity. 0x99 is note-on with the
// channel counted from 0, so 9 is channel 10; the whole word is 0x552699.
constexpr std::uint32_t kPadOn = 0x99u | 38u << 8 | 85u << 16;  // channel 10, velocity 85
constexpr std::uint32_t kPadOff = 0x89u | 38u << 8;

TEST_F(DrumKeyMapTest, AKeySoundsItsPadOnceAndEveryKeyIsTakenWhileTheKitIsOn) {
    CDrumKeyMap kit;
    kit.SetDefaults();
    EXPECT_FALSE(kit.HandleKeyMessage(Key(WM_CHAR, 'c')));
    kit.KeyDown('C', false, false, false);
    EXPECT_TRUE(Words(*portB).empty()) << "off: nothing sounds";

    kit.Activate(false);
    EXPECT_EQ(kit.OutputDevices(), 0b10u) << "the lowest enabled output device";
    EXPECT_TRUE(kit.HandleKeyMessage(Key(WM_KEYDOWN, 'C')));
    EXPECT_TRUE(kit.HandleKeyMessage(Key(WM_KEYDOWN, 'C', false, true)));   // auto-repeat
    // A key-up flagged as a repeat belongs to auto-repeat and must not end the note. The pad stops
    // at the unflagged key-up further down.
    EXPECT_TRUE(kit.HandleKeyMessage(Key(WM_KEYUP, 'C', false, true)));     // its release
    EXPECT_TRUE(kit.HandleKeyMessage(Key(WM_KEYDOWN, 'C', true)));          // Shift+c while c is down
    EXPECT_TRUE(kit.HandleKeyMessage(Key(WM_KEYDOWN, VK_SPACE)));           // taken, no pad
    EXPECT_TRUE(kit.HandleKeyMessage(Key(WM_KEYUP, VK_SPACE)));
    // Six messages were taken but a single note-on was sent: a held key doesn't sound again, and a
    // key without a pad is swallowed in silence.
    EXPECT_EQ(Words(*portB), std::vector<std::uint32_t>{kPadOn});
    EXPECT_TRUE(kit.HandleKeyMessage(Key(WM_KEYUP, 'C')));
    EXPECT_EQ(Words(*portB), (std::vector<std::uint32_t>{kPadOn, kPadOff}));
    EXPECT_TRUE(Words(*synth).empty());

    // Shift+c alone: another key, not assigned.
    portB->Clear();
    kit.HandleKeyMessage(Key(WM_KEYDOWN, 'C', true));
    kit.HandleKeyMessage(Key(WM_KEYUP, 'C', true));
    EXPECT_TRUE(Words(*portB).empty());
}

TEST_F(DrumKeyMapTest, ANoteStartedWithShiftStopsWhenItsKeyIsReleasedAfterShift) {
    CDrumKeyMap kit;
    // Shift+C and plain C have different pads, so a wrong lookup on release would show up as note
    // 40.
    kit.LoadFromList({38u << 16 | CDrumKeyMap::KeyCode('C', true, false), 40u << 16 | 'C'});
    kit.Activate(false);
    kit.HandleKeyMessage(Key(WM_KEYDOWN, VK_SHIFT, true));
    kit.HandleKeyMessage(Key(WM_KEYDOWN, 'C', true));
    kit.HandleKeyMessage(Key(WM_KEYUP, VK_SHIFT, false));
    // This release arrives without Shift and by its own code would mean note 40. The note to stop
    // has to be the one the key started, 38, or that one would hang.
    kit.HandleKeyMessage(Key(WM_KEYUP, 'C', false));
    EXPECT_EQ(Words(*portB), (std::vector<std::uint32_t>{kPadOn, kPadOff})) << "no note 40 either way";

    // Switched off while a pad is held: the pad stops with it.
    portB->Clear();
    kit.HandleKeyMessage(Key(WM_KEYDOWN, 'C', false));
    kit.Deactivate();
    kit.HandleKeyMessage(Key(WM_KEYUP, 'C', false));
    // Exactly two words: Deactivate sends the note-off for the held pad, and the key-up after it
    // adds no second one.
    EXPECT_EQ(Words(*portB), (std::vector<std::uint32_t>{0x99u | 40u << 8 | 85u << 16, 0x89u | 40u << 8}));
}

TEST_F(DrumKeyMapTest, WithoutAnEnabledOutputTheKitPlaysToNoDevice) {
    MutableMidiDeviceTables().outputMask = 0;
    CDrumKeyMap kit;
    kit.SetDefaults();
    kit.Activate(false);
    // Activation succeeds with an empty device mask. Keys are then handled as usual and nothing is
    // sent, not even to device 0.
    EXPECT_EQ(kit.OutputDevices(), 0u);
    kit.KeyDown('C', false, false, false);
    kit.KeyUp('C');
    EXPECT_TRUE(Words(*portB).empty());
    EXPECT_TRUE(Words(*synth).empty());
}

TEST_F(DrumKeyMapTest, PadsPlayedWhileRecordingGoIntoTheTakeOnChannelTen) {
    // The document's own kit, switched on in record mode as the Virtual
    // Drum Kit command does.
    DocumentDrumKit* kit = doc->DrumKit();
    ASSERT_NE(kit, nullptr);
    doc->m_nCurTime = 0;
    kit->Activate(true);
    doc->Transport().OnRecord();
    ASSERT_TRUE(MidiDocumentCalls().IsDrumKeyMapActive(*doc));
    // The view's slot was 1 in SetUp; with the kit on in record mode it has moved to the drum
    // channel. The take's notes get their channel from it.
    EXPECT_EQ(view.m_channelSlot, 10);
    doc->Transport().StartPlayOrRecord();
    ASSERT_TRUE(recorder->IsRecording());

    RunToTick(96);
    EXPECT_TRUE(MidiDocumentCalls().HandleDrumKeyMessage(*doc, Key(WM_KEYDOWN, 'C')));
    RunToTick(144);
    EXPECT_TRUE(MidiDocumentCalls().HandleDrumKeyMessage(*doc, Key(WM_KEYUP, 'C')));
    timer.poster.Deliver();
    const std::vector<std::uint32_t> played = Words(*portB);
    // Other messages may reach the output during recording, so only the pad's note-on is counted
    // instead of expecting no output.
    EXPECT_EQ(std::ranges::count(played, kPadOn), 0) << "recorded, not played as a pad";
    doc->Transport().OnRealtimeStop();
    EXPECT_FALSE(kit->IsActive()) << "leaving record mode switches the kit off";

    CMidiTrack& track = *doc->m_Song.GetTrack(1);
    const CMidiEvent* first = track.EventAt(track.m_objects.Head());
    ASSERT_NE(first, nullptr);
    const CNoteEvent* note = first->AsNoteEvent();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->m_byPitch, 38);
    EXPECT_EQ(note->m_byVelocity, 85);
    // The slot counts channels from 1 and the event from 0, so slot 10 is stored as 9.
    EXPECT_EQ(note->m_byChannel, 9) << "the view's channel 10";
    EXPECT_EQ(first->GetAbsTime(), 96);
    ASSERT_NE(first->GetNoteOff(), nullptr);
    // The key was held from tick 96 to tick 144, so the note-off lies 48 ticks, half a quarter,
    // after its note.
    EXPECT_EQ(first->GetNoteOff()->GetAbsTime(), 144);
}

}  // namespace
}  // namespace lyr::test
