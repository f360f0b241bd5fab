#include "document/GreyThreshold.h"

namespace lyr {
namespace {

int MiddleLevel() { return 128; }

}  // namespace

HookSlot<GreyThresholdFunction>& GreyThresholdSlot() {
    static HookSlot<GreyThresholdFunction> slot(&MiddleLevel);
    return slot;
}

int RecognitionGreyThreshold() { return GreyThresholdSlot().Get()(); }

}  // namespace lyr
