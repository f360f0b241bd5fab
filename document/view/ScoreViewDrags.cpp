#include "document/view/ScoreViewDrags.h"

#include "model/score/EditScore.h"
#include "notation/edit/tools/ArticulationTool.h"
#include "notation/edit/tools/DragCompletion.h"
#include "notation/edit/records/EditModes.h"
#include "notation/edit/records/StoreResults.h"
#include "notation/edit/tools/ToolDrag.h"
#include "notation/edit/tools/ToolPickUp.h"
#include "notation/layout/ChordLayout.h"
#include "store/edits/NotesAtPoint.h"
#include "store/records/StaffStream.h"

namespace lyr {
namespace {

// The page flag of a page whose systems are selected.
constexpr std::uint8_t kPageSelected = 0x40;
// A title drag repaints the whole page: its line lies below any page.
constexpr int kBelowAnyPage = 1 << 20;

bool RowPageSelected(CEMFEditScore& score) {
    const auto page = score.GetRowPage(0);
    return !page.empty() && (page[0] & kPageSelected) != 0;
}

// The note under `from` moved to the pitch under `to` through the store, in
// one undo step of its staff; true when it moved.
bool MoveNoteBetween(CEMFEditScore& score, POINT from, POINT to) {
    score.SelectContext();
    score.BeginUndoStep(undo::kStaff);
    const int chord = StoreOffset(EmfMoveNoteToPoint(score.GetData(), PackStaffPoint(from.x, from.y),
                                                     PackStaffPoint(to.x, to.y)));
    if (chord >= 0) LayoutChord(&score, chord, 1, 0, 0);
    score.EndUndoStep(chord >= 0 ? 1 : 0);
    return chord >= 0;
}

// A drag tool's move, with the area it changed; its end, true when the score changed.
template <class Tool>
bool MoveDrag(Tool& tool, POINT point, RECT* area) {
    if (tool.Move(point.x, point.y) != 1) return false;
    if (area != nullptr) *area = tool.Redraw();
    return true;
}
template <class Tool>
bool EndDrag(Tool& tool) {
    return tool.End() == 1 && tool.Changed();
}

}  // namespace

bool ScoreViewDrags::LineDragPress(CEMFEditScore& score, POINT point) {
    return m_lyricLine.Begin(score, point.x, point.y) == 1 || m_title.Begin(score, point.x, point.y) == 1;
}

bool ScoreViewDrags::LineDragMove(CEMFEditScore& /*score*/, POINT point, int* lineY) {
    if (m_title.Move(point.x, point.y) == 1) {
        if (lineY != nullptr) *lineY = kBelowAnyPage;
        return true;
    }
    if (m_lyricLine.Move(point.x, point.y) == 1) {
        // The lyric line follows the mouse.
        if (lineY != nullptr) *lineY = point.y;
        return true;
    }
    return false;
}

bool ScoreViewDrags::LineDragRelease(CEMFEditScore& /*score*/, POINT /*point*/) {
    const bool lyric = EndDrag(m_lyricLine);
    const bool title = EndDrag(m_title);
    return lyric || title;
}

bool ScoreViewDrags::NoteDragPress(CEMFEditScore& score, POINT point) { return m_note.Begin(score, point.x, point.y) == 1; }

bool ScoreViewDrags::NoteDragMove(CEMFEditScore& /*score*/, POINT point, RECT* area) {
    return MoveDrag(m_note, point, area);
}

bool ScoreViewDrags::NoteDragRelease(CEMFEditScore& score, POINT point) {
    const bool note = m_note.DraggingNote();
    const POINT press = m_note.PressPoint();
    const POINT head = m_note.StartHeadPoint();
    const int ended = m_note.End();
    if (ended < 0) return false;
    if (ended == 0) return true;  // the selection's moves are committed
    // A single note only previewed its pitch: the store moves it now from
    // its head to the pitch of the release. A rest's box was moved in place.
    if (note) return MoveNoteBetween(score, head, POINT{head.x, point.y});
    return press.y != point.y;
}

bool ScoreViewDrags::ObjectDragPress(CEMFEditScore& score, POINT point) {
    return m_guitarChord.Begin(score, point.x, point.y) == 1;
}

bool ScoreViewDrags::ObjectDragMove(CEMFEditScore& /*score*/, POINT point, RECT* area) {
    return MoveDrag(m_guitarChord, point, area);
}

bool ScoreViewDrags::ObjectDragRelease(CEMFEditScore& /*score*/, POINT /*point*/) { return EndDrag(m_guitarChord); }

bool ScoreViewDrags::TextDragPress(CEMFEditScore& score, POINT point) { return m_text.Begin(score, point.x, point.y) == 1; }

bool ScoreViewDrags::TextDragMove(CEMFEditScore& /*score*/, POINT point, RECT* area) { return MoveDrag(m_text, point, area); }

bool ScoreViewDrags::TextDragRelease(CEMFEditScore& /*score*/, POINT /*point*/) { return EndDrag(m_text); }

bool ScoreViewDrags::RangeToolRun(CEMFEditScore& score, POINT point) {
    return ArticulationTool(score, 0).Run(point.x, point.y) == 1;
}

void ScoreViewDrags::ClickSymbol(CEMFEditScore& score, POINT point) { lyr::ClickSymbol(score, 0, point, nullptr); }

bool ScoreViewDrags::ShapePress(CEMFEditScore& score, POINT point, const CStaffGeometry& geometry, RECT* area) {
    m_shapeGeometry = geometry;
    if (RowPageSelected(score) && m_group.OnLButtonDown(&score, point.x, point.y, area)) return true;
    return ToolDragBegin(score, point.x, point.y, area, geometry) != 0;
}

bool ScoreViewDrags::ShapeMove(CEMFEditScore& score, POINT point, RECT* area) {
    if (m_group.ItemCount() > 0) return m_group.OnMouseMove(&score, point.x, point.y, area, &m_shapeGeometry);
    return ToolDragMove(score, point.x, point.y, area, m_shapeGeometry, nullptr) != 0;
}

bool ScoreViewDrags::ShapeRelease(CEMFEditScore& score, const ZoomRatio& zoom, RECT* area) {
    if (m_group.ItemCount() > 0) {
        const POINT last = m_group.LastPoint();
        m_group.OnLButtonUp(&score, last.x, last.y, area, &zoom);
        return true;
    }
    return ToolDragEnd(score, area, 0, &zoom) != 0;
}

}  // namespace lyr
