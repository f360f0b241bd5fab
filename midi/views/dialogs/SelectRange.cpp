/*
 * Keeps a start and an end tick ordered and inside the song while either is typed, spun or reset.
 * Typed and spun values are snapped, then clamped by Held, then written by Store, and the result
 * says which bounds moved.
 */
#include "midi/views/dialogs/SelectRange.h"

#include <algorithm>

namespace lyr {

// Raising the end to at least the start gives std::clamp the ordered limits it requires.
SelectRange::SelectRange(std::int32_t rangeStart, std::int32_t rangeEnd, SelectGrid grid)
    : from(rangeStart), to(rangeStart), start(rangeStart), end(std::max(rangeStart, rangeEnd)), m_grid(std::move(grid)) {}

std::int32_t SelectRange::Held(std::int32_t tick) const { return std::clamp(tick, start, end); }

// With a range of 100 to 200, storing 300 as the start moves the end to 300 too and returns kFrom
// | kTo.
int SelectRange::Store(bool endBound, std::int32_t tick) {
    int changed = kNone;
    std::int32_t& bound = endBound ? to : from;
    if (bound != tick) changed |= endBound ? kTo : kFrom;
    bound = tick;
    if (to < from) {
        // The other bound follows.
        if (endBound) {
            from = to;
            changed |= kFrom;
        } else {
            to = from;
            changed |= kTo;
        }
    }
    return changed;
}

int SelectRange::TakeFrom(std::int32_t tick) {
    return Store(false, Held(m_grid.nearest ? m_grid.nearest(tick) : tick));
}

int SelectRange::TakeTo(std::int32_t tick) { return Store(true, Held(m_grid.up ? m_grid.up(tick) : tick)); }

int SelectRange::Spin(bool endBound, std::int32_t tick, int direction) {
    if (m_grid.step == 0 || direction == 0) return kNone;
    // The sum is formed in 64 bits so that it cannot overflow before it is clamped.
    const std::int64_t moved = static_cast<std::int64_t>(tick) + static_cast<std::int64_t>(m_grid.step) * direction;
    const auto clamped = static_cast<std::int32_t>(std::clamp<std::int64_t>(moved, start, end));
    return endBound ? TakeTo(clamped) : TakeFrom(clamped);
}

int SelectRange::SetFull(bool full) {
    const std::int32_t oldFrom = from;
    const std::int32_t oldTo = to;
    from = start;
    to = full ? end : start;
    return (from != oldFrom ? kFrom : kNone) | (to != oldTo ? kTo : kNone);
}

int SelectRange::TracksChosen(bool any) {
    if (any && Empty()) return SetFull(true);
    if (!any && !Empty()) {
        to = from;
        return kTo;
    }
    return kNone;
}

}  // namespace lyr
