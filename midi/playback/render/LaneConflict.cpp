#include "midi/playback/render/LaneAssignment.h"

namespace lyr {

namespace {

// Set by the lane assignment on the user-interface thread, read by the
// score document after a recognition.
int g_laneConflict = 0;

}  // namespace

int ScoreMidi_GetLaneConflict() { return g_laneConflict; }

void ScoreMidi_ClearLaneConflict() { g_laneConflict = 0; }

void ScoreMidi_SetLaneConflict() { g_laneConflict = 1; }

}  // namespace lyr
