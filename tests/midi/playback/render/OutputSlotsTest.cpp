// A part's output slots and their instruments: the slot of a voice and
// instrument, the track's name, and what setting an instrument puts into
// the track and the channel table and sends at once: program, volume, pan,
// transposition, mute and solo, and the console rows it refreshes.

#include <gtest/gtest.h>

#include <string>

#include "midi/document/MidiDocumentSeams.h"
#include "midi/playback/render/OutputSlots.h"
#include "midi/playback/render/ScoreNotes.h"
#include "midi/sequencer/MidiChannelEvent.h"
#include "tests/midi/playback/render/ChannelEventsFixture.h"

namespace lyr::test {
namespace {

class ConsoleRows : public MidiDocumentSeams {
public:
    void ConsoleUpdateRows(int key, int first, int last) override { rows.push_back({key, first, last}); }
    std::vector<std::array<int, 3>> rows;
};

class OutputSlotsTest : public ChannelEventsTest {
protected:
    // The value of the track's controller at tick 0 on the slot; -1 when none.
    int ControllerAtStart(std::uint8_t controller, std::uint8_t slot = 0) const {
        MidiNode pos = Track().m_objects.Head();
        while (CMidiEvent* event = Track().StepEvent(pos, true)) {
            const CControlChangeEvent* change = AsControlChangeEvent(event);
            if (change && event->GetAbsTime() == 0 && change->Controller() == controller && change->GetChannel() == slot)
                return change->Value();
        }
        return -1;
    }
    int ProgramAtStart() const {
        MidiNode pos = Track().m_objects.Head();
        while (CMidiEvent* event = Track().StepEvent(pos, true)) {
            if (const CProgramChangeEvent* change = AsProgramChangeEvent(event)) return change->Program();
        }
        return -1;
    }
    MidiChannelEntry& Entry(int key) const { return *Linked().ChannelEntry(key); }

    ConsoleRows console;
    ScopedMidiDocumentSeams seams{&console};
};

constexpr std::uint32_t Cc(int channel, int controller, int value) {
    return 0xB0u | static_cast<std::uint32_t>(channel) | static_cast<std::uint32_t>(controller) << 8 |
           static_cast<std::uint32_t>(value) << 16;
}
constexpr std::uint32_t Program(int channel, int program) {
    return 0xC0u | static_cast<std::uint32_t>(channel) | static_cast<std::uint32_t>(program) << 8;
}

TEST_F(OutputSlotsTest, AnInstrumentsPanTranspositionVolumeAndMuteGoToTrackTableAndTimer) {
    struct Case {
        const char* name;
        int pan;
        int transposition;
        bool mute;
        bool sendVolume;
        int storedPan;
        std::vector<std::uint32_t> played;  // on the case's channel c, after its program
    };
    // Each case on a channel of its own (1 to 7), program 5, volume 90.
    const Case cases[] = {
        {"pan hard left", -64, 0, false, false, 0, {Cc(1, 10, 0)}},
        {"pan hard right", 63, 0, false, false, 127, {Cc(2, 10, 127)}},
        {"pan centre: the table has it already", 0, 0, false, false, 64, {}},
        {"pan beyond the left", -100, 0, false, false, 0, {Cc(4, 10, 0)}},
        // The channel's sounding note ends before its keys move.
        {"transposed down three halftones", 0, -3, false, false, 64, {0x85u | 60u << 8}},
        {"muted: notes off, then the muted flag", 0, 0, true, false, 64, {Cc(6, 123, 0), 0x86u | 60u << 8}},
        {"with its volume", 0, 0, false, true, 64, {Cc(7, 7, 90)}},
    };
    int channel = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++channel;
        timer.module.StartNote(static_cast<std::uint8_t>(channel), 60, 90, 1);  // sounding before
        Played();
        ScoreInstrument setup;
        setup.name = "Flute";
        setup.program = 5;
        setup.channel = static_cast<std::uint8_t>(channel);
        setup.pan = c.pan;
        setup.transposition = c.transposition;
        setup.mute = c.mute;
        setup.volume = 90;
        setup.sendVolume = c.sendVolume;
        ASSERT_EQ(ScoreMidi_SetInstrument(header, data, 0, 0, setup), 1);

        std::vector<std::uint32_t> expected{Program(channel, 5)};
        expected.insert(expected.end(), c.played.begin(), c.played.end());
        EXPECT_EQ(Played(), expected);
        EXPECT_EQ(Track().m_awRoutes[0], channel);
        EXPECT_EQ(Entry(channel).program, 5);
        EXPECT_EQ(Entry(channel).pan, c.storedPan);
        EXPECT_EQ(Entry(channel).scoreTranspose, c.transposition);
        EXPECT_EQ(timer.module.Transposition(channel), c.transposition);  // the 0x82 word's low byte, signed
        EXPECT_EQ(timer.module.IsMuted(channel), c.mute);
        EXPECT_EQ(Entry(channel).heldFlags & 0x80, c.mute ? 0x80 : 0);
        EXPECT_EQ(ControllerAtStart(10), c.storedPan);
        EXPECT_EQ(ControllerAtStart(7), c.sendVolume ? 90 : -1);
        EXPECT_EQ(ProgramAtStart(), 5);
        timer.module.StopNote(static_cast<std::uint8_t>(channel), 60, 0);
    }

    // The same settings again send nothing but the transposition; unmuting
    // sends the notes off and the flags again.
    Played();
    ScoreInstrument again;
    again.program = 5;
    again.channel = 6;
    ASSERT_EQ(ScoreMidi_SetInstrument(header, data, 0, 0, again), 1);
    EXPECT_EQ(Played(), std::vector<std::uint32_t>{Cc(6, 123, 0)});
    EXPECT_FALSE(timer.module.IsMuted(6));
}

TEST_F(OutputSlotsTest, SoloingAChannelMutesTheOthersUntilItsSoloEnds) {
    ScoreInstrument setup;
    setup.channel = 3;
    setup.solo = true;
    ASSERT_EQ(ScoreMidi_SetInstrument(header, data, 0, 0, setup), 1);
    EXPECT_EQ(Doc().m_wSoloKey, 3);
    EXPECT_FALSE(timer.module.IsMuted(3));
    EXPECT_TRUE(timer.module.IsMuted(4));

    // Another channel without solo leaves the solo alone.
    ScoreInstrument other;
    other.channel = 4;
    ASSERT_EQ(ScoreMidi_SetInstrument(header, data, 0, 1, other), 1);
    EXPECT_EQ(Doc().m_wSoloKey, 3);

    setup.solo = false;
    ASSERT_EQ(ScoreMidi_SetInstrument(header, data, 0, 0, setup), 1);
    EXPECT_EQ(Doc().m_wSoloKey, CMidDoc::kAllChannels);
    EXPECT_FALSE(timer.module.IsMuted(4));
}

TEST_F(OutputSlotsTest, TheConsoleRowsOfTheNewAndTheOldChannelAreRefreshed) {
    console.rows.clear();
    ScoreInstrument setup;
    setup.channel = 3;
    ASSERT_EQ(ScoreMidi_SetInstrument(header, data, 0, 0, setup), 1);
    EXPECT_TRUE(console.rows.empty());  // without the console update
    setup.updateConsole = true;
    ASSERT_EQ(ScoreMidi_SetInstrument(header, data, 0, 0, setup), 1);
    EXPECT_EQ(console.rows, (std::vector<std::array<int, 3>>{{3, 2, 14}}));
    console.rows.clear();
    setup.channel = 5;
    setup.port = 1;
    ASSERT_EQ(ScoreMidi_SetInstrument(header, data, 0, 0, setup), 1);
    EXPECT_EQ(console.rows, (std::vector<std::array<int, 3>>{{0x15, 2, 14}, {3, 2, 14}}));
}

// Two staves of one instrument often share a channel: the score's choice
// holds when their notes come, though another track plays on it.
TEST_F(OutputSlotsTest, PartsTheScorePutsOnOneChannelKeepIt) {
    ScoreInstrument setup;
    setup.channel = 4;
    setup.program = 12;
    ASSERT_EQ(ScoreMidi_SetInstrument(header, data, 0, 0, setup), 1);
    ASSERT_EQ(ScoreMidi_SetInstrument(header, data, 0, 1, setup), 1);
    ScoreNote note;
    note.duration = 96;
    ASSERT_EQ(ScoreMidi_AddNote(header, data, 0, 0, 0, 0, note), 1);
    ASSERT_EQ(ScoreMidi_AddNote(header, data, 0, 1, 0, 0, note), 1);
    EXPECT_EQ(Track(0).m_awRoutes[0], 4);
    EXPECT_EQ(Track(1).m_awRoutes[0], 4);
}

TEST_F(OutputSlotsTest, SlotsNamesAndWhatIsRefused) {
    // The track of part 1 is made on the way.
    EXPECT_EQ(ScoreMidi_AddTrackChannel(header, data, 0, 1, 0, 0), 0);
    ASSERT_NE(PartTrackOf(Linked(), 0, 1), nullptr);
    ASSERT_EQ(ScoreMidi_SetTrackName(header, data, 0, 1, "Cor anglais", false), 1);
    std::string name;
    PartTrackOf(Linked(), 0, 1)->FormatTrackName(name, 64, CMidiTrack::kLabelName);
    EXPECT_EQ(name, "Cor anglais");

    ScoreInstrument outside;
    outside.port = 32;
    EXPECT_EQ(ScoreMidi_SetInstrument(header, data, 0, 0, outside), 0);
    outside.port = 0;
    outside.channel = 16;
    EXPECT_EQ(ScoreMidi_SetInstrument(header, data, 0, 0, outside), 0);
    EXPECT_EQ(ProgramAtStart(), -1);
    EXPECT_TRUE(Played().empty());
    MidiLink_SetLock(true);
    EXPECT_EQ(ScoreMidi_SetInstrument(header, data, 0, 0, ScoreInstrument{}), 0);
    EXPECT_EQ(ScoreMidi_AddTrackChannel(header, data, 0, 0, 0, 0), 0);
    MidiLink_SetLock(false);
    EXPECT_EQ(Linked().BusyCount(), 0);
}

}  // namespace
}  // namespace lyr::test
