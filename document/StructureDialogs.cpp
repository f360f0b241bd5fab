/*
 * Keeps the one dialog slot, which starts on the default, cancelling table.
 */
#include "document/StructureDialogs.h"

namespace lyr {

HookSlot<StructureDialogs>& StructureDialogsSlot() {
    static StructureDialogs cancelled;
    static HookSlot<StructureDialogs> slot(&cancelled);
    return slot;
}

}  // namespace lyr
