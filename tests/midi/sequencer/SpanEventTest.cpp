// Route changes, hairpins and velocity ramps: route normalisation and
// switching, the grading of a voice's notes in both directions, resets,
// repeated application, what goes back to the score, and that none of them
// reaches a Standard MIDI File.

#include <gtest/gtest.h>

#include <array>
#include <type_traits>
#include <vector>

#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSpanEvents.h"
#include "midi/sequencer/ScoreAnchor.h"
#include "tests/midi/sequencer/SongFileFixture.h"

namespace lyr::test {
namespace {

// Checks how route changes, hairpins and velocity ramps act on a track built in memory. The
// fixture puts three notes into track 1 of the base fixture's song and keeps pointers to the live
// events, so a test can place a span beside a chosen note, call ApplySpan and read the velocities
// back. A span's place in the event list matters as well as its tick, which is why the helpers
// take a node. Effects outside the track are read from the hooks: console rows for routes,
// key:velocity texts for the score.
constexpr std::uint8_t kUnset = 0xFF;
constexpr std::uint8_t kVoice = 1;
constexpr std::uint8_t kRendered = 80;  // the notes' release velocity

// The base class is built first, so the song and its installed hooks exist when MakeTrack(1) runs
// in the constructor. The song owns the track and is cleared in the base destructor; `track` and
// the pointers in `notes` are only borrowed from it.
class SpanEventTest : public SongFileTest {
protected:
    // Voice-1 notes of 240 ticks at 0, 480 and 960, rendered at velocity 80.
    SpanEventTest() : track(MakeTrack(1)) {
        // The keys come out as 60, 61 and 62, so a score text such as 61:72 names the note at 480.
        for (std::int32_t tick : {0, 480, 960}) AddNote(tick, 60 + static_cast<std::uint8_t>(tick / 480), kVoice);
    }

    // The local note is only a pattern. `notes` keeps the event looked up through the returned
    // node, in the order of the calls, so a fourth call gives notes[3]. On and release velocity
    // both start at 80; a later 80 therefore means untouched or restored.
    MidiNode AddNote(std::int32_t tick, std::uint8_t key, std::uint8_t voice) {
        CNoteEvent note(CNoteEvent::kOn, voice);
        note.m_nOffset = tick;
        note.m_byPitch = key;
        note.m_byVelocity = kRendered;
        note.m_byReleaseVelocity = kRendered;
        const MidiNode node = note.InsertNote(track, true, false, kEndNode, 240, false, false);
        notes.push_back(static_cast<CNoteEvent*>(track.EventAt(node)));
        return node;
    }
    // An object copied into the track just before (or after) a node.
    template <typename Event>
    std::remove_reference_t<Event>* Place(Event&& prototype, std::int32_t tick, MidiNode at, bool after) {
        // The tick is written into the caller's object before that is added. A named anchor binds
        // as an lvalue, which makes Event a reference type, so the reference is stripped to form
        // the pointer type.
        prototype.m_nOffset = tick;
        return static_cast<std::remove_reference_t<Event>*>(track.EventAt(prototype.AddToTrack(track, after, at)));
    }
    // A voice-1 hairpin from level 50 at 0 (before the first note) to 105 at
    // `endTick`, the end placed before or after the note at 960.
    std::array<CHairpinEvent*, 2> AddHairpin(std::int32_t endTick, bool endAfterLastNote) {
        // The end's place in the list is set from notes[2], not from `endTick`, so tick and list
        // order can be made to disagree. Partners are linked only once both are in the track,
        // because the links must join the track's events and not the temporaries.
        CHairpinEvent* start = Place(CHairpinEvent(true, kVoice, 0, 50), 0, notes[0]->m_nNode, false);
        CHairpinEvent* end = Place(CHairpinEvent(false, kVoice, 0, 105), endTick, notes[2]->m_nNode, endAfterLastNote);
        start->SetPartner(end);
        end->SetPartner(start);
        return {start, end};
    }
    std::vector<int> Velocities() const {
        std::vector<int> velocities;
        for (const CNoteEvent* note : notes) velocities.push_back(note->GetVelocity());
        return velocities;
    }
    std::vector<int> OffVelocities() const {
        std::vector<int> velocities;
        for (const CNoteEvent* note : notes) velocities.push_back(note->GetNoteOff()->GetVelocity());
        return velocities;
    }

    CMidiTrack& track;
    std::vector<CNoteEvent*> notes;
};

TEST(RouteChangeTest, UnsetPortsAndChannelsTakeTheOtherSideOrTheDefaults) {
    struct Case {
        std::uint8_t channel, portA, channelA, portB, channelB;
        std::uint8_t before, after;
    };
    // A route byte has the port in its high four bits and the channel in its low four. A missing
    // value is taken from the other side first; when both sides lack it, the port becomes 0 and
    // the channel the event's own. In {3, 1, 2, 4, unset} the after side borrows channel 2 and
    // gives 0x42.
    const Case cases[] = {
        {3, kUnset, kUnset, 2, 5, 0x25, 0x25},
        {3, kUnset, kUnset, kUnset, kUnset, 0x03, 0x03},
        {3, 1, kUnset, kUnset, kUnset, 0x13, 0x13},
        {3, 1, 2, 4, kUnset, 0x12, 0x42},
        {7, 16, 9, kUnset, 200, 0x09, 0x09},  // above 15 is unset
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "channel " << int{c.channel} << " A " << int{c.portA} << "/"
                                        << int{c.channelA} << " B " << int{c.portB} << "/" << int{c.channelB});
        const CRouteChangeEvent route(c.channel, c.portA, c.channelA, c.portB, c.channelB);
        EXPECT_EQ(route.m_byKind, 4);
        EXPECT_EQ(route.m_byRouteBefore, c.before);
        EXPECT_EQ(route.m_byRouteAfter, c.after);
    }
}

TEST_F(SpanEventTest, RouteChangeSwitchesItsSlotByDirectionAndRefreshesTheConsole) {
    track.m_awRoutes[3] = 0x03;
    CRouteChangeEvent* route = Place(CRouteChangeEvent(3, 0, 3, 2, 5), 240, notes[1]->m_nNode, false);
    ASSERT_NE(route, nullptr);
    // Direction 0 leaves the slot alone and writes no console row; 1 sets the after route and -1
    // the before route. The return value is 0 each time, so the switch has to be read from the
    // table and the rows.
    EXPECT_EQ(route->GetMessage(0), 0u);
    EXPECT_EQ(track.m_awRoutes[3], 0x03);
    EXPECT_TRUE(hooks.m_consoleRows.empty());
    EXPECT_EQ(route->GetMessage(1), 0u);
    EXPECT_EQ(track.m_awRoutes[3], 0x25);
    EXPECT_EQ(route->GetMessage(-1), 0u);
    EXPECT_EQ(track.m_awRoutes[3], 0x03);
    EXPECT_EQ(hooks.m_consoleRows, (std::vector<std::array<int, 3>>{{0x25, 5, 7}, {0x03, 5, 7}}));
    EXPECT_EQ(AsRouteChange(route), route);
    EXPECT_EQ(AsHairpin(route), nullptr);  // kind 4, but no hairpin
}

TEST_F(SpanEventTest, HairpinGradesItsVoiceBetweenTheLevelsTheWalksFind) {
    struct Case {
        const char* name;
        bool endAfterLastNote;
        bool applyOnEnd;
        std::vector<int> velocities;
    };
    // For notes rendered at 80 each graded velocity is 5 below the level at that note: 50 gives
    // 45, 105 gives 100. The half change of 27.5 is cut to 27, so the middle level is 50 + 27 = 77
    // from the start but 105 - 27 = 78 from the end, hence 72 against 73.
    const Case cases[] = {
        // Levels 50, 77 (50 + 55 x 480 / 960) and 105.
        {"end listed after the note at 960", true, false, {45, 72, 100}},
        // The walk back from the end meets the note at 480 first: the grading ends there.
        {"end listed before the note at 960", false, false, {45, 100, kRendered}},
        // From the end the line is drawn the other way: 105 - 27 at 480.
        {"applied on its end", true, true, {45, 73, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [start, end] = AddHairpin(960, c.endAfterLastNote);
        EXPECT_EQ((c.applyOnEnd ? end : start)->ApplySpan(kVoice, false), 1);
        EXPECT_EQ(Velocities(), c.velocities);
        EXPECT_EQ(OffVelocities(), c.velocities);
        // The cases share one track, so each pair is taken out again. The notes must then be back
        // at 80, or the next case would start from graded values.
        end->RemoveFromTrack(&track, false, nullptr);
        start->RemoveFromTrack(&track, false, nullptr);
        EXPECT_EQ(Velocities(), std::vector<int>(3, kRendered));
    }
}

TEST_F(SpanEventTest, HairpinLeavesOtherVoicesAndWritesItsNotesBackToTheScore) {
    // This becomes notes[3]. It shares tick 480 with a voice-1 note, so only its voice can keep it
    // out of the grading.
    AddNote(480, 72, 2);
    auto [start, end] = AddHairpin(960, true);
    start->ApplySpan(kVoice, false);
    EXPECT_EQ(notes[3]->GetVelocity(), kRendered);
    EXPECT_EQ(hooks.m_scoreVelocities, (std::vector<std::string>{"60:45", "61:72", "62:100"}));

    // Emptied so that the last check sees the reset alone, which restores the velocities without
    // writing to the score.
    hooks.m_scoreVelocities.clear();
    start->ApplySpan(kVoice, true);
    EXPECT_EQ(Velocities(), std::vector<int>(4, kRendered));
    EXPECT_TRUE(hooks.m_scoreVelocities.empty());
}

TEST_F(SpanEventTest, SpansThatCannotGradeChangeNothing) {
    // A hairpin whose partner stands on its tick.
    auto [start, end] = AddHairpin(0, false);
    EXPECT_EQ(start->ApplySpan(kVoice, false), 0);
    // Without a partner.
    end->SetPartner(nullptr);
    EXPECT_EQ(end->ApplySpan(kVoice, false), 0);
    EXPECT_EQ(end->GetDuration(), CMidiEvent::kNoTime);
    // A ramp of length 0, and one in no track.
    CVelocityRampEvent* ramp = Place(CVelocityRampEvent(20, 120, 0), 0, notes[0]->m_nNode, false);
    EXPECT_EQ(ramp->ApplySpan(0, false), 0);
    CVelocityRampEvent loose(20, 120, 960);
    EXPECT_EQ(loose.ApplySpan(0, false), 0);
    EXPECT_EQ(Velocities(), std::vector<int>(3, kRendered));
    EXPECT_TRUE(hooks.m_scoreVelocities.empty());
    // Only the end's link was cleared above. The start's goes too, so that neither refers to the
    // other when the song is cleared after the test.
    start->SetPartner(nullptr);
}

TEST_F(SpanEventTest, RampGradesFromTheRenderedVelocitySoResetRestoresAndRepeatsAgree) {
    CScoreAnchor anchor;
    anchor.m_nOffset = 480;
    CScoreAnchor* placed = Place(anchor, 480, notes[1]->m_nNode, false);
    // 1,200 ticks, shortened to the last note start: levels 50, 77, 105.
    CVelocityRampEvent* ramp = Place(CVelocityRampEvent(50, 105, 1200), 0, notes[0]->m_nNode, false);
    EXPECT_EQ(AsVelocityRamp(ramp), ramp);

    // Over the full 1,200 ticks the middle level would be 50 + 55 x 480 / 1200 = 72 and the
    // velocity 67; the expected 72 needs level 77, from a line of 960 ticks.
    EXPECT_EQ(ramp->ApplySpan(0, false), 1);
    const std::vector<int> once = Velocities();
    EXPECT_EQ(once, (std::vector<int>{45, 72, 100}));
    EXPECT_EQ(placed->m_bySpanBits, 0x0F);
    // A second pass that started from the graded 45 instead of the rendered 80 would lower the
    // first note again.
    ramp->ApplySpan(0, false);
    EXPECT_EQ(Velocities(), once);

    ramp->ApplySpan(0, true);
    EXPECT_EQ(Velocities(), std::vector<int>(3, kRendered));
    EXPECT_EQ(placed->m_bySpanBits, 0);

    ramp->ApplySpan(0, false);
    ramp->RemoveFromTrack(&track, false, nullptr);
    EXPECT_EQ(Velocities(), std::vector<int>(3, kRendered));
}

TEST_F(SpanEventTest, HairpinMarksTheAnchorsItCrossesForItsVoice) {
    CScoreAnchor anchor;
    CScoreAnchor* placed = Place(anchor, 480, notes[1]->m_nNode, false);
    auto [start, end] = AddHairpin(960, true);
    start->ApplySpan(kVoice, false);
    // Voice 1 sets bit 1, value 2, where the ramp in the test above sets the four lowest bits.
    EXPECT_EQ(placed->m_bySpanBits, 1u << kVoice);
    start->ApplySpan(kVoice, true);
    EXPECT_EQ(placed->m_bySpanBits, 0);
}

TEST_F(SpanEventTest, HairpinEndsMoveTheirPartnerAndUnlinkWhenRemoved) {
    auto [start, end] = AddHairpin(960, true);
    EXPECT_EQ(start->GetDuration(), 960);
    EXPECT_EQ(end->GetDuration(), 960);
    EXPECT_EQ(start->GetNoteOff(), end);
    EXPECT_EQ(end->GetNoteOn(), start);
    // The start stays at tick 0 and its partner moves, so a duration of 480 puts the end at tick
    // 480.
    start->SetDuration(480);
    EXPECT_EQ(end->GetAbsTime(), 480);
    end->SetNoteOn(true);
    EXPECT_EQ(end->m_byKind, 4);
    EXPECT_TRUE(end->IsSpanStart());
    end->SetNoteOn(false);
    // Removing one end has to clear the other's link, which would otherwise point at an event no
    // longer in the track.
    start->RemoveFromTrack(&track, false, nullptr);
    EXPECT_EQ(end->GetPartner(), nullptr);
}

TEST_F(SpanEventTest, NoneOfThemIsWrittenToAMidiFile) {
    // Fills entry 0 of the track table, which MakeTrack(1) left null.
    MakeTrack(0);
    Write(kSaveFormat1);  // the first save settles the song's header values
    const Bytes plain = Write(kSaveFormat1);
    Place(CRouteChangeEvent(0, 0, 0, 1, 2), 0, notes[0]->m_nNode, false);
    AddHairpin(960, true);
    Place(CVelocityRampEvent(85, 85, 480), 240, notes[1]->m_nNode, false);
    EXPECT_EQ(Write(kSaveFormat1), plain);
    // Read back: the notes and the End of Track, nothing else.
    int records = 0;
    for (const auto& events : ReadBack(plain)) {
        for (const std::string& event : events) {
            // Describe puts the tick and a space before the record, so the rest begins with the
            // status byte. Testing its first digit accepts note-ons and note-offs on any channel.
            const std::string record = event.substr(event.find(' ') + 1);
            EXPECT_TRUE(record == "EOT" || record.rfind("9", 0) == 0 || record.rfind("8", 0) == 0) << event;
            ++records;
        }
    }
    // Three notes give six records; one End of Track makes seven.
    EXPECT_EQ(records, 7);
}

}  // namespace
}  // namespace lyr::test
