/*
 * Supplies the default way to queue a main-window command and the single slot through which the
 * installed hooks are reached.
 */
#include "document/StructureCommandHooks.h"

#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace lyr {

void StructureCommandHooks::PostMainCommand(int id) {
    // Posted rather than sent, so the caller finishes before the command runs; without a main
    // window it is dropped.
    if (CWnd* frame = AfxGetMainWnd()) frame->PostMessage(WM_COMMAND, static_cast<WPARAM>(id));
}

HookSlot<StructureCommandHooks>& StructureCommandSlot() {
    static StructureCommandHooks absent;
    static HookSlot<StructureCommandHooks> slot(&absent);
    return slot;
}

}  // namespace lyr
