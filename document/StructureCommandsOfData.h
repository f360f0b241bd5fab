#pragma once
// The structure commands of the score document that holds a score data
// block, for callers that know only the block. Each runs the document's own
// command with row 0 where it is, and answers false when no open document
// has the block.

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

bool InsertStaffBelowOfData(ScoreData data);
bool InsertStaffAboveOfData(ScoreData data);
bool InsertSystemAboveOfData(ScoreData data);
bool InsertSystemBelowOfData(ScoreData data);
bool RemoveSystemOfData(ScoreData data);
bool RemovePartOfData(ScoreData data);

}  // namespace lyr
