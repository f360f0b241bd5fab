#pragma once
// The score document's command map: what the document itself answers (the
// Save, New Window, Undo, Redo, Recognize and New MIDI View items) and the
// groups of editing commands (edit modes, options, stems and voices).
// Commands reach the document after the score view and before the frames
// and the application; update handlers only read the store and the options.

namespace lyr {

class CEMFDoc;

void MapScoreCommands(CEMFDoc& doc);

}  // namespace lyr
