// The tie tool on stems: a stem of one note tied to the next single-note
// stem of its voice, or its tie removed.

#include "model/elements/ChordElements.h"
#include "model/elements/StaffScans.h"
#include "notation/edit/InsertionFrame.h"
#include "notation/edit/InsertionRoutines.h"

namespace lyr {

namespace {

constexpr int kEndInSystem = 256;  // the stem handle's answer when the tie ends in the same system

int ScopeOfTie(int answer) {
    if (answer == 0) return repaint::kNothing;
    return answer == kEndInSystem ? repaint::kStaff : repaint::kAll;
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
        case mode::kInsert:
        case mode::kChange: return ScopeOfTie(handle.AddTie());
        case mode::kDeleteGroup: return ScopeOfTie(handle.RemoveTie(1));
        default: return repaint::kNothing;
    }
}

}  // namespace lyr
