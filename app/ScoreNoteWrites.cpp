#include "app/ScoreNoteWrites.h"

#include "app/ProgramMidiLink.h"
#include "midi/document/MidDoc.h"
#include "midi/playback/link/MidiLinkTable.h"

namespace lyr {

void ProgramScoreNoteWriter::RefreshScoreViews() {
    if (CMidDoc* doc = CMidDoc::FromLinked(MidiLink_Current())) MidiLink_RefreshScoreViews(doc->FindScoreDoc());
}

ProgramScoreNoteWriter& ProgramScoreNotes() {
    static ProgramScoreNoteWriter writer;
    return writer;
}

}  // namespace lyr
