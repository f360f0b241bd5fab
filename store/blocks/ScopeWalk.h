#pragma once
// Visiting the blocks below a level of a cursor row's position: everything a
// selection mark or a voice removal at that level reaches.

#include <cstdint>
#include <functional>
#include <span>

#include "store/blocks/BlockLayouts.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/blocks/StaffWalk.h"

namespace lyr {

// The level numbers of a scope: 16 the whole score, 32 the row's score part,
// 64 its page, 128 its system, 256 its staff; 4 runs from the row's system to
// the end of its score part (system blocks themselves are not visited).
inline constexpr int kScopeFromSystem = 4;

// One block reached by a scope walk: its level, where it stands and its bytes.
struct ScopeBlock {
    layout::Level level;
    StaffPlace place;  // indices down to the block's own level
    std::span<std::uint8_t> bytes;
};

// Calls `visit` for every block the scope reaches, parents before their
// children. False (nothing visited) when the row is not deep enough for the
// scope or the scope is none of the six.
bool ForEachInScope(ScoreData data, int row, int scope, const std::function<void(const ScopeBlock&)>& visit);

// Row 0 stands on every staff of the scope in turn (they are found first, so
// the visit may change their streams) and `visit` gets the staff's part
// number; row 0 is put back where it was. False when row 0 is not deep
// enough for the scope.
bool VisitStavesOnRowZero(ScoreData data, int scope, const std::function<void(int part)>& visit);

}  // namespace lyr
