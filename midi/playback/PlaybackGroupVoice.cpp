// The voice groups of the program's score-playback calls: the score view's
// voice clicks on stems, on the current score.

#include "midi/playback/PlaybackScoreMidi.h"
#include "midi/playback/render/GroupVoice.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {

std::int32_t PlaybackScoreMidi::SetGroupVoice(ScoreData data, std::int32_t pagePoint, int /*stem*/, int voice) {
    return ScoreMidi_SetGroupVoice(GetCurrentScore(), ResolveScoreData(data), pagePoint, voice);
}

}  // namespace lyr
