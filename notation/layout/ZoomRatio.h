#pragma once
// The ratio with which page units become view pixels and back. The score
// view keeps {max(1, zoom percent), 100}; printing {device resolution x 97,
// page resolution x 100}.

#include <cstdint>

#include "platform/core/Geometry.h"

namespace lyr {

struct ZoomRatio {
    std::int32_t num = 1;
    std::int32_t den = 1;

    // (v x num + den / 2) / den and (v x den + num / 2) / num, truncating
    // toward zero. A ratio with a zero term (never made by the view) leaves
    // values as they are rather than dividing by zero.
    int Scale(int v) const;
    int Unscale(int v) const;
    POINT ScalePoint(int x, int y) const { return POINT{Scale(x), Scale(y)}; }
    POINT UnscalePoint(int x, int y) const { return POINT{Unscale(x), Unscale(y)}; }
    // In place; the size is scaled on its own so equal sizes stay equal.
    void ScaleRect(RECT* rect) const;
    void UnscaleRect(RECT* rect) const;
    bool IsOneToOne() const { return num == den; }
};

}  // namespace lyr
