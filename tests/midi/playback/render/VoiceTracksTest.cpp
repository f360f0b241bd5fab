// The voice tracks of a score: each voice of a staff sounds through a slot of
// its part's track, routed to the voice's port and channel with its program,
// and a voice with stems but no pair is handed a free one (never the drum
// channel) that its entry keeps.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "midi/playback/render/OutputSlots.h"
#include "midi/playback/render/VoiceTracks.h"
#include "midi/sequencer/MidiChannelEvent.h"
#include "store/parts/OutputChannels.h"
#include "store/parts/PartNames.h"
#include "store/parts/VoiceDefaults.h"
#include "store/parts/VoiceLayout.h"
#include "store/parts/VoiceSetters.h"
#include "tests/midi/playback/render/MeasureFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

class VoiceTracksTest : public MeasureFixture {
protected:
    void SetUp() override {
        m_savedOutDevs = GetOutDevs();
        SetOutDevs(1);  // one output port: the allocator walks port 0's channels
        MeasureFixture::SetUp();
    }
    void TearDown() override {
        MeasureFixture::TearDown();
        SetOutDevs(m_savedOutDevs);
    }

    ScoreMidiContext Ctx() const { return {header, data}; }

    // The row's voice entry of a part as (port, channel).
    std::pair<int, int> Pair(int part, int voice) const {
        auto entry = EmfVoiceMidiEntry(data, kEditRow, part, voice);
        return {entry[voiceentry::kPort], entry[voiceentry::kChannel]};
    }
    void SetPair(int part, int voice, int port, int channel) const {
        auto entry = EmfVoiceMidiEntry(data, kEditRow, part, voice);
        entry[voiceentry::kPort] = static_cast<std::uint8_t>(port);
        entry[voiceentry::kChannel] = static_cast<std::uint8_t>(channel);
    }
    // Marks stems of a voice on row 0's staff, as note input counts them.
    void GiveStems(int voice) const {
        fld::SetU16(EmfCurrentStaffBlock(data, kEditRow), staff::kVoiceCounters + 2 * static_cast<std::size_t>(voice), 1);
    }
    bool HasStems(int voice) const {
        return fld::U16(EmfCurrentStaffBlock(data, kEditRow), staff::kVoiceCounters + 2 * static_cast<std::size_t>(voice)) != 0;
    }
    // Counts a pair as used by some other voice of the score.
    void Occupy(int port, int channel) const {
        data.Bytes()[data::kMidiState + midistate::kUseCounts + static_cast<std::size_t>(port * 16 + channel)] = 1;
    }
    // Appends an instrument with its program to the score's table.
    void AddInstrument(std::string_view name, int program) const {
        auto table = EmfInstrumentTable(data);
        const int index = fld::I16(table, instrument::kCount);
        auto entry = table.subspan(instrument::Entry(index), instrument::kEntrySize);
        StoreFixedText(entry.subspan(instrument::kName, instrument::kNameSize), name);
        fld::SetU16(entry, instrument::kProgram, static_cast<std::uint16_t>(program));
        fld::SetI16(table, instrument::kCount, static_cast<std::int16_t>(index + 1));
    }
    // The instrument of every voice of a staff, in the system's staff table
    // and the score part's, as the structure dialogs keep them.
    void SetStaffInstrument(int staffIndex, int index) const {
        CursorRow row(data, kEditRow);
        for (auto table : {row.LevelBytes(kLevelSystem).subspan(system::kStaffTable),
                           row.LevelBytes(kLevelPart).subspan(part::kStaffTable)}) {
            for (int v = 0; v < kVoicesPerPart; ++v) {
                table[stafftable::Entry(staffIndex) + stafftable::kInstruments + static_cast<std::size_t>(v)] =
                    static_cast<std::uint8_t>(index);
            }
        }
    }

    // The slot of a (voice, instrument) pair in a part's track.
    std::uint8_t Slot(int part, int voice, int instrumentIndex) const {
        return Track(part)->AddVoiceKey(static_cast<std::uint8_t>(voice), static_cast<std::uint8_t>(instrumentIndex),
                                        link->Linked().ColorMode());
    }
    std::string TrackName(int part) const {
        std::string name;
        Track(part)->FormatTrackName(name, 64, CMidiTrack::kLabelName);
        return name;
    }
    // The program and a controller at tick 0 of a slot; -1 when none.
    int ProgramAtStart(int part, std::uint8_t slot) const {
        MidiNode pos = Track(part)->m_objects.Head();
        while (CMidiEvent* event = Track(part)->StepEvent(pos, true)) {
            const CProgramChangeEvent* change = AsProgramChangeEvent(event);
            if (change && event->GetAbsTime() == 0 && change->GetChannel() == slot) return change->Program();
        }
        return -1;
    }
    int ControllerAtStart(int part, std::uint8_t slot, std::uint8_t controller) const {
        MidiNode pos = Track(part)->m_objects.Head();
        while (CMidiEvent* event = Track(part)->StepEvent(pos, true)) {
            const CControlChangeEvent* change = AsControlChangeEvent(event);
            if (change && event->GetAbsTime() == 0 && change->GetChannel() == slot && change->Controller() == controller)
                return change->Value();
        }
        return -1;
    }

private:
    std::uint8_t m_savedOutDevs = 1;
};

TEST_F(VoiceTracksTest, VoicesWithStemsAndNoPairTakeFreePairsNeverTheDrumChannel) {
    BuildStaves(1);
    Note(20, 130);
    ASSERT_TRUE(HasStems(0)) << "note input counts the stem in voice 0";
    AddInstrument("Oboe", 68);
    SetStaffInstrument(0, 0);
    for (int channel = 0; channel <= 8; ++channel) Occupy(0, channel);  // the next free pair would be channel 9

    struct Case {
        const char* name;
        int voice;
        bool stems;
        std::pair<int, int> before;
        std::pair<int, int> after;
    };
    const Case cases[] = {
        {"stems, no pair: the drum channel is passed over", 0, true, {255, 255}, {0, 10}},
        {"its own pair is kept", 1, true, {0, 12}, {0, 12}},
        {"no stems, no pair: the entry stays", 2, false, {255, 255}, {255, 255}},
        {"a port without a channel takes the next pair", 3, true, {0, 255}, {0, 11}},
    };
    for (const Case& c : cases) {
        SetPair(0, c.voice, c.before.first, c.before.second);
        if (c.stems) GiveStems(c.voice);
        // Voices that play alike share one slot of the track: these differ.
        ASSERT_EQ(EmfSetVoiceMidiKey(data, kEditRow, 0, c.voice, 40 + c.voice), 1);
    }
    ASSERT_EQ(ScoreMidi_SetupStaffVoices(Ctx(), kEditRow, false), 1);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Pair(0, c.voice), c.after);
        if (c.after.second == 255) continue;
        // The voice's slot plays on its pair with the instrument's program.
        const std::uint8_t slot = Slot(0, c.voice, 0);
        EXPECT_EQ(Track(0)->m_awRoutes[slot], c.after.first << 4 | c.after.second);
        EXPECT_EQ(ProgramAtStart(0, slot), 40 + c.voice);
        EXPECT_EQ(link->Linked().ChannelEntry(c.after.first << 4 | c.after.second)->program, 40 + c.voice);
    }
}

TEST_F(VoiceTracksTest, EveryStaffNamesItsPartsTrackAndPlaysItsInstrument) {
    BuildStaves(2);
    ASSERT_EQ(EmfSetPartName(data, kEditRow, 0, "Flute", "Fl."), 1);
    ASSERT_EQ(EmfSetPartName(data, kEditRow, 1, "Cello", "Vc."), 1);
    AddInstrument("Flute", 73);
    AddInstrument("Cello", 42);
    SetStaffInstrument(0, 0);
    SetStaffInstrument(1, 1);
    for (int s = 1; s >= 0; --s) {
        ASSERT_TRUE(On(0, 0, s));
        Note(20, 130);
    }
    ASSERT_TRUE(On(0, 0, 1));
    Note(40, 132);
    const int at = EmfCurRecordOffset(data, kEditRow);

    ASSERT_EQ(ScoreMidi_SetupTracks(Ctx(), kEditRow, true), 1);

    EXPECT_EQ(TrackName(0), "Flute");
    EXPECT_EQ(TrackName(1), "Cello");
    const struct {
        int part;
        int program;
    } expected[] = {{0, 73}, {1, 42}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.part);
        const std::pair<int, int> pair = Pair(e.part, 0);
        ASSERT_NE(pair.second, 255);
        EXPECT_NE(pair.second, kDrumChannel);
        const std::uint8_t slot = Slot(e.part, 0, e.part);
        EXPECT_EQ(Track(e.part)->m_awRoutes[slot], pair.first << 4 | pair.second);
        EXPECT_EQ(ProgramAtStart(e.part, slot), e.program);
        EXPECT_EQ(ControllerAtStart(e.part, slot, 7), voiceentry::kDefaultVolume) << "the volume goes in too";
    }
    EXPECT_NE(Pair(0, 0), Pair(1, 0)) << "each part's voice plays on a pair of its own";
    EXPECT_EQ(Pair(0, 1), (std::pair<int, int>{255, 255})) << "a voice without stems gets no pair";

    // The row is back on the staff and record it stood on.
    EXPECT_EQ(EmfCurStaff(data, kEditRow), 1);
    EXPECT_EQ(EmfCurRecordOffset(data, kEditRow), at);
}

TEST_F(VoiceTracksTest, WithoutInstrumentsOnlyTheNamesAreSetAndAVoiceNeedsAStaff) {
    BuildStaves(1);
    ASSERT_EQ(EmfSetPartName(data, kEditRow, 0, "French horn", "Hn."), 1);
    Note(20, 130);

    ASSERT_EQ(ScoreMidi_SetupTracks(Ctx(), kEditRow, false), 1);
    EXPECT_EQ(TrackName(0), "French horn");
    EXPECT_EQ(Pair(0, 0), (std::pair<int, int>{255, 255}));

    EmfReleaseStaff(data, kEditRow);
    EXPECT_EQ(ScoreMidi_SetupStaffVoices(Ctx(), kEditRow, false), 0);
}

}  // namespace
}  // namespace lyr::test
