/*
 * Turns a pixel extent into scroll positions and moves a place along it, keeping no state between
 * calls. Both step functions need the scale and maxSub computed for the axis, and report the
 * pixels moved after clamping.
 */
#include "document/view/ScaledScroll.h"

#include <algorithm>

namespace lyr {

ScaledAxis ScaleAxis(int content, int client, int oldScale) {
    ScaledAxis axis;
    const long long x = std::max(0, content);
    const long long w = std::max(0, client);
    axis.scale = static_cast<int>((x + static_cast<long long>(std::max(1, oldScale)) * w * 2) / kScrollRange + 1);
    // With scale - 1 extra clients, limit * scale + maxSub equals content - client: 100001 in 1000
    // at scale 4 gives total 25750, maxSub 1, and 24750 * 4 + 1 = 99001.
    const long long spread = x + (axis.scale - 1) * w;
    axis.total = static_cast<int>(spread / axis.scale);
    axis.maxSub = static_cast<int>(spread % axis.scale);
    axis.page = std::max(client - 20, 20);
    axis.line = std::max(client / 10, 10);
    return axis;
}

AxisStep StepByPixels(AxisPlace from, int scale, int limit, int maxSub, long long delta) {
    scale = std::max(1, scale);
    const long long start = static_cast<long long>(from.pos) * scale + from.sub;
    long long sub = from.sub + delta;
    // Whole positions, rounded towards minus infinity.
    long long units = sub >= 0 ? sub / scale : -((-sub + scale - 1) / scale);
    // Leaves 0..scale-1 also when moving back: -5 at scale 4 gives units -2, remainder 3.
    sub -= units * scale;
    long long pos = from.pos + units;
    if (pos < 0) {
        pos = 0;
        sub = 0;
    } else if (pos > limit || (pos == limit && sub > maxSub)) {
        pos = limit;
        sub = maxSub;
    }
    AxisStep step;
    step.place = AxisPlace{static_cast<int>(pos), static_cast<int>(sub)};
    step.pixels = pos * scale + sub - start;
    return step;
}

AxisStep StepByUnits(AxisPlace from, int scale, int limit, int maxSub, long long delta) {
    scale = std::max(1, scale);
    const long long pos = std::clamp<long long>(from.pos + delta, 0, std::max(0, limit));
    AxisStep step;
    step.place = AxisPlace{static_cast<int>(pos), pos == limit ? maxSub : 0};
    // The dropped remainder counts: from position 10, remainder 3, to 11 at scale 4 is 1 pixel.
    step.pixels = (pos - from.pos) * scale + (step.place.sub - from.sub);
    return step;
}

long long MulDivRounded(long long value, long long numerator, long long denominator) {
    if (denominator == 0) return 0;
    const long long product = value * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    const long long half = (denominator < 0 ? -denominator : denominator) / 2;
    // Rounding the magnitude sends halves away from zero: 5/2 gives 3, -5/2 gives -3.
    const long long magnitude = ((product < 0 ? -product : product) + half) / (denominator < 0 ? -denominator : denominator);
    return negative ? -magnitude : magnitude;
}

}  // namespace lyr
