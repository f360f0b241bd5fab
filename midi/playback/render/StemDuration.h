#pragma once
// How long a stem lasts, in render units: its value with dots and tuplets,
// or for a rest that fills its measure (a whole or breve rest alone, a
// multi-measure rest) the measures it stands for, flagged kSlotMeasureRest.

#include <cstdint>
#include <span>

#include "midi/playback/render/ScoreMidiWork.h"

namespace lyr {

// The slot's stem read from the staff block; the position gives the time
// signature. May set kSlotMeasureRest on the slot.
std::int32_t ScoreMidi_StemDuration(const WorkPosition& position, std::span<const std::uint8_t> staffBlock,
                                    WorkSlot& slot);

}  // namespace lyr
