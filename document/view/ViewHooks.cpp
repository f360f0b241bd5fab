// The score view's seams, answered by plain fallbacks until installed.

#include "document/view/ViewDialogs.h"
#include "document/view/ViewDrags.h"
#include "document/view/ViewShellHooks.h"

namespace lyr {

HookSlot<ViewDragObjects>& ViewDragObjectsSlot() {
    static ViewDragObjects none;
    static HookSlot<ViewDragObjects> slot(&none);
    return slot;
}

HookSlot<ViewDialogs>& ViewDialogsSlot() {
    static ViewDialogs none;
    static HookSlot<ViewDialogs> slot(&none);
    return slot;
}

HookSlot<ViewShellHooks>& ViewShellHooksSlot() {
    static ViewShellHooks none;
    static HookSlot<ViewShellHooks> slot(&none);
    return slot;
}

}  // namespace lyr
