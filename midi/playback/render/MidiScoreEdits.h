#pragma once
// Edits made on the MIDI side that go back into the score: a note's
// velocity into its note record on the staff its events were rendered
// from, and a song's tempo events into the score's tempo curve.

#include "midi/sequencer/MidiScoreRef.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

class CGrCtTempoBuffer;
class CMidiEvent;
class CMidiSong;
class LinkedMidiDoc;

// Writes the note's velocity into both velocity bytes of its note record on
// the reference's committed staff (the record at the note's score offset).
// False, changing nothing, when no note record stands there.
bool ApplyVelocityEdit(ScoreData data, const MidiScoreRef& reference, const CMidiEvent& note);

// The first track's tempo events become user points of the buffer, which
// is emptied first: measure from 1 (the last measure of the song for a
// tempo past it), offset in 96 a quarter, beats per minute; then the buffer
// is stored. False, the buffer untouched, when the first track holds nothing.
bool TempoEventsToBuffer(CMidiSong& song, int ticksPerWhole, CGrCtTempoBuffer& buffer);
// The same into the tempo curve of the document's linked score (its open
// score object, or one made for the while).
bool TempoEventsToScore(LinkedMidiDoc& doc);

// The write-back of the tracks' notes: into the score linked to the current
// MIDI document; without one, the document's own write.
class ScoreVelocityWriter : public ScoreNoteWriter {
public:
    void WriteNote(const MidiScoreRef& reference, const CMidiEvent& note) override;
    // The current MIDI document's tempo events into its linked score's curve.
    void WriteTempoToScore() override;
};

}  // namespace lyr
