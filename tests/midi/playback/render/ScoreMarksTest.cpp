// The marks of a score's rendering: volume and pedal controllers under
// their anchors, hairpins made of a start and an end whatever mark comes
// first, the hairpins over a measure grading the notes rendered after them,
// crescendo-text ramps, and lyrics.

#include <gtest/gtest.h>

#include <string>

#include "midi/playback/render/ScoreControllers.h"
#include "midi/playback/render/ScoreHairpins.h"
#include "midi/playback/render/ScoreNotes.h"
#include "midi/playback/render/ScoreSpans.h"
#include "midi/sequencer/MidiChannelEvent.h"
#include "midi/sequencer/MidiSpanEvents.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "tests/midi/playback/render/ChannelEventsFixture.h"

namespace lyr::test {
namespace {

// Adds controllers, hairpins, ramps and lyrics to a track whose barlines stand at 0, 384 and 768,
// then reads the events back in track order. Offsets count from the anchor passed, so 96 under
// bars[1] is tick 480. Hairpins and ramps are judged by the velocities they leave on notes of a
// known starting velocity, which makes the order of adding marks and notes part of each test.
// Calls that name an unknown anchor must answer 0.
class ScoreMarksTest : public ChannelEventsTest {
protected:
    // Voice 0 (or the voice given) quarter notes rendered at velocity 80.
    void AddQuarters(std::uint16_t bar, std::initializer_list<std::int32_t> offsets, std::uint8_t voice = 0) {
        for (std::int32_t offset : offsets) {
            ScoreNote note;
            note.voice = voice;
            // Gives each quarter of a bar its own key, 60 at offset 0 up to 63 at 288, so that no
            // note ends the one before it as a repeated key would.
            note.pitch = 60 + static_cast<std::uint32_t>(offset / 96);
            note.offset = offset;
            note.duration = 96;
            note.velocity = 80;
            ASSERT_EQ(ScoreMidi_AddNote(header, data, 0, 0, bar, 0, note), 1);
        }
    }
    // A note must start at this tick, since the result of NoteAt is used at once.
    int VelocityAt(std::int32_t tick) const { return NoteAt(tick)->m_byVelocity; }
    template <typename Kind>
    std::vector<Kind*> All(Kind* (*as)(CMidiObject*)) const {
        // `as` yields null for events of another kind, which drops them. The list holds pointers
        // to the track's own events, so a later change to an event shows through a list taken
        // earlier.
        std::vector<Kind*> found;
        MidiNode pos = Track().m_objects.Head();
        while (CMidiEvent* event = Track().StepEvent(pos, true))
            if (Kind* object = as(event)) found.push_back(object);
        return found;
    }
    std::vector<CMetaEvent*> Lyrics() const {
        std::vector<CMetaEvent*> found;
        MidiNode pos = Track().m_objects.Head();
        while (CMidiEvent* event = Track().StepEvent(pos, true))
            if (event->IsMetaType(CMetaEvent::kLyric)) found.push_back(dynamic_cast<CMetaEvent*>(event));
        return found;
    }
    ScoreSpan Mark(bool start, std::int32_t offset, std::uint8_t code, std::uint16_t key = 7) const {
        ScoreSpan span;
        span.start = start;
        span.voice = 0;
        // The key tells which marks belong together: a start and an end with the same key make one
        // hairpin.
        span.key = key;
        span.code = code;
        span.offset = offset;
        return span;
    }
};

TEST_F(ScoreMarksTest, VolumeAndPedalControllersHangOnTheirAnchors) {
    ScoreController place;
    place.offset = 96;
    place.recordOffset = 30;
    ASSERT_EQ(ScoreMidi_AddVolume(header, data, 0, 0, bars[1], place, 90), 1);
    ASSERT_EQ(ScoreMidi_AddPedal(header, data, 0, 0, bars[1], place, true), 1);
    // 384 - 1000 lies before the song, so the pedal's release lands on tick 0 though it still
    // hangs on bars[1].
    place.offset = -1000;
    ASSERT_EQ(ScoreMidi_AddPedal(header, data, 0, 0, bars[1], place, false), 1);

    // Track order is by time, so the release added last comes first; the volume and the pedal
    // press share tick 480 and keep the order they were added in.
    const auto changes = All<CControlChangeEvent>(AsControlChangeEvent);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0]->GetAbsTime(), 0);  // floored
    EXPECT_EQ(changes[0]->Controller(), 64);
    EXPECT_EQ(changes[0]->Value(), 0);
    EXPECT_EQ(changes[1]->GetAbsTime(), 480);
    EXPECT_EQ(changes[1]->Controller(), 7);
    EXPECT_EQ(changes[1]->Value(), 90);
    EXPECT_EQ(changes[2]->Controller(), 64);
    EXPECT_EQ(changes[2]->Value(), 127);
    for (const CControlChangeEvent* change : changes) {
        EXPECT_EQ(change->m_pParent, Anchor(bars[1]));
        EXPECT_EQ(change->GetAbsScoreOffset(), 30);
    }

    // With `replace` the volume at the place takes the new value; without, a second one comes.
    place.offset = 96;
    place.replace = true;
    ASSERT_EQ(ScoreMidi_AddVolume(header, data, 0, 0, bars[1], place, 70), 1);
    EXPECT_EQ(All<CControlChangeEvent>(AsControlChangeEvent).size(), 3u);
    // Read through the list taken before the call: the event itself was changed, not exchanged for
    // a new one.
    EXPECT_EQ(changes[1]->Value(), 70);
    place.replace = false;
    ASSERT_EQ(ScoreMidi_AddVolume(header, data, 0, 0, bars[1], place, 60), 1);
    EXPECT_EQ(All<CControlChangeEvent>(AsControlChangeEvent).size(), 4u);

    EXPECT_EQ(ScoreMidi_AddVolume(header, data, 0, 0, 999, place, 60), 0);
    EXPECT_EQ(ScoreMidi_AddPedal(header, data, 0, 1, bars[1], place, true), 0);  // no track
    EXPECT_EQ(All<CControlChangeEvent>(AsControlChangeEvent).size(), 4u);
}

TEST_F(ScoreMarksTest, AHairpinIsCompletedByItsOtherMarkWhicheverComesFirst) {
    struct Case {
        const char* name;
        bool startFirst;
    };
    for (const Case c : {Case{"start mark first", true}, Case{"end mark first", false}}) {
        SCOPED_TRACE(c.name);
        // The hairpins are collected before the first is removed, so the removals don't disturb
        // the walk through the track.
        for (CHairpinEvent* hairpin : All<CHairpinEvent>(AsHairpin)) hairpin->RemoveFromTrack(&Track(), false, nullptr);
        const ScoreSpan start = Mark(true, 0, 50);
        const ScoreSpan end = Mark(false, 288, 105);
        ASSERT_EQ(ScoreMidi_AddSpanPair(header, data, 0, 0, bars[0], c.startFirst ? start : end), 1);
        // An open pair at the mark: the mark's own object first, the other
        // end's level as the mark says (0: the other of 50 and 105).
        auto open = All<CHairpinEvent>(AsHairpin);
        ASSERT_EQ(open.size(), 2u);
        EXPECT_EQ(open[0]->IsSpanStart(), c.startFirst);
        EXPECT_EQ(open[0]->m_byLevel, c.startFirst ? 50 : 105);
        EXPECT_EQ(open[1]->m_byLevel, c.startFirst ? 105 : 50);
        EXPECT_EQ(open[0]->GetPartner(), open[1]);

        ASSERT_EQ(ScoreMidi_AddSpanPair(header, data, 0, 0, bars[0], c.startFirst ? end : start), 1);
        const auto pair = All<CHairpinEvent>(AsHairpin);
        // Still two: the second mark settles the open end that the first one made instead of
        // adding a third object.
        ASSERT_EQ(pair.size(), 2u);
        EXPECT_TRUE(pair[0]->IsSpanStart());
        EXPECT_EQ(pair[0]->GetAbsTime(), 0);
        EXPECT_EQ(pair[0]->m_byLevel, 50);
        EXPECT_EQ(pair[1]->GetAbsTime(), 288);
        EXPECT_EQ(pair[1]->m_byLevel, 105);
        EXPECT_EQ(pair[0]->GetPartner(), pair[1]);
        EXPECT_EQ(pair[1]->GetPartner(), pair[0]);
    }

    // A start rendered again finds the end its old start left behind.
    All<CHairpinEvent>(AsHairpin)[0]->RemoveFromTrack(&Track(), false, nullptr);
    ASSERT_EQ(ScoreMidi_AddSpanPair(header, data, 0, 0, bars[0], Mark(true, 0, 50)), 1);
    const auto again = All<CHairpinEvent>(AsHairpin);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0]->GetPartner(), again[1]);
    EXPECT_EQ(again[1]->GetAbsTime(), 288);
    // Another hairpin's mark leaves the pair alone.
    ASSERT_EQ(ScoreMidi_AddSpanPair(header, data, 0, 0, bars[1], Mark(false, 0, 105, 8)), 1);
    // The last mark had key 8 and fell on tick 384; the pair has key 7, so its end was not moved
    // there.
    EXPECT_EQ(again[1]->GetAbsTime(), 288);
}

TEST_F(ScoreMarksTest, AHairpinGradesItsVoiceAndTheMeasuresUnderItWhenTheyClose) {
    // In the renderer's order: a position's marks, then its notes.
    ASSERT_EQ(ScoreMidi_AddSpanPair(header, data, 0, 0, bars[0], Mark(true, 0, 50)), 1);
    // These notes are rendered while the hairpin is open; its end mark comes afterwards at 384 +
    // 96 = 480, in the next measure.
    AddQuarters(bars[0], {0, 96, 192, 288});
    AddQuarters(bars[0], {96}, 1);  // another voice
    ASSERT_EQ(ScoreMidi_AddSpanPair(header, data, 0, 0, bars[1], Mark(false, 96, 105)), 1);
    EXPECT_EQ(VelocityAt(0), 45);  // 80 + 50 - 85
    EXPECT_GT(VelocityAt(288), VelocityAt(96));
    // Bit 0 stands for voice 0.
    EXPECT_NE(Anchor(bars[1])->m_bySpanBits & 1, 0);  // voice 0 runs over the barline

    // The second measure is rendered after the hairpin: its notes are
    // graded when it closes, for the hairpin's voice only.
    AddQuarters(bars[1], {0}, 0);
    AddQuarters(bars[1], {48}, 1);
    // A note added after the hairpin's end mark keeps its velocity until its measure is closed.
    EXPECT_EQ(VelocityAt(384), 80);
    // The last argument is the voice. Closing voice 1 succeeds but changes nothing here, as the
    // hairpin belongs to voice 0.
    EXPECT_EQ(ScoreMidi_CloseVoiceHairpins(header, data, 0, 0, bars[1], bars[2], 1), 1);
    EXPECT_EQ(VelocityAt(384), 80);
    EXPECT_EQ(ScoreMidi_CloseVoiceHairpins(header, data, 0, 0, bars[1], bars[2], 0), 1);
    EXPECT_GT(VelocityAt(384), VelocityAt(288));
    // The other voice's note at 384 + 48 lies under the same hairpin and is still left at 80.
    EXPECT_EQ(VelocityAt(384 + 48), 80);
    EXPECT_EQ(ScoreMidi_CloseVoiceHairpins(header, data, 0, 0, 999, 0, 0), 0);
}

TEST_F(ScoreMarksTest, ACrescendoTextRampsTheVelocitiesOverItsLength) {
    // The notes come before the ramp here, so adding the ramp must grade notes already in the
    // track.
    AddQuarters(bars[0], {96, 192, 288});
    ScoreRamp ramp;
    ramp.startLevel = 50;
    ramp.endLevel = 105;
    ramp.length = 288;
    ramp.recordOffset = 12;
    ASSERT_EQ(ScoreMidi_AddScoreObject6(header, data, 0, 0, bars[0], ramp), 1);
    const auto ramps = All<CVelocityRampEvent>(AsVelocityRamp);
    // One event with a duration carries the whole ramp, where a hairpin needs two partnered ones.
    ASSERT_EQ(ramps.size(), 1u);
    EXPECT_EQ(ramps[0]->m_pParent, Anchor(bars[0]));
    EXPECT_EQ(ramps[0]->GetDuration(), 288);
    EXPECT_EQ(VelocityAt(96), 63);  // 80 + 50 + 55 x 96 / 288 - 85
    // The note at the ramp's very end is still graded, with the full end level: 80 + 105 - 85 =
    // 100.
    EXPECT_EQ(VelocityAt(288), 100);
    EXPECT_EQ(ScoreMidi_AddScoreObject6(header, data, 0, 0, 999, ramp), 0);
}

TEST_F(ScoreMarksTest, LyricsComeWithAnEmptyLyricAtTheStart) {
    // A first lyric at the start needs no empty one.
    ASSERT_EQ(ScoreMidi_AddLyric(header, data, 0, 0, bars[0], 16, false, 0, "A"), 1);
    ASSERT_EQ(Lyrics().size(), 1u);
    EXPECT_EQ(Lyrics()[0]->m_data.Length(), 1u);
    // The lyric at tick 0 has to go, or the next ones would find a lyric at the start and need no
    // empty one.
    for (CMetaEvent* lyric : Lyrics()) lyric->RemoveFromTrack(&Track(), false, nullptr);

    ASSERT_EQ(ScoreMidi_AddLyric(header, data, 0, 0, bars[1], 20, false, 96, "Ky-"), 1);
    ASSERT_EQ(ScoreMidi_AddLyric(header, data, 0, 0, bars[1], 24, false, 192, "ri-e"), 1);
    const auto lyrics = Lyrics();
    // Two lyrics were added and one empty one came with them; the second call doesn't make
    // another.
    ASSERT_EQ(lyrics.size(), 3u);
    EXPECT_EQ(lyrics[0]->GetAbsTime(), 0);
    EXPECT_EQ(lyrics[0]->m_data.Length(), 0u);
    EXPECT_EQ(lyrics[1]->GetAbsTime(), 480);
    // The length is given because the event's bytes are not taken to end with a zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(lyrics[1]->GetData()), 3), "Ky-");
    EXPECT_EQ(lyrics[1]->m_pParent, Anchor(bars[1]));
    EXPECT_EQ(lyrics[1]->GetAbsScoreOffset(), 20);
    EXPECT_EQ(lyrics[2]->GetAbsTime(), 576);
    EXPECT_EQ(ScoreMidi_AddLyric(header, data, 0, 0, 999, 0, false, 0, "B"), 0);
    EXPECT_EQ(Lyrics().size(), 3u);
}

}  // namespace
}  // namespace lyr::test
