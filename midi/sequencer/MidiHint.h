#pragma once
// The update hint handed with a hint code to the views of the current MIDI
// document, and the codes the sequencer's objects and tracks send.

#include <cstdint>
#include <vector>

#include "platform/core/Geometry.h"

namespace lyr {

class CMidiObject;
// A MIDI view (piano roll, event list, overview...); the views define it.
class MidiView;

inline constexpr int kHintMeasureMarks = 7;  // a play-range mark or a measure changed
inline constexpr int kHintSongLength = 17;
inline constexpr int kHintTrackSelected = 18;
inline constexpr int kHintEventChanged = 19;
inline constexpr int kHintEventMoved = 20;
inline constexpr int kHintSelection = 21;
inline constexpr int kHintEventRemoved = 22;
inline constexpr int kHintEventInserted = 23;
inline constexpr int kHintTrackDeleted = 24;
inline constexpr int kHintTrackAdded = 25;
inline constexpr int kHintTrackRenamed = 26;
inline constexpr int kHintRangeShifted = 27;
inline constexpr int kHintSelectionRange = 28;
inline constexpr int kHintCurveEdited = 29;  // a CCurveEditHint (CurvePoints.h)

// Constructed empty (every field zero).
struct MidiHint {
    std::vector<CMidiObject*> objects;  // the object, or an event and its note partner
    std::uint8_t track = 0;             // 127: several or none
    std::int32_t tickFrom = 0;
    std::int32_t tickTo = 0;
    std::vector<RECT> extents;  // update rectangles in logical units
    std::uint32_t flags = 0;
    std::int32_t songEnd = 0;  // song length: the end of the last measure
};

}  // namespace lyr
