#pragma once
// The editing tools' own insertion routines, one per symbol kind: each
// inserts in Insert mode, changes the symbol under the point in Change mode,
// deletes it in Delete by Group mode and, in Edit Shape mode, completes the
// drop of the record the tool drag left. One undo step per call; the answer
// is the repaint code of InsertionTools.h. The composition root installs
// them into the symbol dispatch's hook table.

#include <array>
#include <cstdint>

#include "notation/edit/tools/InsertionTools.h"

namespace lyr {

// What the tools remember between uses besides the document settings
// (which keep the trill kind and the hairpin velocities new marks take).
struct InsertionDefaults {
    int customNumerator = 4, customDenominator = 4;  // the custom time signature tool's
};

class EditingInsertionTools : public InsertionTools {
public:
    int DeleteAnyAt(CEMFEditScore& score, int x, int y) override;
    // The value dialog (ToolDialogs.h) of the spanner or mark under the
    // point; a metronome mark opens the Tempo dialog.
    int PropertiesAt(CEMFEditScore& score, int x, int y) override;
    int MetronomeMarkTool(CEMFEditScore& score, int tool, const RECT& rect) override;
    int InsertClef(CEMFEditScore& score, int tool, const RECT& rect) override;
    int InsertBarline(CEMFEditScore& score, int tool, const RECT& rect) override;
    // The start and end of alternative repetition on the barline at the click.
    int EndingToolClick(CEMFEditScore& score, int tool, const RECT& rect) override;
    int InsertKeySignature(CEMFEditScore& score, int tool, const RECT& rect) override;
    int InsertTimeSignature(CEMFEditScore& score, int tool, const RECT& rect) override;
    int InsertRepeatSign(CEMFEditScore& score, int tool, const RECT& rect) override;
    int InsertTempo(CEMFEditScore& score, int tool, const RECT& rect) override;
    int InsertDynamic(CEMFEditScore& score, int tool, const RECT& rect) override;
    int InsertTrill(CEMFEditScore& score, int tool, const RECT& rect) override;
    int InsertHairpin(CEMFEditScore& score, int tool, const RECT& rect) override;
    int InsertSlur(CEMFEditScore& score, int tool, const RECT& rect) override;
    int InsertGuitarChord(CEMFEditScore& score, int tool, const RECT& rect) override;
    int InsertPedal(CEMFEditScore& score, int tool, const RECT& rect) override;
    int ArpeggioTool(CEMFEditScore& score, int tool, const RECT& rect) override;
    // The Glissando tool: StemTieTool in the current edit mode.
    int InsertGlissando(CEMFEditScore& score, int tool, const RECT& rect) override;
    int LineSymbolTool(CEMFEditScore& score, int tool, const RECT& rect) override;
    int GlyphSymbolTool(CEMFEditScore& score, int tool, const RECT& rect) override;

    InsertionDefaults defaults;

private:
    int LineSymbolToolStep(CEMFEditScore& score, int tool, const RECT& rect);
};
EditingInsertionTools& EditingInsertionRoutines();

// The metronome-mark tool in the given edit mode: 1 inserted or changed
// (the Tempo dialog answered OK), 2 deleted or moved, 0 nothing done.
int MetronomeMarkIn(CEMFEditScore& score, int editMode, const RECT& rect);

// The trill and arpeggio dialogs on the record at `offset` of row 0: 1 the
// record changed, 4 every one of its kind, 0 cancelled or no such record.
int EditTrillProperties(CEMFEditScore& score, int offset);
int EditArpeggioProperties(CEMFEditScore& score, int offset);
// Note Properties on the stem of the chord, stem or note head at `offset`
// (for a chord, its stem whose box holds `at`, staff coordinates, else its
// first): opened only for a stem with a mark that plays or a broken beam.
// 1 the stem changed, 4 marks given to every stem of the score, 0 nothing.
int EditStemProperties(CEMFEditScore& score, int offset, POINT at);

// The tie tool on the stem at the rectangle's top-left in `editMode`: a
// single-note stem tied to the next one of its voice (Insert, Change) or its
// tie removed (Delete by Group), each in one undo step reaching as far as
// the tie does. 2 when the tie's other end lies in the same system, 4
// elsewhere, 0 when nothing was done. These stem ties are glissandi: the
// Glissando tool reaches this; the palette's tie tools reach the note-level
// TieToolClick.
int StemTieTool(CEMFEditScore& score, int editMode, const RECT& rect);

// The drum-clef rule for a clef `code` at the page point in `editMode`:
// 1 allowed, 0 refused (with the notice). `drum` out: 1 a drum clef comes
// in, -1 one goes, 0 none is involved.
int CheckDrumClefRule(CEMFEditScore& score, int editMode, int code, POINT point, int* drum);

}  // namespace lyr
