#pragma once
// Where the rhythm error check of a score stands: the staff it is checking,
// the measure within that staff at which it goes on, and the measure it
// shows as faulty (highlighted behind the staff lines while `highlight` is
// set). Every score object holds one; a new one, and one reset, starts at
// the score's first staff and measure 1.

#include <cstdint>

#include "platform/core/Geometry.h"

namespace lyr {

struct ErrorCheckPosition {
    std::int32_t scorePart = 0, page = 0, system = 0, staff = 0;  // from 0
    std::int32_t measure = 1;                                   // from 1, within the staff
    std::uint16_t highlight = 0;
    RECT rect{};  // the highlighted measure on the page (left, top, right, bottom)

    void Reset() { *this = ErrorCheckPosition{}; }
};

}  // namespace lyr
