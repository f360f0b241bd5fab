#pragma once
// The frame record a new score starts from, and the two rectangles a frame
// record describes.

#include <cstdint>
#include <span>

#include "platform/core/Geometry.h"

namespace lyr {

// Fills a frame record (24 bytes): word 0 set; words 1 to 7 from the
// "VOVDocument" settings block (bytes 18, 19, 20; the 16-bit value at 22;
// byte 21; the 16-bit values at 24 and 26); the four margins 100 page pixels.
// A settings block too short for a field leaves that word 0.
void InitScoreFormatDefaults(std::span<std::uint8_t> frame, std::span<const std::uint8_t> documentSettings);

// (left margin, top margin, width - right margin, height - bottom margin).
RECT FrameInnerRect(std::span<const std::uint8_t> frame);
// (0, 0, width, height).
RECT FrameOuterRect(std::span<const std::uint8_t> frame);

}  // namespace lyr
