#include "recognition/localizer/PageStaffSeek.h"

#include "store/cursor/ScoreCursor.h"

namespace lyr {

bool SeekPageStaff(ScoreData data, int row, int n) {
    if (EmfSeekSystem(data, row, 0) <= 0) return false;
    int first = 0;
    for (;;) {
        const int count = EmfStaffCount(data, row);
        if (count <= 0) return false;
        if (first + count > n) return n >= first && EmfSeekStaff(data, row, n - first) > 0;
        if (EmfSeekSystem(data, row, kSeekNext) <= 0) return false;
        first += count;
    }
}

}  // namespace lyr
