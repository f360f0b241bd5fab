/*
 * Rescales lengths by a fraction, rounding to the nearest for positive values; going back uses the
 * same helper with the two terms exchanged.
 */
#include "notation/layout/ZoomRatio.h"

namespace lyr {

namespace {

int Ratio(int v, std::int32_t times, std::int32_t by) {
    if (times == 0 || by == 0) return v;
    // The product is formed in 64 bits so that it cannot overflow. At 150/100, 33 gives (4950 +
    // 50) / 100 = 50, and back (5000 + 75) / 150 = 33.
    return static_cast<int>((static_cast<std::int64_t>(v) * times + by / 2) / by);
}

}  // namespace

int ZoomRatio::Scale(int v) const { return Ratio(v, num, den); }

int ZoomRatio::Unscale(int v) const { return Ratio(v, den, num); }

void ZoomRatio::ScaleRect(RECT* rect) const {
    if (!rect) return;
    const int left = Scale(rect->left);
    const int top = Scale(rect->top);
    rect->right = left + Scale(rect->right - rect->left);
    rect->bottom = top + Scale(rect->bottom - rect->top);
    // Written last, because the sizes above still need the old corner.
    rect->left = left;
    rect->top = top;
}

void ZoomRatio::UnscaleRect(RECT* rect) const {
    if (!rect) return;
    const int left = Unscale(rect->left);
    const int top = Unscale(rect->top);
    rect->right = left + Unscale(rect->right - rect->left);
    rect->bottom = top + Unscale(rect->bottom - rect->top);
    rect->left = left;
    rect->top = top;
}

}  // namespace lyr
