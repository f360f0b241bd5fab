// Putting the cursor rows of one score version on the staff another version's
// row 0 stands on, found through the staff blocks the two versions share.

#include <optional>
#include <vector>

#include "store/blocks/LevelEdits.h"
#include "store/blocks/StaffWalk.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {

using namespace layout;

namespace {

// Matches by handle, not by content: a linked staff keeps the same handle in both versions.
// Returning false from the callback ends the walk at the first match; without one the result stays
// empty.
std::optional<StaffPlace> FindStaff(ScoreData data, MemBlock block) {
    std::optional<StaffPlace> found;
    ForEachStaff(data, [&](const StaffPlace& place, MemBlock staff) {
        if (staff != block) return true;
        found = place;
        return false;
    });
    return found;
}

// Resets the row, then seeks from part down to staff; a failed seek skips the deeper levels.
void SeekRowTo(ScoreData data, int row, const StaffPlace& place) {
    EmfResetCursor(data, row);
    if (EmfSeekPart(data, row, place.part) && EmfSeekPage(data, row, place.page) &&
        EmfSeekSystem(data, row, place.system)) {
        EmfSeekStaff(data, row, place.staff);
    }
}

}  // namespace

// Overwrites row 3 of the source and moves rows 0 to 2 of the destination. It returns 1 even when
// no staff is shared; the rows then seek a default StaffPlace.
int EmfAlignCursors(ScoreData destination, ScoreData source) {
    EmfCopyCursor(source, kEditRow, kScratchRow);
    CursorRow sourceRow(source, kScratchRow);

    std::vector<std::pair<StaffPlace, MemBlock>> sourceStaves;
    ForEachStaff(source, [&](const StaffPlace& place, MemBlock staff) {
        sourceStaves.emplace_back(place, staff);
        return true;
    });
    // The source's own staff first, then the staves after it, then all from the start.
    std::size_t start = sourceStaves.size();
    // If the row does not reach a staff, start stays at the list size and the first search loop
    // below does nothing.
    if (sourceRow && sourceRow.Reaches(kLevelStaff)) {
        const StaffPlace here{sourceRow.Index(kLevelPart), sourceRow.Index(kLevelPage),
                              sourceRow.Index(kLevelSystem), sourceRow.Index(kLevelStaff)};
        for (std::size_t i = 0; i < sourceStaves.size(); ++i) {
            if (sourceStaves[i].first == here) start = i;
        }
    }
    StaffPlace answer;
    std::optional<StaffPlace> found;
    // With five staves and start 2, this tries 2, 3, 4; the next loop then tries from 0.
    for (std::size_t i = start; i < sourceStaves.size() && !found; ++i) found = FindStaff(destination, sourceStaves[i].second);
    for (std::size_t i = 0; i < sourceStaves.size() && !found; ++i) found = FindStaff(destination, sourceStaves[i].second);
    if (found) answer = *found;
    for (int row = 0; row < 3; ++row) SeekRowTo(destination, row, answer);
    return 1;
}

int EmfSyncCursorsWithPrevious(ScoreHeader header) {
    ScoreData active = EmfActiveScore(header);
    ScoreData previous = EmfPreviousScore(header);
    return active && previous ? EmfAlignCursors(active, previous) : 0;
}

// Here the active score is the source and the work score's rows move; 0 means either is absent.
int EmfSyncCursorsWithWork(ScoreHeader header) {
    ScoreData active = EmfActiveScore(header);
    ScoreData work = EmfWorkScore(header);
    return active && work ? EmfAlignCursors(work, active) : 0;
}

}  // namespace lyr
