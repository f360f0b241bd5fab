#pragma once
// The editing tools' own insertion routines, one per symbol kind: each
// inserts in Insert mode, changes the symbol under the point in Change mode,
// deletes it in Delete by Group mode and, in Edit Shape mode, completes the
// drop of the record the tool drag left. One undo step per call; the answer
// is the repaint code of InsertionTools.h. The composition root installs
// them into the symbol dispatch's hook table.

#include <array>
#include <cstdint>

#include "notation/edit/InsertionTools.h"

namespace lyr {

// What the tools remember between uses: the trill kind written into new
// trills and the four hairpin opening velocities (crescendo start and end,
// decrescendo end and start).
struct InsertionDefaults {
    int trillKind = 132;
    std::array<std::uint8_t, 4> hairpinVelocities{50, 105, 50, 105};
    int customNumerator = 4, customDenominator = 4;  // the custom time signature tool's
    bool drumClefNotice = true;  // cleared when the user asks not to see it again
};

class EditingInsertionTools : public InsertionTools {
public:
    int DeleteAnyAt(CEMFEditScore& score, int x, int y) override;
    int InsertClef(CEMFEditScore& score, int tool, const RECT& rect) override;
    int InsertBarline(CEMFEditScore& score, int tool, const RECT& rect) override;
    int InsertKeySignature(CEMFEditScore& score, int tool, const RECT& rect) override;
    int InsertTimeSignature(CEMFEditScore& score, int tool, const RECT& rect) override;
    int InsertRepeatSign(CEMFEditScore& score, int tool, const RECT& rect) override;
    int InsertTempo(CEMFEditScore& score, int tool, const RECT& rect) override;
    int InsertDynamic(CEMFEditScore& score, int tool, const RECT& rect) override;
    int InsertTrill(CEMFEditScore& score, int tool, const RECT& rect) override;
    int InsertHairpin(CEMFEditScore& score, int tool, const RECT& rect) override;
    int InsertSlur(CEMFEditScore& score, int tool, const RECT& rect) override;
    int LineSymbolTool(CEMFEditScore& score, int tool, const RECT& rect) override;
    int GlyphSymbolTool(CEMFEditScore& score, int tool, const RECT& rect) override;

    InsertionDefaults defaults;
};
EditingInsertionTools& EditingInsertionRoutines();

// The drum-clef rule for a clef `code` at the page point in `editMode`:
// 1 allowed, 0 refused (with the notice). `drum` out: 1 a drum clef comes
// in, -1 one goes, 0 none is involved.
int CheckDrumClefRule(CEMFEditScore& score, int editMode, int code, POINT point, int* drum);

}  // namespace lyr
