#pragma once
// The arithmetic of scaled scrolling: a score page at 400 % is far larger
// than a scroll bar's range, so every scroll position stands for `scale`
// pixels and a remainder (0..scale-1) keeps the exact pixel between two
// positions. The last position carries its own remainder, so that it shows
// the content's last column exactly. No window here: the view applies the
// results to its bars and pixels.

#include <cstdint>

namespace lyr {

// The largest range a scroll bar addresses.
inline constexpr int kScrollRange = 32767;

// One axis of a content `content` pixels long shown in `client` pixels.
struct ScaledAxis {
    int scale = 1;   // pixels per scroll position
    int total = 0;   // scroll size: the limit is total - client
    int maxSub = 0;  // the remainder of the last position
    int page = 20;   // page and line steps in pixels
    int line = 10;
};
// `oldScale` is the scale in force before (it widens the margin the client takes).
ScaledAxis ScaleAxis(int content, int client, int oldScale);

// Where one axis is: scroll position and remainder.
struct AxisPlace {
    int pos = 0;
    int sub = 0;
    bool operator==(const AxisPlace&) const = default;
};
struct AxisStep {
    AxisPlace place;
    long long pixels = 0;  // how far the content moved (positive: towards the end)
};
// A move by `delta` pixels, stopping at 0 and at (limit, maxSub).
AxisStep StepByPixels(AxisPlace from, int scale, int limit, int maxSub, long long delta);
// A move by `delta` scroll positions (the thumb): the remainder is 0, or
// maxSub at the limit.
AxisStep StepByUnits(AxisPlace from, int scale, int limit, int maxSub, long long delta);

// value x numerator / denominator rounded to the nearest; the answer for a
// zero denominator is for the caller to decide (nothing here).
long long MulDivRounded(long long value, long long numerator, long long denominator);

}  // namespace lyr
