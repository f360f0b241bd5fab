#pragma once
// Level block images taken over by the level row 0 stands on (a pasted or
// assembled score part, page or system). Internal to model/clipboard.

#include <cstddef>
#include <cstdint>
#include <span>

#include "store/blocks/BlockLayouts.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// Row 0's block of `level` (just inserted) takes the first `size` bytes of
// the image up to its table of children; its own table of children stays
// empty and its selected mark clear.
void TakeLevelImage(ScoreData data, layout::Level level, std::span<const std::uint8_t> image, std::size_t size);

}  // namespace lyr
