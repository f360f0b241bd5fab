#pragma once
// The question the library asks when a gray page is to become black and white
// and the caller wants the level confirmed: the user interface installs its
// Thresholding dialog here. Without one the proposed level is used.

#include "platform/core/HookSlot.h"

namespace lyr {

// Shown the proposed level (0-255); answers the level to use (the proposed
// one when the user cancels).
using ThresholdAskerFunction = int(int proposed);
using ThresholdAsker = ThresholdAskerFunction*;

// The slot of the asker; its fallback answers the proposed level.
HookSlot<ThresholdAskerFunction>& ThresholdAskerSlot();
// Installs an asker (null: none) and answers the previous one.
inline ThresholdAsker SetThresholdAsker(ThresholdAsker asker) { return ThresholdAskerSlot().Set(asker); }

// The installed asker's answer, or `proposed` without one.
int AskThresholdLevel(int proposed);

}  // namespace lyr
