/*
 * Turns a page-wide staff number into a system and an index within it by walking the systems and
 * adding up their staff counts.
 */
#include "recognition/localizer/PageStaffSeek.h"

#include "store/cursor/ScoreCursor.h"

namespace lyr {

int SeekPageStaffInSystem(ScoreData data, int row, int n) {
    if (n < 0 || EmfSeekSystem(data, row, 0) <= 0) return -1;
    int first = 0;
    for (;;) {
        const int count = EmfStaffCount(data, row);
        if (count <= 0) return -1;
        // With systems of 2 and 3 staves, n = 3 passes the first system and selects index 1 of the
        // second.
        if (first + count > n) return EmfSeekStaff(data, row, n - first) > 0 ? n - first : -1;
        if (EmfSeekSystem(data, row, kSeekNext) <= 0) return -1;
        first += count;
    }
}

bool SeekPageStaff(ScoreData data, int row, int n) { return SeekPageStaffInSystem(data, row, n) >= 0; }

}  // namespace lyr
