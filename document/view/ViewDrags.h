#pragma once
// The drag objects a press in the score view is offered to, in this order:
// the line drag (a staff's lyric line, then the title block), then (after
// the pending paste) the note and rest drag, the object drag (guitar
// chords) and the text drag; then the articulation tool over the point (a
// temporary range tool). In Edit Shape the document's drag tool (the
// selected chords of a system), then the shape drag. Ctrl+click lets the
// score act on the symbol under the point. Notation editing makes them
// (ScoreViewDrags.h); with nothing installed no drag takes a press and the
// press inserts or selects.
//
// Points are page units. A call that answers true took the press or
// changed something; `area` (page units) is what to repaint.

#include "platform/core/Geometry.h"
#include "platform/core/HookSlot.h"

namespace lyr {

class CEMFEditScore;
class CStaffGeometry;
struct ZoomRatio;

class ViewDragObjects {
public:
    virtual ~ViewDragObjects() = default;

    virtual bool LineDragPress(CEMFEditScore& /*score*/, POINT /*point*/) { return false; }
    // The dragged line's page y (for the band to repaint) in `lineY`.
    virtual bool LineDragMove(CEMFEditScore& /*score*/, POINT /*point*/, int* /*lineY*/) { return false; }
    // True when the score changed.
    virtual bool LineDragRelease(CEMFEditScore& /*score*/, POINT /*point*/) { return false; }

    virtual bool NoteDragPress(CEMFEditScore& /*score*/, POINT /*point*/) { return false; }
    virtual bool NoteDragActive() const { return false; }
    virtual bool NoteDragMove(CEMFEditScore& /*score*/, POINT /*point*/, RECT* /*area*/) { return false; }
    // True when the score changed (a single note is moved from the press to here).
    virtual bool NoteDragRelease(CEMFEditScore& /*score*/, POINT /*point*/) { return false; }

    virtual bool ObjectDragPress(CEMFEditScore& /*score*/, POINT /*point*/) { return false; }
    virtual bool ObjectDragActive() const { return false; }
    virtual bool ObjectDragMove(CEMFEditScore& /*score*/, POINT /*point*/, RECT* /*area*/) { return false; }
    // True when the score changed.
    virtual bool ObjectDragRelease(CEMFEditScore& /*score*/, POINT /*point*/) { return false; }

    virtual bool TextDragPress(CEMFEditScore& /*score*/, POINT /*point*/) { return false; }
    virtual bool TextDragActive() const { return false; }
    virtual bool TextDragMove(CEMFEditScore& /*score*/, POINT /*point*/, RECT* /*area*/) { return false; }
    // True when the score changed.
    virtual bool TextDragRelease(CEMFEditScore& /*score*/, POINT /*point*/) { return false; }

    // A temporary range tool (the articulation tool) over the point: true when it acted.
    virtual bool RangeToolRun(CEMFEditScore& /*score*/, POINT /*point*/) { return false; }

    // Ctrl+click: the score acts on the symbol under the point.
    virtual void ClickSymbol(CEMFEditScore& /*score*/, POINT /*point*/) {}

    // Edit Shape: the document's drag tool first, then the shape drag.
    virtual bool ShapePress(CEMFEditScore& /*score*/, POINT /*point*/, const CStaffGeometry& /*geometry*/,
                            RECT* /*area*/) {
        return false;
    }
    virtual bool ShapeMove(CEMFEditScore& /*score*/, POINT /*point*/, RECT* /*area*/) { return false; }
    virtual bool ShapeRelease(CEMFEditScore& /*score*/, const ZoomRatio& /*zoom*/, RECT* /*area*/) { return false; }
};

HookSlot<ViewDragObjects>& ViewDragObjectsSlot();
inline ViewDragObjects& ViewDrags() { return *ViewDragObjectsSlot().Get(); }

}  // namespace lyr
