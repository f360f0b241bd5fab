#pragma once
// For fuzz targets that load bytes into a score: walks every record of every
// staff with row 0, trapping when a walk does not end.

#include "store/cursor/ScoreCursor.h"
#include "store/records/StaffStream.h"

namespace lyr::fuzz {

inline void WalkEveryStaffRecord(ScoreData data) {
    EmfResetCursor(data, kEditRow);
    while (EmfSeekPart(data, kEditRow, kSeekNext)) {
        while (EmfSeekPage(data, kEditRow, kSeekNext)) {
            while (EmfSeekSystem(data, kEditRow, kSeekNext)) {
                while (EmfSeekStaff(data, kEditRow, kSeekNext)) {
                    int steps = 0;
                    for (auto* r = EmfFirstRecord(data, kEditRow); r; r = EmfNextRecord(data, kEditRow)) {
                        if (++steps >= 70000) __builtin_trap();
                    }
                }
            }
        }
    }
    EmfResetCursor(data, kEditRow);
}

}  // namespace lyr::fuzz
