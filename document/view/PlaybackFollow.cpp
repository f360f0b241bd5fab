/*
 * Hands back the last state set, or 0 before any set.
 */
#include "document/view/PlaybackFollow.h"

namespace lyr {
namespace {

int g_followState = 0;

}  // namespace

int PlaybackFollowState() { return g_followState; }

void SetPlaybackFollowState(int state) { g_followState = state; }

}  // namespace lyr
