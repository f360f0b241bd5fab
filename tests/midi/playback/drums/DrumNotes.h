/*
 * Turns the note-ons of a track into plain time, key and length values, which compare with == and
 * print readably when an expectation fails. DrumNotesOf checks the route of each note as it walks,
 * so a wrong channel fails the calling test without ending the walk.
 */
#pragma once
// The notes of a drum track as the tests compare them, each checked to
// sound on MIDI channel 10.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiTrack.h"

namespace lyr::test {

struct DrumNote {
    std::int32_t time;
    int key;
    std::int32_t length;
    bool operator==(const DrumNote&) const = default;
};

inline void PrintTo(const DrumNote& n, std::ostream* out) {
    *out << "key " << n.key << " at " << n.time << " for " << n.length;
}

inline std::vector<DrumNote> DrumNotesOf(const CMidiTrack& track) {
    std::vector<DrumNote> notes;
    MidiNode pos = track.m_objects.Head();
    while (const CMidiEvent* event = track.StepEvent(pos, true)) {
        const CNoteEvent* note = event->AsNoteEvent();
        if (!note || !note->IsNoteOn()) continue;
        // The low four bits of a route hold the channel counted from 0.
        EXPECT_EQ(track.m_awRoutes[note->m_byChannel] & 0x0F, 9) << "channel 10";
        notes.push_back({note->GetAbsTime(), note->m_byPitch, note->GetNoteOff()->GetAbsTime() - note->GetAbsTime()});
    }
    return notes;
}

}  // namespace lyr::test
