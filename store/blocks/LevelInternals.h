#pragma once
// Helpers shared by the level edits.

#include "platform/core/MemBlock.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// The seek or release of a level, chosen by its number.
int SeekLevel(ScoreData data, int row, layout::Level level, int n);
int ReleaseLevel(ScoreData data, int row, layout::Level level);

// Inserts a block at `n` (the insert position rule) into the children of
// `level` in row 0's path and leaves row 0 on it. `existing` links that block
// instead of allocating a new one. 1, or 0 when refused or out of memory.
int InsertLevelBlock(ScoreData data, layout::Level level, int n, MemBlock existing);

// Frees the block row 0 stands on at `level` and takes it out of its parent;
// row 0 is left at the parent's depth.
void DropLevelBlock(ScoreData data, layout::Level level);

}  // namespace lyr
