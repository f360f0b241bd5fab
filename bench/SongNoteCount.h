#pragma once
// The note-ons of every track of a song, for the rendering benchmarks'
// check that the score sounded.

#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiTrack.h"

namespace lyr::bench {

inline int CountNoteOns(CMidiSong& song) {
    int count = 0;
    for (int number = 0; number < song.CountTracks(); ++number) {
        CMidiTrack* track = song.GetTrack(number);
        if (!track) continue;
        MidiNode pos = track->m_objects.Head();
        while (const CMidiEvent* event = track->StepEvent(pos, true)) count += event->IsNoteOn() ? 1 : 0;
    }
    return count;
}

}  // namespace lyr::bench
