#pragma once
// The level at which a gray page is made black and white before it is
// recognised. The program keeps it with its scanner settings and installs a
// function answering it; without one the middle level, 128, is used.

#include "platform/core/HookSlot.h"

namespace lyr {

using GreyThresholdFunction = int();

HookSlot<GreyThresholdFunction>& GreyThresholdSlot();
// The installed function's level (0-255), or 128.
int RecognitionGreyThreshold();

}  // namespace lyr
