#pragma once
// The score document's command map: what the document itself answers (the
// Save, New Window, Undo, Redo and Recognize items), what it hands to score
// playback (MIDI views, the virtual drum kit) and the score tools (Error
// Check), and the groups of editing commands (edit modes, options, stems and
// voices).
// Commands reach the document after the score view and before the frames
// and the application; update handlers only read the store and the options.

namespace lyr {

class CEMFDoc;

void MapScoreCommands(CEMFDoc& doc);

}  // namespace lyr
