/*
 * Keeps two tied values in order: under EndNotBelowStart, a start moved to 90 past an end of 80
 * makes both 90.
 */
#include "tools/properties/SliderCoupling.h"

namespace lyr {

void CoupleSliders(SliderCoupling coupling, bool startMoved, int& start, int& end) {
    const bool broken = (coupling == SliderCoupling::EndNotBelowStart && end < start) ||
                        (coupling == SliderCoupling::StartNotBelowEnd && start < end);
    if (!broken) return;
    if (startMoved) {
        end = start;
    } else {
        start = end;
    }
}

}  // namespace lyr
