#include "notation/edit/EditOperationHooks.h"

namespace lyr {

HookSlot<EditOperationHooks>& EditOperationSlot() {
    static EditOperationHooks absent;
    static HookSlot<EditOperationHooks> slot(&absent);
    return slot;
}

}  // namespace lyr
