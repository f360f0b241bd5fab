#pragma once
// What the editing operations of the score object ask of the layers above
// them or of editing parts that come later: the palette's current tool, the
// Repeats dialog, the barline search across a system, the voice word of a
// two-record spanner, the selection step at a point, and the articulation
// tool (ArticulationTool.h) that deletes the articulations of a selection.
// Until they are installed the answers are those of a program
// without them: no tool change, the dialog cancelled, no barline found
// across the system, no spanner voice set, no symbol selected, nothing
// deleted.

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
    // The barline under the page point found across row 0's system: its
    // offset in row 0's staff (the row put on that staff), -1 when none.
    virtual int BarlineAcrossSystem(CEMFScore& /*score*/, int /*x*/, int /*y*/) { return -1; }
    // Selects the symbol under the page point of row 0's staff, its
    // rectangle in `out`: 1 when the selection changed, 0 when not, -1 when
    // no symbol is there.
    virtual int SelectSymbolAt(CEMFScore& /*score*/, int /*x*/, int /*y*/, RECT* /*out*/) { return -1; }
    // The articulation tool over row 0 with its articulation and tie flags
    // (`keep`), run without a point: it erases the marks, trills and slurs of
    // the selection under its own undo step (level 32); 1 when it removed something.
    virtual int RunArticulationTool(CEMFScore& /*score*/, int /*keep*/) { return 0; }
};

HookSlot<EditOperationHooks>& EditOperationSlot();
inline EditOperationHooks& EditOperations() { return *EditOperationSlot().Get(); }

}  // namespace lyr
