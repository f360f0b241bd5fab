#pragma once
// The score's output-device volumes and general transposition sent to the
// timer module.

#include <cstdint>
#include <span>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// Each enabled output device of the document, lowest first, takes the next
// volume (a percentage) as its left and right volume and is sent it as left
// (0x83), right (0x84) and general (0x85) volume; a device without a volume
// left keeps its own. Then the transposition (halftones) is the document's
// and goes to every channel (0x82, key 0xFFF). The link is made when
// missing; 1 when linked.
int MidiLink_SendPortSetup(ScoreHeader header, ScoreData data, std::span<const std::uint8_t> volumes,
                           std::int8_t transposition);

}  // namespace lyr
