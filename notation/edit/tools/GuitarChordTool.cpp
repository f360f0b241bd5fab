// The guitar-chord tool: a chord under the click is edited in its property
// dialog and remembered; elsewhere the remembered chord goes in.

#include <algorithm>

#include "model/elements/GuitarChordElement.h"
#include "notation/edit/tools/InsertionFrame.h"
#include "notation/edit/tools/InsertionRoutines.h"
#include "notation/edit/records/RecordOrder.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/edit/layout/SymbolLayout.h"
#include "notation/edit/tools/ToolDialogs.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace {

constexpr std::size_t kHeaderBytes = 16;  // tag, length, flags, extra word and box

void RememberChord(CEMFEditScore& score, int offset) {
    const RecordBytes record = RowRecord(score, 0, offset);
    if (record.size() >= CEMFEditScore::kGuitarChordSize) {
        std::copy_n(record.begin(), CEMFEditScore::kGuitarChordSize, score.m_guitarChord.begin());
    }
}

// The property editing of the chord at `offset`; 4 (it changed or not: the
// dialog may have shown it anew), the chord remembered.
int EditChord(CEMFEditScore& score, int offset, InsertionStep& step) {
    CGuitarChordElement chord(&score, 0, offset);
    if (ToolDialog().GuitarChord(chord)) step.Wrote();
    RememberChord(score, offset);
    RenderRowStaff(score);
    return repaint::kAll;
}

}  // namespace

int EditingInsertionTools::InsertGuitarChord(CEMFEditScore& score, int /*tool*/, const RECT& rect) {
    InsertionStep step(score);
    if (!step.HasStaff()) return 0;
    step.Begin(undo::kStaff);
    const POINT point{rect.left, rect.top};
    CGuitarChordElement finder(&score, 0, -1);
    const int existing = finder.FindAtStaffPoint(point);
    int result = 0;
    switch (step.editMode) {
        case editmode::kInsert: {
            if (existing >= 0) {
                result = EditChord(score, existing, step);
                break;
            }
            CScoreElement fresh(&score, 0, -1);
            const int offset = fresh.Insert(RECT{point.x, point.y, point.x, point.y}, tag::kGuch,
                                            CGuitarChordElement::kSize);
            if (offset < 0) break;
            step.Wrote();
            // The remembered chord's name and diagram, behind the new record's header and box.
            const RecordSpan record = RowRecord(score, 0, offset);
            std::copy(score.m_guitarChord.begin() + kHeaderBytes, score.m_guitarChord.end(),
                      record.begin() + kHeaderBytes);
            if (HideModeOn()) SetRecordHidden(score, 0, offset, 1);
            PlaceGuitarChord(score, 0, offset, point.x, false, true);
            RememberChord(score, offset);
            ScoreMidiCalls().RenderStaffFrom(score.GetData(), 0, offset);
            result = repaint::kAll;
            break;
        }
        case editmode::kChange:
            if (existing >= 0) result = EditChord(score, existing, step);
            break;
        case editmode::kDeleteGroup:
            if (existing < 0 || finder.DeleteAtPoint(point) <= 0) break;
            RenderRowStaff(score);
            result = repaint::kAll;
            break;
        case editmode::kEditShape: {
            const int dragged = DraggedRecord(score);
            if (dragged < 0 || RowTag(score, 0, dragged) != tag::kGuch) break;
            MoveRecordIntoOrder(score, 0, dragged, -1, 1);
            result = repaint::kAll;
            break;
        }
        default: break;
    }
    return step.Finish(result);
}

}  // namespace lyr
