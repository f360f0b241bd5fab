#include "midi/playback/link/MidiLinkRebuild.h"

#include "midi/playback/link/LinkedMidiDoc.h"
#include "midi/playback/link/MidiLinkTable.h"
#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"

namespace lyr {

int MidiLink_Rebuild(ScoreHeader header, ScoreData data) {
    LinkedMidiDoc* doc = MidiLink_Find(header, data);
    if (!doc) return 0;
    MidiBusyScope busy(*doc);
    // The document found is the sequencer's current one: its measure table.
    CMeasureTable* table = MidiCalls().MeasureTable();
    if (!doc->MeasureRebuildSuppressed() && table) doc->Song().ApplyScoreMarks(*table);
    return 1;
}

}  // namespace lyr
