#pragma once
// Narrowing a kind-1 chunk of copied records before it is pasted, so that
// records copied from a wide measure fit a narrower one: the positions of the
// records are scaled towards the copy's left edge, each chord keeping its
// width and taking its stem, notes and marks along.

#include <cstdint>
#include <span>
#include <vector>

namespace lyr {

// Where a record must stay inside the measure it is pasted into: its left
// edge relative to the copy's left edge, and the room it takes from there
// (a chord's width, 1 for any other record that stands at a point). Lines,
// curves and their ends, which may reach past a barline, have none.
struct ChunkReach {
    int left = 0;
    int width = 1;
};

// The reaches of the chunk's records (the chunk from its marker on), a
// chord's at least `leastChordWidth` wide; empty when the chunk is not whole.
std::vector<ChunkReach> EmfChunkReaches(std::span<const std::uint8_t> chunk, int leastChordWidth);

// Every position p of the chunk's records becomes p x factor: a record that
// stands at a point moves (a chord with what belongs to it, by the chord's
// own move), a line or curve has both its ends and its control points
// scaled. False when the chunk is not whole (nothing changed then).
bool EmfSqueezeChunk(std::span<std::uint8_t> chunk, double factor);

// The factor that brings every reach, laid `lead` after the measure's
// content start, inside `room`, and never spreads wider than `ratio` (the
// target's content width over the source's) does: 1 when all reaches fit
// as they stand, else the largest factor below 1 that fits, or `ratio` when
// smaller. At least a small positive factor.
double EmfChunkFitFactor(std::span<const ChunkReach> reaches, int lead, int room, double ratio);

}  // namespace lyr
