#pragma once
// What the editing operations of the score object ask of the layers above
// them or of editing parts that come later: the palette's current tool, the
// Repeats dialog and the articulation tool (ArticulationTool.h) that deletes
// the articulations of a selection. Until they are installed the answers
// are those of a program without them: no tool change, the dialog
// cancelled, nothing deleted.

#include "platform/core/Geometry.h"
#include "platform/core/HookSlot.h"

namespace lyr {

class CEMFScore;

class EditOperationHooks {
public:
    virtual ~EditOperationHooks() = default;
    // The palette's current tool becomes `tool` (the ending tools hand over to each other).
    virtual void SelectPaletteTool(int /*tool*/) {}
    // The "Repeats" dialog on `count`; true on OK with the chosen count in it.
    virtual bool RepeatsDialog(int& /*count*/) { return false; }
    // The articulation tool over row 0 with its articulation and tie flags
    // (`keep`), run without a point: it erases the marks, trills and slurs of
    // the selection under its own undo step (level 32); 1 when it removed something.
    virtual int RunArticulationTool(CEMFScore& /*score*/, int /*keep*/) { return 0; }
};

HookSlot<EditOperationHooks>& EditOperationSlot();
inline EditOperationHooks& EditOperations() { return *EditOperationSlot().Get(); }

}  // namespace lyr
