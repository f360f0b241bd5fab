#pragma once
// Visiting the staff blocks of a score data block without moving any cursor row.

#include <cstdint>
#include <functional>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

struct StaffPlace {
    int part = 0;
    int page = 0;
    int system = 0;
    int staff = 0;
    friend bool operator==(const StaffPlace&, const StaffPlace&) = default;
};

// Calls `visit` for every staff in score order (score parts, pages, systems,
// staves); stops early when it answers false.
void ForEachStaff(ScoreData data, const std::function<bool(const StaffPlace&, MemBlock)>& visit);

}  // namespace lyr
