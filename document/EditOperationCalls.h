#pragma once
// What the score document's layer answers in notation editing's operation
// seam: the palette's current tool (the ending tools hand over to each
// other), the Repeats dialog of the ending tool and the articulation tool
// that erases the articulations of a selection.

#include "notation/edit/records/EditOperationHooks.h"

namespace lyr {

class DocumentEditOperations : public EditOperationHooks {
public:
    void SelectPaletteTool(int tool) override;
    bool RepeatsDialog(int& count) override;
    int RunArticulationTool(CEMFScore& score, int keep) override;
};

// The program's one instance (installed by app/CompositionRoot.cpp).
DocumentEditOperations& DocumentEditOperationCalls();

}  // namespace lyr
