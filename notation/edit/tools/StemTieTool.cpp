// The tie tool on stems, which the palette's Glissando tool is: a stem of
// one note tied to the next single-note stem of its voice (drawn as a
// straight line between them), or its tie removed.

#include "model/elements/ChordElements.h"
#include "model/elements/StaffScans.h"
#include "notation/edit/tools/InsertionFrame.h"
#include "notation/edit/tools/InsertionRoutines.h"

namespace lyr {

namespace {

constexpr int kEndInSystem = 256;  // the stem handle's answer when the tie ends in the same system

int ScopeOfTie(int answer) {
    if (answer == 0) return repaint::kNothing;
    return answer == kEndInSystem ? repaint::kStaff : repaint::kAll;
}

// The stem's tie and its partner's mark cleared in one undo step.
int RemoveStemTie(CEMFEditScore& score, CStemElement& handle) {
    if (handle.TieStartKind() == 0) return repaint::kNothing;
    bool fromPrevious = false;
    const int level = handle.TieUndoLevel(false, &fromPrevious);
    score.BeginUndoStep(level, fromPrevious);
    const int answer = handle.RemoveTie(1);
    score.EndUndoStep(1);
    // A mark without its partner goes too, though nothing showed it.
    return answer == 0 ? repaint::kStaff : ScopeOfTie(answer);
}

}  // namespace

int StemTieTool(CEMFEditScore& score, int editMode, const RECT& drawn) {
    const RECT rect = Normalised(drawn);
    score.SelectContext();
    CStaffScan scan;
    scan.Init(&score, 0);
    const int stem = scan.FindStemAt(rect.left, rect.top);
    if (stem < 0) return repaint::kNothing;
    CStemElement handle(&score, 0, stem);
    switch (editMode) {
        case editmode::kInsert:
        case editmode::kChange: return ScopeOfTie(handle.AddTie());
        case editmode::kDeleteGroup: return RemoveStemTie(score, handle);
        default: return repaint::kNothing;
    }
}

int EditingInsertionTools::InsertGlissando(CEMFEditScore& score, int /*tool*/, const RECT& rect) {
    return StemTieTool(score, EditMode(), rect);
}

}  // namespace lyr
