#pragma once
// The process-wide playback-follow state: what playback of a score changed
// in its frame and has to be put back when it ends. 0 nothing to restore,
// 1 playback runs from a single-pane frame, 2 playback runs from the score
// pane of a split frame whose image pane was removed for it.

namespace lyr {

int PlaybackFollowState();
void SetPlaybackFollowState(int state);

}  // namespace lyr
