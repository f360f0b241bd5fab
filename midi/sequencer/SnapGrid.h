#pragma once
// Rounding times to the document's snap grid. Every routine takes an origin
// and a grid step; a step of 0 means the document's grid (SnapGrid of the
// sequencer's hooks), and while the document snaps nothing (snapping off or
// a step of 0) the time comes back unchanged. Divisions truncate toward zero,
// so before the origin a time moves toward it.

#include <cstdint>

namespace lyr {

class CCoordMap;
class MidiSequencerHooks;

// The nearest grid point, halves rounding up.
std::int32_t SnapNearest(std::int32_t tick, std::int32_t origin, std::int32_t step);
// The first grid point at or after the tick.
std::int32_t SnapUp(std::int32_t tick, std::int32_t origin, std::int32_t step);
// The document's grid counted from the start of the measure that holds the
// tick (a tick outside every measure is its own origin).
std::int32_t SnapToMeasureGrid(MidiSequencerHooks& document, std::int32_t tick);
std::int32_t SnapUpToMeasureGrid(MidiSequencerHooks& document, std::int32_t tick);
// A device x of the map rounded as its tick would be; x unchanged when no
// grid applies.
std::int32_t SnapDeviceX(const CCoordMap& map, std::int32_t x, std::int32_t origin, std::int32_t step);

}  // namespace lyr
