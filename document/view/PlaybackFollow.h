#pragma once
// The playback-follow state, one for the whole program: what the score
// window that plays has to put back once playback has ended.

namespace lyr {

// 0 nothing to restore; 1 playback runs from a single-pane frame; 2 it runs
// from the score pane of a split frame whose image pane was removed for it.
int PlaybackFollowState();
void SetPlaybackFollowState(int state);

}  // namespace lyr
