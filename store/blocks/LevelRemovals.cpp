// Taking staves, systems, pages and score parts out of a score for structure
// edits. Staff blocks are only unlinked: the score versions that still hold
// them keep them alive for undo.

#include <array>

#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/blocks/LevelInternals.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/MeasureNumbers.h"
#include "store/undo/UndoRing.h"

namespace lyr {

using namespace layout;

namespace {

bool BlockRingAtNewest(ScoreHeader header) {
    auto h = header.Bytes();
    return h.size() >= header::kSize && fld::U16(h, header::kBlkCurrent) == fld::U16(h, header::kBlkNewest);
}

// Which entry of `level` each row stands on, so that the rows can be put
// back after the entry is gone.
std::array<int, kCursorRows> SaveIndices(ScoreData data, Level level) {
    std::array<int, kCursorRows> saved{};
    for (int r = 0; r < kCursorRows; ++r) {
        CursorRow row(data, r);
        saved[static_cast<std::size_t>(r)] = row && row.Reaches(level) ? row.Index(level) : -1;
        if (r > 0 && saved[static_cast<std::size_t>(r)] >= 0) ReleaseLevel(data, r, level);
    }
    return saved;
}

// Puts each row back on its saved index (the last entry when it is now past
// the end), then on entry 0 of each level below.
void RestoreIndices(ScoreData data, Level level, const std::array<int, kCursorRows>& saved) {
    for (int r = 0; r < kCursorRows; ++r) {
        const int index = saved[static_cast<std::size_t>(r)];
        if (index < 0) continue;
        const int count = ChildrenOf(CursorRow(data, r), level).Count();
        if (count == 0 || SeekLevel(data, r, level, index < count ? index : count - 1) == 0) continue;
        for (int below = level + 1; below <= kLevelStaff; ++below) {
            if (SeekLevel(data, r, static_cast<Level>(below), 0) == 0) break;
        }
    }
}

}  // namespace

int EmfUnlinkStaff(ScoreHeader header, ScoreData data) {
    // Owed measure numbers are numbered first: their marks count systems by index.
    EmfEnsureAllMeasureNumbers(data);
    CursorRow row(data, kEditRow);
    if (!row || !row.Reaches(kLevelStaff) || !BlockRingAtNewest(header)) return 0;
    if (!EmfMakeRoomForUnlink(header)) return 0;
    const int index = row.Index(kLevelStaff);
    const MemBlock block = row.Handle(kLevelStaff);
    EmfReleaseStaff(data, kEditRow);
    ChildrenOf(row, kLevelStaff).RemoveAt(index);
    // A staff that no version holds any more (one a structure edit added and
    // took out again) could never be reached or freed later.
    if (EmfStaffUseCount(header, block) == 0) block.Free();
    return 1;
}

namespace {

// Takes the block row 0 stands on at `level` out of the score: its children
// go first through `removeChild`, then the block; every row that stood on
// the level is put back on the same place (or the new last one).
int RemoveLevel(ScoreHeader header, ScoreData data, Level level, int (*removeChild)(ScoreHeader, ScoreData)) {
    CursorRow row(data, kEditRow);
    if (!row || !row.Reaches(level) || !BlockRingAtNewest(header)) return 0;
    const auto saved = SaveIndices(data, level);
    const auto childLevel = static_cast<Level>(level + 1);
    while (ChildrenOf(row, childLevel).Count() > 0) {
        SeekLevel(data, 0, childLevel, 0);
        if (!removeChild(header, data)) return 0;
    }
    ReleaseLevel(data, 0, childLevel);
    DropLevelBlock(data, level);
    RestoreIndices(data, level, saved);
    return 1;
}

}  // namespace

int EmfRemoveSystem(ScoreHeader header, ScoreData data) {
    // Owed measure numbers are numbered first: their marks count systems by index.
    EmfEnsureAllMeasureNumbers(data);
    return RemoveLevel(header, data, kLevelSystem, EmfUnlinkStaff);
}

int EmfRemovePage(ScoreHeader header, ScoreData data) {
    // Owed measure numbers are numbered first: their marks count systems by index.
    EmfEnsureAllMeasureNumbers(data);
    return RemoveLevel(header, data, kLevelPage, EmfRemoveSystem);
}

int EmfRemoveScorePart(ScoreHeader header, ScoreData data) {
    // The last score part is never removed.
    if (EmfPartCount(data, kEditRow) <= 1) return 0;
    // Owed measure numbers are numbered first: their marks count systems by index.
    EmfEnsureAllMeasureNumbers(data);
    return RemoveLevel(header, data, kLevelPart, EmfRemovePage);
}

}  // namespace lyr
