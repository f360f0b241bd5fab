// The notes of the song handed back to the score it renders.

#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiScoreRef.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/ScoreAnchor.h"

namespace lyr {

// Walks the track once with a reference of its own, so no staff carries over from one track to the
// next; an unlinked document is left alone.
void CMidiTrack::WriteNotesToScore() const {
    MidiSequencerHooks& calls = MidiCalls();
    if (!calls.IsLinkedToScore()) return;
    MidiScoreRef reference;
    MidiNode pos = m_objects.Head();
    while (CMidiEvent* event = StepEvent(pos, true)) {
        if (const CScoreAnchor* anchor = event->AsAnchorEvent()) reference.Follow(*anchor);
        else if (event->IsNote() && event->IsNoteOn()) reference.WriteNote(*event);
    }
    // Runs once per walked track after its last event, even when no note was written.
    ScoreNoteWriterSlot().Get()->RefreshScoreViews();
}

void CMidiSong::SyncNotesToScore(int track) const {
    if (track != -1) {
        // As -1 stands for every track, entry 0 of the second table is written only by the full
        // walk below.
        if (const CMidiTrack* one = GetTrack(track); one && track != 0) one->WriteNotesToScore();
        return;
    }
    for (const std::vector<CMidiTrack*>* table : {&m_tracks, &m_specialTracks}) {
        for (const CMidiTrack* each : *table) {
            if (each && each->m_nNumber != 0) each->WriteNotesToScore();
        }
    }
}

}  // namespace lyr
