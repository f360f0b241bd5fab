#pragma once
// Glissandi over a system break sound only when the staff that starts them
// and the staff that ends them render in one go, the start kept pending in
// between. The chain of a staff is the run of staves of its part, system
// after system, that glissandi join across the breaks; the renders of one
// staff or one measure render the whole chain instead when there is one.

#include <cstdint>
#include <vector>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// The staves of the chain through the row's staff as packed positions
// (part << 24 | page << 16 | system << 8 | staff), first to last; just the
// row's staff when no glissando of it crosses a system break.
std::vector<std::uint32_t> ScoreMidi_GlissandoChain(ScoreHeader header, ScoreData data, int row);

// True when a glissando of the row's staff runs from one of its measures
// into another or over a system break: a measure of it renders with the
// staves its glissandi join.
bool ScoreMidi_StaffHasGlissandoReach(ScoreData data, int row);

// Which staves of the chain a chain render takes.
enum class ChainRange {
    BeforeThis,  // the first up to the one before the row's staff
    Whole,       // the first to the last
    AfterThis,   // the one after the row's staff to the last
};

// Renders the staves of the range one after the other with the glissandi
// pending from one to the next (the pending starts forgotten first unless
// a render walking several staves is running); the row is put back. 0 when
// the range is empty, when synchronisation is off or a staff failed.
int ScoreMidi_RenderGlissandoChain(ScoreHeader header, ScoreData data, int row, ChainRange range);

}  // namespace lyr
