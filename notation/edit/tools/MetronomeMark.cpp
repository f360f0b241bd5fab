// The metronome-mark tool in every edit mode, through the Tempo dialog.

#include "model/elements/TaggedElements.h"
#include "notation/edit/tools/InsertionFrame.h"
#include "notation/edit/tools/InsertionRoutines.h"
#include "notation/edit/records/RecordOrder.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/edit/layout/SymbolLayout.h"
#include "notation/edit/tools/TempoWarning.h"
#include "notation/edit/tools/ToolDialogs.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"

namespace lyr {

// Runs one edit mode inside a staff-level step. Each case leaves by break, even on a miss or a
// cancelled dialog, so the Finish at the end is reached on every path. A result of 0 means nothing
// changed.
int MetronomeMarkIn(CEMFEditScore& score, int editMode, const RECT& rect) {
    InsertionStep step(score);
    step.Begin(undo::kStaff);
    CTempoMarkElement mark(&score, 0, -1);
    int result = 0;
    switch (editMode) {
        case editmode::kInsert: {
            const auto bytes = score.GetData().Bytes();
            TempoValues tempo{fld::I16(bytes, layout::data::kTempoUnit), fld::I16(bytes, layout::data::kTempo)};
            // The dialog starts from the tempo held in the score's data block. Zero or negative
            // values are replaced one by one, so 0 and 90 open as 4 and 90.
            if (tempo.beatUnit <= 0) tempo.beatUnit = 4;
            if (tempo.bpm <= 0) tempo.bpm = 120;
            if (!ToolDialog().Tempo(tempo)) break;
            // The rectangle has no width or height; only the press corner matters, and
            // PlaceTempoMark positions the new mark afterwards from the same x.
            const int offset = mark.Insert(RECT{rect.left, rect.top, rect.left, rect.top}, tempo.beatUnit, tempo.bpm);
            if (offset < 0) break;
            step.Wrote();
            if (HideModeOn()) SetRecordHidden(score, 0, offset, 1);
            PlaceTempoMark(score, 0, offset, rect.left, false);
            result = repaint::kRecord;
            break;
        }
        case editmode::kChange: {
            const int offset = mark.FindAtPoint(rect.left, rect.top);
            if (offset < 0) break;
            mark.SetPosition(&score, 0, offset);
            const RecordBytes record = RowRecord(score, 0, offset);
            TempoValues tempo{GetField(record, rec::temk::kBeatUnit), GetField(record, rec::temk::kBeatsPerMinute)};
            if (!ToolDialog().Tempo(tempo)) break;
            // The record is looked up again for writing, and only once the dialog is accepted, so
            // a cancel leaves both fields as they were.
            const RecordSpan changed = RowRecord(score, 0, offset);
            SetField(changed, rec::temk::kBeatUnit, tempo.beatUnit);
            SetField(changed, rec::temk::kBeatsPerMinute, tempo.bpm);
            CursorRow(score.GetData(), kEditRow).SetCurrentRecord(offset);
            result = repaint::kRecord;
            break;
        }
        case editmode::kDeleteGroup: {
            const int offset = mark.FindAtPoint(rect.left, rect.top);
            if (offset < 0) break;
            mark.SetPosition(&score, 0, offset);
            if (mark.Delete() > 0) result = repaint::kStaff;
            break;
        }
        case editmode::kEditShape: {
            // This mode acts on the record being dragged, not on the point. Records of other types
            // are left alone. Moving the record into order can change its offset, so the old one
            // must not be used afterwards.
            const int dragged = DraggedRecord(score);
            if (dragged < 0 || RowTag(score, 0, dragged) != tag::kTemk) break;
            MoveRecordIntoOrder(score, 0, dragged, -1, 1);
            result = repaint::kStaff;
            break;
        }
        default: break;
    }
    // The staff is rendered and the stale tempo controller warning raised only after a real
    // change.
    if (result != 0) {
        RenderRowStaff(score);
        WarnTempoControllerStale();
    }
    return step.Finish(result);
}

// The tool number is ignored; the current edit mode alone picks the action.
int EditingInsertionTools::MetronomeMarkTool(CEMFEditScore& score, int /*tool*/, const RECT& rect) {
    return MetronomeMarkIn(score, EditMode(), rect);
}

}  // namespace lyr
