#pragma once
// What the work-copy commit asks of a page reflow: the page that receives a
// given system of a given score part gets a new top margin (or, for that very
// system, the margin of a fresh page without its scanned image).

#include <cstdint>

namespace lyr {

struct PageTopRequest {
    std::int32_t partCounter = 0;     // advanced by the reflow
    std::int32_t ordinalCounter = 0;  // advanced by the reflow
    std::int32_t targetPart = 0;
    std::int32_t targetOrdinal = -1;  // -1: none
    std::int32_t topMargin = -1;      // -1: none
    std::int32_t active = 0;
};

}  // namespace lyr
