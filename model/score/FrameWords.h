#pragma once
// A signed word of a frame record (resolution, page size, margins); 0 when
// the frame is shorter.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/core/ByteFields.h"

namespace lyr {

inline int FrameWord(std::span<const std::uint8_t> frame, std::size_t at) {
    return ReadLE<std::int16_t>(frame, at).value_or(0);
}

}  // namespace lyr
