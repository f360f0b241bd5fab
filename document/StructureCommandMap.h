#pragma once
// The score document's structure and whole-score commands as entries of
// its command map: system, staff and score-part structure, unification,
// formatting, page setup and tempo, the structure and setup dialogs, the
// controller, drum-kit and MIDI refresh commands, transposition, the score
// header, the drum track and the MIDI windows, with their update handlers.

namespace lyr {

class CEMFDoc;

// Maps every command of the list above on `doc` (a later map entry for the
// same id wins, so this goes after the document's own entries).
void MapStructureCommands(CEMFDoc& doc);

}  // namespace lyr
