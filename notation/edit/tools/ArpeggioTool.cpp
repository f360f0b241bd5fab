// The arpeggio tool in every edit mode, through the arpeggio handle.

#include "model/elements/ArpeggioElement.h"
#include "notation/edit/tools/InsertionFrame.h"
#include "notation/edit/tools/InsertionRoutines.h"
#include "notation/edit/records/RowRecords.h"

namespace lyr {

namespace {

constexpr int kNoPartner = 0xFFFF;

// 2 within one staff, 3 when the handle's answer names a partner record.
int ScopeOf(int answer) {
    if (answer < 0) return repaint::kNothing;
    // The upper 16 bits of the answer hold the partner: 0x00050030 names partner 5 and repaints
    // the system, 0x00000030 names none and repaints the staff.
    const int partner = (answer >> 16) & 0xFFFF;
    return partner != 0 && partner != kNoPartner ? repaint::kSystem : repaint::kStaff;
}

}  // namespace

int EditingInsertionTools::ArpeggioTool(CEMFEditScore& score, int /*tool*/, const RECT& drawn) {
    InsertionStep step(score);
    const RECT rect = Normalised(drawn);
    // The direction comes from the rectangle as drawn, because the normalised one no longer shows
    // where the drag began. Equal top and bottom count as upwards.
    const bool downwards = drawn.top < drawn.bottom;
    step.Begin(undo::kSystem);
    CArpeggioElement arpeggio(&score, 0, -1);
    int result = 0;
    switch (step.editMode) {
        case editmode::kInsert: result = ScopeOf(arpeggio.InsertAtSelection(downwards ? 1 : 0, HideModeOn() ? 1 : 0)); break;
        case editmode::kChange: result = ScopeOf(arpeggio.UpdateAt(rect.left, rect.top, downwards ? 1 : 0)); break;
        case editmode::kDeleteGroup: {
            const int deleted = arpeggio.DeleteAt(rect.left, rect.top);
            // A negative answer means that nothing was deleted, and exactly 1 keeps the repaint to
            // the staff.
            result = deleted < 0 ? repaint::kNothing : deleted == 1 ? repaint::kStaff : repaint::kSystem;
            break;
        }
        case editmode::kEditShape: {
            const int dragged = DraggedRecord(score);
            // Without a dragged record the result stays 0, and the step is still closed by Finish
            // below.
            if (dragged < 0) break;
            arpeggio.SetPosition(&score, 0, dragged);
            const int answer = arpeggio.Update(-1);
            if (answer < 0) break;
            const RecordBytes record = RowRecord(score, 0, dragged);
            // The size check protects the read of byte 19. Equal bytes 18 and 19 limit the repaint
            // to the staff, whatever partner the answer names.
            const bool oneStaff = record.size() > 19 && record[18] == record[19];
            result = oneStaff || ((answer >> 16) & 0xFFFF) == 0 ? repaint::kStaff : ScopeOf(answer);
            break;
        }
        default: break;
    }
    return step.Finish(result);
}

}  // namespace lyr
