#pragma once
// A page driver transfer buffer of the stem's staff as 16-bit profile
// entries: buffers 4 and 5 hold four entries per pixel of the page's longer side.

#include <cstdint>
#include <span>

namespace lyr {

class CStaveParams;

std::span<std::int16_t> WorkBuffer(const CStaveParams& params, int i);

}  // namespace lyr
