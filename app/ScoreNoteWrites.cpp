/*
 * Marks the score linked to the current MIDI document as modified after a tempo write, and
 * refreshes its views.
 */
#include "app/ScoreNoteWrites.h"

#include "app/ProgramMidiLink.h"
#include "midi/document/MidDoc.h"
#include "midi/playback/link/MidiLinkTable.h"

namespace lyr {

void ProgramScoreNoteWriter::RefreshScoreViews() {
    if (CMidDoc* doc = CMidDoc::FromLinked(MidiLink_Current())) MidiLink_RefreshScoreViews(doc->FindScoreDoc());
}

void ProgramScoreNoteWriter::WriteTempoToScore() {
    // The base class writes the tempo first, so the refresh below comes after the change. Without
    // a linked score document the rest is skipped.
    ScoreVelocityWriter::WriteTempoToScore();
    CMidDoc* doc = CMidDoc::FromLinked(MidiLink_Current());
    CDocument* score = doc ? doc->FindScoreDoc() : nullptr;
    if (!score) return;
    score->SetModifiedFlag(true);
    MidiLink_RefreshScoreViews(score);
}

ProgramScoreNoteWriter& ProgramScoreNotes() {
    static ProgramScoreNoteWriter writer;
    return writer;
}

}  // namespace lyr
