#pragma once
// The question the library asks when a gray page is to become black and white
// and the caller wants the level confirmed: the user interface installs its
// Thresholding dialog here. Without one the proposed level is used.

namespace lyr {

// Shown the proposed level (0-255); answers the level to use (the proposed
// one when the user cancels).
using ThresholdAsker = int (*)(int proposed);

// Installs an asker (null: none) and answers the previous one.
ThresholdAsker SetThresholdAsker(ThresholdAsker asker);

// The installed asker's answer, or `proposed` without one.
int AskThresholdLevel(int proposed);

}  // namespace lyr
