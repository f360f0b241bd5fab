#pragma once
// One page of the score and the scanned image it came from.

#include <cstdint>
#include <string>

namespace lyr {

struct ImageAssociation {
    std::string path;         // the image path, corrected when found elsewhere
    std::uint16_t imagePage;  // page inside the image file, 1-based
    std::uint16_t filePages;  // pages of the image file, 0 when it was not found
    std::uint16_t part;       // score part, 0-based
    std::uint16_t page;       // page inside the score part, 0-based
};

}  // namespace lyr
