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
// The current MIDI document: the last one found, created or made current by
// the document itself; null when none.
LinkedMidiDoc* MidiLink_Current();
// The documents say so when they become current and when they go.
void MidiLink_SetCurrent(LinkedMidiDoc* doc);
void MidiLink_Forget(LinkedMidiDoc* doc);

// The lock: set while synchronisation is off.
void MidiLink_SetLock(bool locked);
bool MidiLink_IsLocked();
int MidiLink_Count();

}  // namespace lyr
