#pragma once
// The score objects of the open score documents, so that the store's calls
// into "the score object of a score data block" find one. Each document's
// score object enters the list when it is made and leaves it when it goes.
// Main thread only.

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

class CEMFEditScore;
class CEMFScore;

void AddOpenScore(CEMFEditScore& score);
void RemoveOpenScore(const CEMFEditScore& score);
// The open score object working on `data` (null: the active version of the
// current score header), or null.
CEMFEditScore* OpenScoreOf(ScoreData data);
// The score object of the open document whose score data block is `data`;
// null when no open document holds it (or `data` is null).
CEMFScore* GetScoreOfData(ScoreData data);
// As GetScoreOfData; a null `data` stands for the active score data block of
// the current score context.
CEMFScore* GetScoreOfCurrent(ScoreData data);

}  // namespace lyr
