#pragma once
// Notes and rests put in, changed or deleted at a click with a note or rest
// tool: what the tool and the checked modifier tools (grace note, dots, the
// beam tools) ask for, the undo step the edit needs, and the edit itself on
// cursor row 0's staff.

namespace lyr {

class CEMFEditScore;

// What a note or rest tool hands to the store.
struct NoteToolSetup {
    int code = 0;       // duration code 1-9; 0x80 | count for a multi-measure rest
    int glyph = 0;      // head or rest glyph
    bool note = false;  // a note (else a rest)
    bool grace = false;
    bool multiRest = false;
    int dots = 0;
    int beamMask = 0;   // beams to the right (low nibble) and the left (high nibble)
    int stemFlags = 0;  // 0x04 down or 0x08 up, with 0x02 beamed or 0x01 flagged
};

// The setup for a note or rest tool in the edit mode with the stem direction
// a new note would take; false for another tool.
bool NoteToolSetupFor(int tool, int editMode, bool stemDown, NoteToolSetup& setup);

// The undo level an edit at the page point needs: 512, 32 when a tie of the
// row reaches less than 256 ahead, 128 for a multi-measure rest; in Delete by
// Group mode the stem at the point decides (256 with the previous system,
// 128 for a stem under an arpeggio); a new note in a chord whose arpeggio
// spans staves 128. `withPrevious` tells that the previous system belongs to
// the step.
int NoteUndoLevel(CEMFEditScore& score, const NoteToolSetup& setup, int editMode, int x, int y,
                  bool& withPrevious);

// The edit at the page point (x, y) of row 0's staff by the edit mode:
// Insert puts the note or rest in (3, or 4 for a whole-score or two-system
// step and for a multi-measure rest), Change gives the stem under the point
// the tool's value (3, 4 for a multi-measure rest), Delete by Group removes
// it (3, 4 as for Insert). 0 when nothing was done; -1 for another tool.
int InsertNoteOrRest(CEMFEditScore& score, int tool, int x, int y);

}  // namespace lyr
