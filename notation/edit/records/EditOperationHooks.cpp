/*
 * Holds the process-wide hook slot, which starts on the do-nothing default object.
 */
#include "notation/edit/records/EditOperationHooks.h"

namespace lyr {

HookSlot<EditOperationHooks>& EditOperationSlot() {
    static EditOperationHooks absent;
    static HookSlot<EditOperationHooks> slot(&absent);
    return slot;
}

}  // namespace lyr
