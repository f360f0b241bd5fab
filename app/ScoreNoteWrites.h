#pragma once
// The program's write-back of a track's notes into the score linked to the
// current MIDI document, after which the score's views show them.

#include "midi/playback/render/MidiScoreEdits.h"

namespace lyr {

class ProgramScoreNoteWriter : public ScoreVelocityWriter {
public:
    void RefreshScoreViews() override;
    // The drawn tempo becomes the score's tempo curve: the score document is
    // modified and its views and graphical controllers show the curve.
    void WriteTempoToScore() override;
};

// The one the program installs.
ProgramScoreNoteWriter& ProgramScoreNotes();

}  // namespace lyr
