#pragma once
// The time range the Select dialog chooses, [from, to) within the song's
// bounds (from >= to: empty): typed and spun times go to the document's snap
// grid and stay within the song, and one bound pulls the other along.

#include <cstdint>
#include <functional>

namespace lyr {

struct SelectGrid {
    // The grid point nearest to a tick and the one at or above it (the tick
    // itself while snapping is off).
    std::function<std::int32_t(std::int32_t)> nearest;
    std::function<std::int32_t(std::int32_t)> up;
    // What a spin adds, whether or not snapping is on (0: the spins stay).
    std::int32_t step = 0;
};

class SelectRange {
public:
    // Which bounds a change moved.
    enum Changed : int { kNone = 0, kFrom = 1, kTo = 2 };

    SelectRange(std::int32_t start, std::int32_t end, SelectGrid grid);

    std::int32_t from = 0;
    std::int32_t to = 0;
    const std::int32_t start;
    const std::int32_t end;

    bool Empty() const { return from >= to; }
    bool Full() const { return from == start && to == end; }

    // A typed start: to its nearest grid point, within the song; a later
    // end follows it.
    int TakeFrom(std::int32_t tick);
    // A typed end: to the grid point at or above it, within the song; a
    // later start follows it back.
    int TakeTo(std::int32_t tick);
    // A spin of the start (`end` false) or end by one step up (+1) or down
    // (-1) from `tick`, the bound's text as it stands.
    int Spin(bool endBound, std::int32_t tick, int direction);
    // "Full" checked: the whole song; unchecked: an empty range at the start.
    int SetFull(bool full);
    // The tracks chosen changed: choosing some fills an empty range with the
    // whole song, choosing none empties the range.
    int TracksChosen(bool any);

private:
    std::int32_t Held(std::int32_t tick) const;
    int Store(bool endBound, std::int32_t tick);

    SelectGrid m_grid;
};

}  // namespace lyr
