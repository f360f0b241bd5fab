#pragma once
// A score's linked MIDI document with the tracks of its parts, and helpers
// that add barline anchors through the event builder and read the song back.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "midi/playback/render/AnchorAttributes.h"
#include "midi/playback/render/MeasureAnchors.h"
#include "midi/playback/render/ScoreMidiTracks.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/sequencer/ScoreAnchor.h"
#include "tests/midi/playback/LinkedDocFixture.h"

namespace lyr::test {

class RenderTest : public ::testing::Test {
public:
    struct Signature {
        std::int32_t tick;
        int numerator;
        int exponent;
        bool operator==(const Signature&) const = default;
    };

protected:
    ScoreHeader H() const { return link.header; }
    ScoreData D() const { return link.data; }
    CMidiSong& Song() const { return link.Linked().Song(); }
    CMidiTrack& Part(int scorePart, int part) const { return *PartTrackOf(link.Linked(), scorePart, part); }
    CMidiTrack& Conductor() const { return *Song().GetTrack(0); }

    // Makes the tracks of parts 0 to count - 1 of score part 0.
    void MakeParts(int count) {
        for (int part = 0; part < count; ++part) ASSERT_EQ(ScoreMidi_EnsureTrack(H(), D(), 0, part), 1);
    }
    // The anchor of a barline of (score part 0, part) on the staff of that
    // index; its id.
    std::uint16_t Barline(int part, std::int32_t tick, int system = 0, int staffIndex = -1, int page = 0) {
        BarlineAnchor barline;
        barline.part = part;
        barline.page = page;
        barline.system = system;
        barline.tick = tick;
        barline.staffIndex = staffIndex < 0 ? part : staffIndex;
        return ScoreMidi_AddEvent(H(), D(), barline);
    }
    std::int32_t Tick(int part, std::uint16_t id) const { return ScoreMidi_GetAnchorTick(H(), D(), 0, part, id); }
    // Clef, key and time signature of an anchor.
    void SetMeter(int part, std::uint16_t id, int beats, int exponent, int key = 127) {
        AnchorAttributeChange change;
        change.beats = beats;
        change.exponent = exponent;
        change.key = key;
        ScoreMidi_SetAnchorAttributes(H(), D(), 0, part, id, change);
    }

    // The time signatures of the conductor track, in track order.
    std::vector<Signature> TimeSignatures() const {
        std::vector<Signature> found;
        MidiNode pos = Conductor().m_objects.Head();
        while (const CMidiEvent* event = Conductor().StepEvent(pos, true)) {
            if (!event->IsMetaType(CMetaEvent::kTimeSignature)) continue;
            const std::uint8_t* bytes = event->GetData();
            found.push_back({event->GetAbsTime(), bytes[0], bytes[1]});
        }
        return found;
    }

    LinkedDocFixture link;
};

inline void PrintTo(const RenderTest::Signature& s, std::ostream* out) {
    *out << s.numerator << "/" << (1 << s.exponent) << " at " << s.tick;
}

}  // namespace lyr::test
