#pragma once
// The notation a score made from the New Document settings starts with, for
// the score document's building step: end barlines on every staff and common
// time on the first system. The other building step (the reflow) stays the
// score's own.

#include "document/ScoreBuildHooks.h"

namespace lyr {

class NewScoreCompletion : public ScoreBuildHooks {
public:
    void CompleteNewScore(CEMFScore& score, const NewScoreSettings& settings) override;
};
NewScoreCompletion& NewScoreCompletionHooks();

}  // namespace lyr
