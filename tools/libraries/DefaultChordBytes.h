#pragma once
// The built-in guitar-chord library in its packed form (a count, then each
// chord's label texts and as many string items as its diagram has strings),
// packed from resources/chords/chords.txt by resources/chords/pack_chords.py.

#include <cstdint>
#include <span>

namespace lyr {

std::span<const std::uint8_t> DefaultChordBytes();

}  // namespace lyr
