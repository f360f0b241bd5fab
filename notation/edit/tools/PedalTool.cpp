// The pedal tools in every edit mode: a pedal line, or a change mark put
// into the line under the click.

#include "model/elements/ElementGroups.h"
#include "notation/edit/tools/InsertionFrame.h"
#include "notation/edit/tools/InsertionRoutines.h"
#include "notation/edit/records/RowRecords.h"
#include "store/records/RecordTags.h"
#include "store/records/ToolIds.h"

namespace lyr {

namespace {

// Indexed by the tool's distance from kPedal: the first pedal tool makes kind 16, the second kind
// 32.
constexpr int kPedalKinds[] = {16, 32};
// A new line's extent from the click, in line spacings: a click gives no
// rectangle of its own.
constexpr int kNewLineSpaces = 8;

}  // namespace

// Each edit mode sets a repaint result, and 0 means nothing was done. The early returns come
// before the step begins.
int EditingInsertionTools::InsertPedal(CEMFEditScore& score, int tool, const RECT& rect) {
    const int index = tool - tool::kPedal;
    if (index < 0 || index > 1) return 0;
    InsertionStep step(score);
    if (!step.HasStaff()) return 0;
    step.Begin(undo::kStaff);
    const POINT point{rect.left, rect.top};
    CPedalGroup pedal = CPedalGroup::CPedalGroupForScore(&score, 0);
    int result = 0;
    switch (step.editMode) {
        case editmode::kInsert: {
            // A click on an existing line puts a change mark into it. If that fails no new line is
            // started on top of it.
            if (pedal.FindAtPoint(point.x, point.y) >= 0) {
                if (pedal.InsertChangeMark(point) >= 0) result = repaint::kStaff;
                break;
            }
            const int s = step.geometry.m_nSpacing;
            // With spacing 10, a click at (100, 50) gives a line from x 100 to 180 and y 40 to 60.
            const RECT line{point.x, point.y - s, point.x + kNewLineSpaces * s, point.y + s};
            const int offset = pedal.Insert(line, kPedalKinds[index]);
            if (offset < 0) break;
            if (HideModeOn()) pedal.SetHidden(1);
            result = repaint::kStaff;
            break;
        }
        case editmode::kChange:
            if (pedal.InsertChangeMark(point) >= 0) result = repaint::kStaff;
            break;
        case editmode::kDeleteGroup:
            if (pedal.FindAtPoint(point.x, point.y) >= 0 && pedal.DeleteAt(point.x, point.y)) result = repaint::kStaff;
            break;
        case editmode::kEditShape: {
            const int dragged = DraggedRecord(score);
            // The drag may belong to some other kind of record, so only one with the kPedd tag is
            // moved.
            if (dragged < 0 || RowTag(score, 0, dragged) != tag::kPedd) break;
            CPedalGroup group(&score, 0, dragged);
            const RECT box = BoxRect(RowRecord(score, 0, dragged));
            // The record's box is relative to the staff, and the staff's corner is added to give
            // MoveTo page coordinates.
            const RECT page{box.left + step.geometry.m_nLeft, box.top + step.geometry.m_nTop,
                            box.right + step.geometry.m_nLeft, box.bottom + step.geometry.m_nTop};
            if (group.MoveTo(page) >= 0) result = repaint::kSystem;
            break;
        }
        default: break;
    }
    // The staff is rendered while the step is still open, whatever the result.
    RenderRowStaff(score);
    return step.Finish(result);
}

}  // namespace lyr
