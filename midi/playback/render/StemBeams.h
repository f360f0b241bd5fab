#pragma once
// A stem's beams as its measure was rendered: how many beams it shows
// towards the stems before and after it in its beam chain, whether it shows
// flags instead, and the voice of its lane.

#include <cstdint>
#include <span>

namespace lyr {

// The stem at the offset of the staff block gets the beam counts (own: its
// own count, previous and next: those of its chain neighbours, 0 for none)
// and the voice byte. Nothing for an offset that holds no stem.
void ScoreMidi_UpdateStemBeams(int stemOffset, int own, int next, std::span<std::uint8_t> staffBlock, int voice,
                               int previous);

}  // namespace lyr
