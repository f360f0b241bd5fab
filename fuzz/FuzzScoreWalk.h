#pragma once
// For fuzz targets that load bytes into a score: walks every record of every
// staff with row 0, trapping when a walk does not end.

#include "store/cursor/ScoreCursor.h"
#include "store/records/StaffStream.h"

namespace lyr::fuzz {

inline void WalkEveryStaffRecord(ScoreData data) {
    EmfResetCursor(data, 0);
    while (EmfSeekPart(data, 0, kSeekNext)) {
        while (EmfSeekPage(data, 0, kSeekNext)) {
            while (EmfSeekSystem(data, 0, kSeekNext)) {
                while (EmfSeekStaff(data, 0, kSeekNext)) {
                    int steps = 0;
                    for (auto* r = EmfFirstRecord(data, 0); r; r = EmfNextRecord(data, 0)) {
                        if (++steps >= 70000) __builtin_trap();
                    }
                }
            }
        }
    }
    EmfResetCursor(data, 0);
}

}  // namespace lyr::fuzz
