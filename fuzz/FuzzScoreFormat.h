#pragma once
// For fuzz targets that build a score to work on: the page format they share
// (one five-line staff type 40 high, a frame 2400 x 3300).

#include <array>
#include <cstdint>

#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr::fuzz {

inline bool SetFuzzPageFormat(ScoreData data) {
    auto types = EmfStaffTypeTable(data);
    fld::SetU16(types, layout::stafftypes::kCount, 1);
    fld::SetU16(types, layout::stafftypes::Entry(0) + layout::stafftypes::kLines, 5);
    fld::SetU16(types, layout::stafftypes::Entry(0) + layout::stafftypes::kTypeSize, 40);
    fld::SetU16(types, layout::stafftypes::Entry(0) + layout::stafftypes::kSpacing, 10);
    std::array<std::uint8_t, layout::frame::kSize> frame{};
    fld::SetU16(frame, layout::frame::kSet, 1);
    fld::SetU16(frame, layout::frame::kKind, 1);
    fld::SetU16(frame, layout::frame::kWidth, 2400);
    fld::SetU16(frame, layout::frame::kHeight, 3300);
    return EmfSetFrameInfo(data, kEditRow, frame) == 1;
}

}  // namespace lyr::fuzz
