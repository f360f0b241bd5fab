/*
 * Keeps the one slot for the level question; until an asker is installed, the proposed level comes
 * back unchanged.
 */
#include "imaging/library/ThresholdAsker.h"

namespace lyr {

namespace {
int UseProposed(int proposed) { return proposed; }
}  // namespace

HookSlot<ThresholdAskerFunction>& ThresholdAskerSlot() {
    static HookSlot<ThresholdAskerFunction> slot(&UseProposed);
    return slot;
}

int AskThresholdLevel(int proposed) { return ThresholdAskerSlot().Get()(proposed); }

}  // namespace lyr
