#pragma once
// The heights of the graphical-controller lanes (0 to 6) in the "VOVView"
// block: the velocity lane in the low nibble of byte 105, the tempo lane in
// the high one; the lane kind chosen (the high nibble of byte 104) is the one
// changed. Without a chosen kind nothing changes.

namespace lyr {

// Heights above 6 become 6.
void SetControllerLaneHeight(int height);
// 1 when the chosen lane's height went down (up) by one.
int DecreaseControllerLaneHeight();
int IncreaseControllerLaneHeight();

}  // namespace lyr
