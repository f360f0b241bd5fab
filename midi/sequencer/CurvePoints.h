#pragma once
// One curve of a track as the controller panes show and edit it: the
// values of a controller on a channel, the tempo, or the note velocities.
// The panes hand their points over through a buffer and take a track's
// points through a sink; the track tells the views of an edit with a
// CCurveEditHint (code kHintCurveEdited).

#include <cstdint>
#include <vector>

#include "midi/sequencer/MidiHint.h"

namespace lyr {

// Curve kinds besides the controller numbers 0 to 127.
inline constexpr int kCurveTempo = -2;
inline constexpr int kCurveVelocity = -1;

// The pane a curve belongs to; the panes define it.
class CGrCtPane;

// The points a pane's curve holds, in tick order, without those marked
// deleted or hidden.
class CGrCtPointBuffer {
public:
    virtual ~CGrCtPointBuffer() = default;
    virtual int GetCount() const = 0;
    // The next point after `position` (start at 0), its tick rounded; false at the end.
    virtual bool Next(int& position, std::int32_t& tick, std::int32_t& value) const = 0;
    // The value of the point whose rounded tick is `tick`, searching from
    // `position`; false when there is none.
    virtual bool ValueAt(std::int32_t tick, std::int32_t& value, int& position) const = 0;
    // The pane that edits the curve; null for none.
    virtual CGrCtPane* GetPane() const { return nullptr; }
};

// Receives a track's points of a curve.
class CGrCtPointSink {
public:
    virtual ~CGrCtPointSink() = default;
    virtual void Add(double tick, std::int32_t value) = 0;
};

// A curve edit for the views. For a controller or tempo curve each object
// has a flag (0 taken off the track, 1 inserted); for the velocities the
// hint's extents hold the notes' rectangles before the change.
struct CCurveEditHint : MidiHint {
    std::vector<std::uint8_t> objectFlags;
    int channel = 0;
    int kind = 0;
    CGrCtPane* pane = nullptr;
};

}  // namespace lyr
