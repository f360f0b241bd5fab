/*
 * Carries out the plain drag of a chord: a horizontal shift of its boxes, with the page area
 * touched reported for repainting. ToolDragMove turns the pointer position into a distance and
 * leaves the shifting to MoveChord; ToolDragEnd passes the commit on.
 */
#include "notation/edit/ChordDragSteps.h"

#include "model/elements/ChordElements.h"
#include "model/score/EditScore.h"
#include "notation/edit/DragCompletion.h"
#include "platform/gfx/GdiGeometry.h"

namespace lyr {

void ChordDragSteps::ToolDragMove(CEMFEditScore& score, int x, int /*y*/, RECT* area,
                                  const CStaffGeometry* /*geometry*/, bool& /*corrected*/) {
    if (score.m_nDragRecord < 0) return;
    CScoreElement record(&score, 0, score.m_nDragRecord);
    RECT before{};
    record.GetPageRect(&before);
    // The distance runs from the drag's start point: x 130 with a start at 100 shifts by 30.
    MoveChord(score, score.m_nDragRecord, x - score.m_ptDragStart.x, 0);
    RECT after{};
    record.GetPageRect(&after);
    // Covers the old and the new place, and keeps what the caller had already gathered in the
    // area.
    if (area) *area = UnionRects(*area, UnionRects(before, after));
}

namespace chordsteps {
// Shifts a chord's box, its stems' and its arpeggio's.
void ShiftWithArpeggio(CVrteElement& chord, int dx) {
    chord.ShiftChord(dx);
    CScoreElement arpeggio;
    if (!chord.FindArpeggio(&arpeggio)) return;
    RECT box{};
    const int extra = arpeggio.GetRect(&box);
    // Writes back the value GetRect returned, so only the box changes.
    arpeggio.SetRect(RECT{box.left + dx, box.top, box.right + dx, box.bottom}, extra);
}
}  // namespace chordsteps

int ChordDragSteps::MoveChord(CEMFScore& score, int chord, int dx, int /*dy*/) {
    CVrteElement handle(&score, 0, chord);
    if (!handle.GetChordRecord()) return 0;
    // The chord joined by a cross-staff arpeggio goes along.
    CScoreElement partner;
    // Grace chords move alone. The partner may lie on another row, hence the second handle.
    const bool linked = !handle.IsGrace() && handle.FindLinkedArpeggioChord(&partner);
    chordsteps::ShiftWithArpeggio(handle, dx);
    if (linked) {
        CVrteElement other(&score, partner.Row(), partner.Offset());
        chordsteps::ShiftWithArpeggio(other, dx);
    }
    return 1;
}

int ChordDragSteps::ToolDragEnd(CEMFEditScore& score, RECT* area, int keepUndoOpen, const ZoomRatio* view) {
    return lyr::ToolDragEnd(score, area, keepUndoOpen, view);
}

HookSlot<ChordDragSteps>& ChordDragStepSlot() {
    static ChordDragSteps plain;
    static HookSlot<ChordDragSteps> slot(&plain);
    return slot;
}

}  // namespace lyr
