// The barline tools in every edit mode: a column of barlines over the
// system, its kind changed or deleted, a dragged barline dropped.

#include <iterator>

#include "model/elements/RecordAccess.h"
#include "notation/edit/layout/BarlineLayout.h"
#include "notation/edit/operations/BarlineOperations.h"
#include "notation/edit/operations/ScoreTies.h"
#include "notation/edit/records/RecordOrder.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/edit/tools/DragLimits.h"
#include "notation/edit/tools/InsertionFrame.h"
#include "notation/edit/tools/InsertionRoutines.h"
#include "notation/edit/tools/TempoWarning.h"
#include "store/edits/Barlines.h"
#include "store/edits/MeasureNumbers.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"
#include "store/records/ToolIds.h"

namespace lyr {

namespace {

// Indexed by the tool id minus tool::kBarline, so the order here must follow the order of the tool
// ids: the id two above kBarline gives 132.
constexpr int kBarlineKinds[] = {129, 131, 132, 136, 137, 140};

// The record of row 0's staff with the barline key, -1 when none.
int BarlineWithKey(CEMFEditScore& score, int key) {
    const StaffStreamView view = RowStream(score, 0);
    for (int at = 0; view && at >= 0; at = view.NextRecord(at)) {
        // The key, unlike the offset, can be compared between staves, so it finds the copy of one
        // barline on whichever staff row 0 stands on.
        if (view.TagAt(at) == tag::kBarl && EmfBarlineKey(score.GetData(), kEditRow, RowRecord(score, 0, at)) == key) return at;
    }
    return -1;
}

// Every copy of the dropped barline takes its new x and goes into order on
// its staff; false (nothing moved) when a staff of the system has none.
bool DropBarlineColumn(CEMFEditScore& score, int dragged) {
    // Key and box are read before the first walk, because the walks move row 0 to other staves,
    // where the offset in `dragged` no longer names this record.
    const int key = EmfBarlineKey(score.GetData(), kEditRow, RowRecord(score, 0, dragged));
    const RECT box = BoxRect(RowRecord(score, 0, dragged));
    const int staff = score.GetCurStaff(0);
    bool complete = true;
    // This pass only looks. Nothing is written until each staff visited has shown a copy, so a
    // false result leaves the records untouched.
    WalkStaves(score, 0, kWalkSystem, false, [&] { complete = complete && BarlineWithKey(score, key) >= 0; });
    if (complete) {
        WalkStaves(score, 0, kWalkSystem, false, [&] {
            const int copy = BarlineWithKey(score, key);
            const RecordSpan record = RowRecord(score, 0, copy);
            RECT place = BoxRect(record);
            // Only left and right come from the dragged barline; top and bottom stay those of the
            // copy on its own staff.
            place.left = box.left;
            place.right = box.right;
            SetBox(record, place);
            // Reordering comes after the box is set, since the record's place depends on its new x
            // and `record` was taken at the old offset.
            MoveRecordIntoOrder(score, 0, copy, -1, 0);
        });
    }
    score.SeekStaff(0, staff);
    return complete;
}

}  // namespace

int EditingInsertionTools::InsertBarline(CEMFEditScore& score, int tool, const RECT& rect) {
    const int index = tool - tool::kBarline;
    // A tool id outside the table returns before the step object exists, so no undo step is
    // opened.
    if (index < 0 || index >= static_cast<int>(std::size(kBarlineKinds))) return 0;
    const int kind = kBarlineKinds[index];
    InsertionStep step(score);
    const bool dropOrInsert = step.editMode == editmode::kInsert || step.editMode == editmode::kEditShape;
    const int reach = MinTieReachInSystem(score, 0);
    // The undo step covers the whole score only for an insert or drop with no dragged record, drag
    // state 0 and a tie reach from 1 to 255. A reach of 0 or 256, or a drag in progress, gives a
    // system step.
    const bool wholeScore = dropOrInsert && DraggedRecord(score) < 0 && score.m_nDragState == 0 && reach >= 1 &&
                            reach <= 255;
    step.Begin(wholeScore ? undo::kScore : undo::kSystem);
    const ScoreData data = score.GetData();
    const std::int32_t packed = PackStaffPoint(rect.left, rect.top);
    int result = 0;
    switch (step.editMode) {
        case editmode::kInsert: {
            const int offset = StoreOffset(EmfInsertBarlineAtPoint(data, packed, kind));
            // A negative offset means that no barline was written; the result stays 0 and goes to
            // Finish like that.
            if (offset < 0) break;
            step.Wrote();
            if (HideModeOn()) SetRecordHidden(score, 0, offset, 1);
            LayoutBarline(score, offset);
            RenumberEndingsAfterInsert(score);
            WarnTempoControllerStale();
            result = repaint::kAll;
            break;
        }
        case editmode::kChange: {
            const int offset = StoreOffset(EmfSetBarlineKindAtPoint(data, packed, kind));
            if (offset < 0) break;
            LayoutBarline(score, offset);
            RenumberEndings(score);
            result = repaint::kAll;
            break;
        }
        case editmode::kDeleteGroup:
            if (StoreOffset(EmfDeleteBarlineAtPoint(data, packed)) < 0) break;
            RenumberEndings(score);
            result = repaint::kAll;
            break;
        case editmode::kEditShape: {
            const int dragged = DraggedRecord(score);
            if (dragged >= 0 && RowTag(score, 0, dragged) == tag::kBarl) {
                // The limits are checked first, and a failed check skips the drop altogether. A
                // drop that answers false has moved no copy, so putting back the dragged box is
                // enough in both cases.
                if (!CheckDragLimits(score) || !DropBarlineColumn(score, dragged)) {
                    RestoreDraggedBox(score);
                } else {
                    // Measure numbers and MIDI data are brought up to date only after a completed
                    // drop, when the barlines have their final order.
                    EmfNumberMeasures(data, score.GetCurPart(0));
                    ScoreMidiCalls().Rebuild(data, 0, layout::kDepthSystem);
                }
            }
            // The repaint is asked for even when the drop was refused, since the dragged box has
            // then been put back.
            result = repaint::kAll;
            break;
        }
        default: break;
    }
    return step.Finish(result);
}

int EditingInsertionTools::EndingToolClick(CEMFEditScore& score, int tool, const RECT& rect) {
    // The qualification is needed: inside the member, the plain name would find the member itself,
    // which hides the namespace function.
    return lyr::EndingToolClick(score, tool, rect.left, rect.top);
}

}  // namespace lyr
