/*
 * Rounds times in 64-bit arithmetic and brings the result back into the 32-bit range at the end.
 * The public routines settle the step and the origin and leave the rounding to Nearest and Up.
 * SnapDeviceX converts to ticks, rounds there and converts back.
 */
#include "midi/sequencer/SnapGrid.h"

#include <algorithm>

#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/items/CoordMap.h"

namespace lyr {
namespace {

// The step a routine rounds to: its own, else the document's (0: none).
std::int64_t StepOf(std::int32_t step) { return step != 0 ? step : MidiCalls().SnapGrid(); }

std::int32_t ToTick(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// The start of the measure holding the tick; the tick itself outside every measure.
std::int32_t MeasureOrigin(MidiSequencerHooks& document, std::int32_t tick) {
    const CMeasureTable* table = document.MeasureTable();
    const int measure = table ? table->FindMeasure(tick) : -1;
    // With the tick as its own origin, both roundings return it unchanged.
    return measure < 0 ? tick : table->GetMeasureStart(measure);
}

// On a grid of 120 from origin 0, 59 gives 0 and 60 gives 120.
std::int32_t Nearest(std::int32_t tick, std::int32_t origin, std::int64_t grid) {
    if (grid <= 0) return tick;
    return ToTick(origin + grid * ((grid / 2 + tick - origin) / grid));
}

// Adding one less than a step keeps exact grid points in place: on a grid of 120 from origin 0,
// 120 stays and 121 becomes 240.
std::int32_t Up(std::int32_t tick, std::int32_t origin, std::int64_t grid) {
    if (grid <= 0) return tick;
    return ToTick(origin + grid * ((tick + grid - origin - 1) / grid));
}

}  // namespace

std::int32_t SnapNearest(std::int32_t tick, std::int32_t origin, std::int32_t step) {
    return Nearest(tick, origin, StepOf(step));
}

std::int32_t SnapUp(std::int32_t tick, std::int32_t origin, std::int32_t step) {
    return Up(tick, origin, StepOf(step));
}

std::int32_t SnapToMeasureGrid(MidiSequencerHooks& document, std::int32_t tick) {
    return Nearest(tick, MeasureOrigin(document, tick), document.SnapGrid());
}

std::int32_t SnapUpToMeasureGrid(MidiSequencerHooks& document, std::int32_t tick) {
    return Up(tick, MeasureOrigin(document, tick), document.SnapGrid());
}

std::int32_t SnapDeviceX(const CCoordMap& map, std::int32_t x, std::int32_t origin, std::int32_t step) {
    // Decided before mapping, as a trip to ticks and back can itself shift x when the scale is
    // coarse.
    if (StepOf(step) <= 0) return x;
    std::int32_t tick = 0;
    map.DPtoLPXArray(&x, &tick, 1);
    tick = SnapNearest(tick, origin, step);
    std::int32_t snapped = x;
    map.MapXArray(&tick, &snapped, 1);
    return snapped;
}

}  // namespace lyr
