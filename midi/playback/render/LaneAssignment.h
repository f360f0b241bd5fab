#pragma once
// The lanes of a measure's time-position table: which stems of successive
// chords belong to one voice. Lane 0 is the top voice; a stem's lane modulo
// 4 becomes its voice. The lane limit (1 to 4) of the score part bounds how
// far the stems may spread; a stem that finds no lane within it raises the
// lane-conflict notice, which the score document reads after a recognition
// as "notes of a third or fourth voice dropped".

#include <cstdint>
#include <span>

#include "midi/playback/render/ScoreMidiWork.h"

namespace lyr {

// Moves the slots of lanes first..last, in positions firstPosition..
// lastPosition, up by up to `count` lanes. A lane whose slot at the
// reference position carries one of the `stay` flags (the explicit-voice or
// the fixed-lane bit) keeps its place, and the moving slots pass over it.
// The move is cut to the room below the lane limit (and below lane 8) and
// never puts a stem onto another; the lane counts of the positions and of
// the measure grow with it. The number of lanes moved, 0 without room.
int ScoreMidi_ShiftLanes(ScoreMidiWork& work, int firstLane, int lastLane, int count, int firstPosition,
                         int lastPosition, int reference, int limit, std::uint32_t stay);

// Orders the stem in `lane` of the position under construction against what
// `otherLane` held before: -1 when it belongs below that lane (a higher
// voice), 1 above, 0 when nothing tells.
int ScoreMidi_CompareSlots(int lane, ScoreMidiWork& work, int otherLane, std::span<const std::uint8_t> staff);

// The process-wide lane-conflict notice: non-zero once a stem found no lane
// within the lane limit; 0 at start and after clearing.
int ScoreMidi_GetLaneConflict();
void ScoreMidi_ClearLaneConflict();
void ScoreMidi_SetLaneConflict();

}  // namespace lyr
