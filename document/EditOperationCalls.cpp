/*
 * Forwards notation editing's calls to the palette manager, the Repeats dialog and an articulation
 * tool built for one run, all through a single shared object without state.
 */
#include "document/EditOperationCalls.h"

#include "document/RepeatsDlg.h"
#include "document/palettes/PaletteManager.h"
#include "notation/edit/tools/ArticulationTool.h"

namespace lyr {

void DocumentEditOperations::SelectPaletteTool(int tool) {
    // Selecting toggles: a tool already checked stays the current one.
    if (!PaletteManager().IsChecked(tool)) PaletteManager().SelectTool(tool);
}

bool DocumentEditOperations::RepeatsDialog(int& count) { return RunRepeatsDialog(count); }

int DocumentEditOperations::RunArticulationTool(CEMFScore& score, int keep) {
    ArticulationTool tool(score, 0);
    // Run takes no arguments, so the keep value has to be in the tool before it starts.
    tool.m_keep = keep;
    return tool.Run();
}

DocumentEditOperations& DocumentEditOperationCalls() {
    static DocumentEditOperations calls;
    return calls;
}

}  // namespace lyr
