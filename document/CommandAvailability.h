#pragma once
// Score commands that cannot do without a dialog, window or pass of another
// subsystem (the score tools' and structure editing's dialogs, the linked
// MIDI document of score playback, the velocity passes). Each is disabled
// by update-UI until the installed hooks have what it needs, so that no
// command of the score window does nothing.

namespace lyr {

class CEMFDoc;

// Whether the score of the document has a linked MIDI document (the MIDI
// windows, Refresh MIDI and the drum kit's definition work on it).
bool HasLinkedMidiDocument(CEMFDoc& doc);

// Maps the update handlers; mapped last, so that they decide the enabled
// state of these commands.
void MapCommandAvailability(CEMFDoc& doc);

}  // namespace lyr
