#pragma once
// The link table: every open score's MIDI document, kept under the score's
// header (at most 20), the lock that hides them all while the score-to-MIDI
// synchronisation is off, and the process-wide current MIDI document.

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

class LinkedMidiDoc;

inline constexpr int kMaxMidiLinks = 20;

// The document linked to the header, made current; a non-null `data`
// rebinds the entry and the document to it. Null while locked or not linked.
LinkedMidiDoc* MidiLink_Find(ScoreHeader header, ScoreData data);
// A new MIDI document through the installed factory. With header and data
// it is linked to them (refused while locked, when the header has a link or
// the table is full); without either it is unlinked. 1, or 0 when refused
// or when no document was made.
int MidiLink_Create(ScoreHeader header, ScoreData data);
// The linked document, created when missing.
LinkedMidiDoc* MidiLink_FindOrCreate(ScoreHeader header, ScoreData data);
// Closes and deletes the document linked to the header; 1 when a link was
// removed.
int MidiLink_CloseScore(ScoreHeader header);
// Closes and deletes every linked document (the program's end).
void MidiLink_CloseAll();
// The current MIDI document: the last one found, created or made current by
// the document itself; null when none.
LinkedMidiDoc* MidiLink_Current();
// The documents say so when they become current and when they go.
void MidiLink_SetCurrent(LinkedMidiDoc* doc);
void MidiLink_Forget(LinkedMidiDoc* doc);

// The lock (the sequencer's score-link lock): set while synchronisation is
// off.
void MidiLink_SetLock(bool locked);
bool MidiLink_IsLocked();
int MidiLink_Count();

}  // namespace lyr

namespace lyr {

// The same lookup.
LinkedMidiDoc* MidiLink_GetDoc(ScoreHeader header, ScoreData data);
// Entries whose key and data are both null (none while the table keeps its
// rule that every entry has a key).
int MidiLink_CountUnlinked();
// The score data of the header's entry; the lock is not consulted and the
// current document stays.
ScoreData MidiLink_GetScoreData(ScoreHeader header);
// Takes the header's entry out without closing its document, which becomes
// the current one; 1 when found. The caller then owns the document.
int MidiLink_Detach(ScoreHeader header);
// Both must be set; 1 when linked.
int MidiLink_SetModifiedFlag(ScoreHeader header, ScoreData data, bool modified);
// The measure table's repeat and ending marks again from the score anchors
// of the song's first track, unless the rebuild is suppressed; 1 when linked.
int MidiLink_Rebuild(ScoreHeader header, ScoreData data);
// The document's measures take the playback marks of its score anchors
// (repeats, endings, jumps and where a jump's return stops), as the event
// iterator plays them (CMidiSong::ApplyScoreMarks).
void MidiLink_ApplyScoreMarks(LinkedMidiDoc& doc);
// 0 suppresses the measure table's rebuild, anything else allows it; answers
// `on` (also without a link).
int MidiLink_EnableMeasureRebuild(ScoreHeader header, ScoreData data, int on);

}  // namespace lyr
