/*
 * Keeps the replaceable function that answers the threshold; the slot starts with one answering
 * the middle level, so a call finds a function from the start.
 */
#include "document/GreyThreshold.h"

#include "recognition/analysis/RecognitionPageList.h"

namespace lyr {
namespace {

int MiddleLevel() { return kMiddleGreyLevel; }

}  // namespace

HookSlot<GreyThresholdFunction>& GreyThresholdSlot() {
    static HookSlot<GreyThresholdFunction> slot(&MiddleLevel);
    return slot;
}

int RecognitionGreyThreshold() { return GreyThresholdSlot().Get()(); }

}  // namespace lyr
