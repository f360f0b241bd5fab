#pragma once
// A real score of one score part with two parts, linked to its MIDI
// document, with the track of part 0 made and a row of 4/4 barlines (a
// whole note is 384 ticks): what the channel events of a rendering go into.
// The timer module is a virtual one whose first output keeps what it plays.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "midi/playback/render/AnchorAttributes.h"
#include "midi/playback/render/MeasureAnchors.h"
#include "midi/playback/render/ScoreMidiTracks.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/ScoreAnchor.h"
#include "platform/midi/TimerEntries.h"
#include "tests/midi/document/VirtualTimerModule.h"
#include "tests/midi/playback/LinkedDocFixture.h"
#include "tests/store/parts/VoiceFixture.h"

namespace lyr::test {

class ChannelEventsTest : public VoiceFixture {
public:
    // A note of the part track as it sounds.
    struct Sounding {
        int key;
        std::int32_t start;
        std::int32_t end;
        bool tiedIn = false;
        bool tiedOut = false;
        bool operator==(const Sounding&) const = default;
    };

protected:
    void SetUp() override {
        VoiceFixture::SetUp();
        AddScoreParts(1, 2);
        link.emplace(header, data);
        InstallTimerModule(&timer.module);
        ASSERT_EQ(ScoreMidi_EnsureTrack(header, data, 0, 0), 1);
        for (int measure = 0; measure < 3; ++measure) bars.push_back(Barline(384 * measure));
    }
    void TearDown() override {
        InstallTimerModule(nullptr);
        link.reset();
        VoiceFixture::TearDown();
    }

    LinkedMidiDoc& Linked() const { return link->Linked(); }
    CMidDoc& Doc() const { return link->Doc(); }
    CMidiTrack& Track(int part = 0) const { return *PartTrackOf(Linked(), 0, part); }
    CScoreAnchor* Anchor(std::uint16_t id) const { return AnchorById(&Track(), id); }

    // A barline of part 0 on system 0; its anchor's id.
    std::uint16_t Barline(std::int32_t tick, int beats = 4, int exponent = 2) {
        BarlineAnchor barline;
        barline.tick = tick;
        const std::uint16_t id = ScoreMidi_AddEvent(header, data, barline);
        EXPECT_NE(id, 0);
        AnchorAttributeChange change;
        change.beats = beats;
        change.exponent = exponent;
        ScoreMidi_SetAnchorAttributes(header, data, 0, 0, id, change);
        return id;
    }

    // The notes of the part track in track order of their note-ons.
    std::vector<Sounding> Notes() const {
        std::vector<Sounding> notes;
        MidiNode pos = Track().m_objects.Head();
        while (const CMidiEvent* event = Track().StepEvent(pos, true)) {
            const CNoteEvent* on = event->AsNoteEvent();
            if (!on || !on->IsNoteOn()) continue;
            const CMidiEvent* off = on->GetNoteOff();
            notes.push_back({on->m_byPitch, on->OwnTime(), off ? off->AsNoteEvent()->OwnTime() : -1, on->IsTied(),
                             off && off->IsTied()});
        }
        return notes;
    }
    // The note-on of the note starting at the tick; null when none.
    const CNoteEvent* NoteAt(std::int32_t tick) const {
        MidiNode pos = Track().m_objects.Head();
        while (const CMidiEvent* event = Track().StepEvent(pos, true)) {
            const CNoteEvent* on = event->AsNoteEvent();
            if (on && on->IsNoteOn() && on->OwnTime() == tick) return on;
        }
        return nullptr;
    }
    // What the timer module's first output played since the last call.
    std::vector<std::uint32_t> Played() {
        std::vector<std::uint32_t> words;
        for (const RecordingOutput::Sent& sent : timer.output->Messages()) words.push_back(sent.word);
        timer.output->Clear();
        return words;
    }

    std::optional<LinkedDocFixture> link;
    VirtualTimerModule timer;
    std::vector<std::uint16_t> bars;
};

inline void PrintTo(const ChannelEventsTest::Sounding& s, std::ostream* out) {
    *out << "key " << s.key << " " << s.start << "-" << s.end << (s.tiedIn ? " tied in" : "")
         << (s.tiedOut ? " tied out" : "");
}

}  // namespace lyr::test
