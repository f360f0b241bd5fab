#pragma once
// The drag objects a press in the score view is offered to, in this order:
// the note drag, the line drag, then (after the pending paste) the range
// tool, the object drag and the text drag; a temporary range tool over the
// point; and in Edit Shape the document's drag tool, then the shape drag.
// The editing tools install theirs; with nothing installed no drag takes a
// press and the press inserts or selects.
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

    virtual bool NoteDragPress(CEMFEditScore& /*score*/, POINT /*point*/) { return false; }
    virtual bool NoteDragMove(CEMFEditScore& /*score*/, POINT /*point*/) { return false; }
    virtual bool NoteDragRelease(CEMFEditScore& /*score*/, POINT /*point*/) { return false; }

    virtual bool LineDragPress(CEMFEditScore& /*score*/, POINT /*point*/) { return false; }
    // The dragged line's page y (for the band to repaint) in `lineY`.
    virtual bool LineDragMove(CEMFEditScore& /*score*/, POINT /*point*/, int* /*lineY*/) { return false; }
    virtual bool LineDragRelease(CEMFEditScore& /*score*/, POINT /*point*/) { return false; }

    virtual bool RangeToolPress(CEMFEditScore& /*score*/, POINT /*point*/) { return false; }
    virtual bool RangeToolActive() const { return false; }
    virtual bool RangeToolMove(CEMFEditScore& /*score*/, POINT /*point*/, RECT* /*area*/) { return false; }
    // -1 nothing done, 0 the score changed, 1 the tool's symbol goes over `area`.
    virtual int RangeToolRelease(CEMFEditScore& /*score*/, POINT /*point*/, RECT* /*area*/) { return -1; }
    // A temporary range tool over the point: true when it acted.
    virtual bool RangeToolRun(CEMFEditScore& /*score*/, POINT /*point*/) { return false; }

    virtual bool ObjectDragPress(CEMFEditScore& /*score*/, POINT /*point*/) { return false; }
    virtual bool ObjectDragActive() const { return false; }
    virtual bool ObjectDragMove(CEMFEditScore& /*score*/, POINT /*point*/, RECT* /*area*/) { return false; }
    virtual bool ObjectDragRelease(CEMFEditScore& /*score*/, POINT /*point*/) { return false; }

    virtual bool TextDragPress(CEMFEditScore& /*score*/, POINT /*point*/) { return false; }
    virtual bool TextDragActive() const { return false; }
    virtual bool TextDragMove(CEMFEditScore& /*score*/, POINT /*point*/, RECT* /*area*/) { return false; }
    virtual bool TextDragRelease(CEMFEditScore& /*score*/, POINT /*point*/) { return false; }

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
