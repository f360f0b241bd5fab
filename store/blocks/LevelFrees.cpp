// Freeing whole score versions and the work score. Versions share staff
// blocks, so a staff block is freed only with the last version holding it.

#include <unordered_map>

#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/blocks/LevelInternals.h"
#include "store/blocks/StaffWalk.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/MeasureNumbers.h"

namespace lyr {

using namespace layout;

namespace {

void SetRingFlag(ScoreHeader header, unsigned flag, bool on) {
    auto h = header.Bytes();
    const unsigned flags = fld::U16(h, header::kRingFlags);
    fld::SetU16(h, header::kRingFlags, static_cast<std::uint16_t>(on ? flags | flag : flags & ~flag));
}

// Calls `visit` with every staff block of the live versions (the ring
// positions after the oldest up to the newest) and of the work score.
template <typename Visit>
void ForEachLiveStaff(ScoreHeader header, Visit visit) {
    auto h = header.Bytes();
    auto walk = [&](ScoreData version) {
        if (!version) return;
        ForEachStaff(version, [&](const StaffPlace&, MemBlock block) {
            visit(version, block);
            return true;
        });
    };
    const int oldest = fld::U16(h, header::kVerOldest) % kMaxVersions;
    const int newest = fld::U16(h, header::kVerNewest) % kMaxVersions;
    for (int slot = oldest; slot != newest;) {
        slot = (slot + 1) % kMaxVersions;
        walk(EmfScoreSlot(header, slot));
    }
    walk(EmfWorkScore(header));
}

// The uses of every staff block, counted once while a whole version is freed.
// Freeing takes staves only out of that version, so its own uses are the only
// counts that change meanwhile.
struct StaffUseTally {
    ScoreHeader header;
    ScoreData freed;
    std::unordered_map<std::uint32_t, int> uses;
    std::unordered_map<std::uint32_t, int> ownUses;  // those of the freed version among them
};

StaffUseTally* g_tally = nullptr;

int UsesBeforeFree(ScoreHeader header, ScoreData data, MemBlock block) {
    if (!g_tally || g_tally->header.block != header.block || g_tally->freed != data) {
        return EmfStaffUseCount(header, block);
    }
    const auto found = g_tally->uses.find(block.Value());
    const int uses = found == g_tally->uses.end() ? 0 : found->second;
    const auto own = g_tally->ownUses.find(block.Value());
    if (own != g_tally->ownUses.end() && own->second > 0) {
        --own->second;
        --found->second;
    }
    return uses;
}

}  // namespace

int EmfStaffUseCount(ScoreHeader header, MemBlock staffBlock) {
    if (header.Bytes().size() < header::kSize || !staffBlock) return 0;
    int count = 0;
    ForEachLiveStaff(header, [&](ScoreData, MemBlock block) {
        if (block == staffBlock) ++count;
    });
    return count;
}

int EmfFreeAllParts(ScoreHeader header, ScoreData data) {
    if (header.Bytes().size() < header::kSize || !data) return 0;
    // Staff blocks other versions share get the numbers this one owes them.
    EmfEnsureAllMeasureNumbers(data);
    StaffUseTally tally{header, data, {}, {}};
    ForEachLiveStaff(header, [&](ScoreData version, MemBlock block) {
        ++tally.uses[block.Value()];
        if (version == data) ++tally.ownUses[block.Value()];
    });
    StaffUseTally* const outer = g_tally;
    g_tally = &tally;
    EmfResetCursor(data, kEditRow);
    int result = 1;
    while (EmfPartCount(data, kEditRow) > 0 && EmfSeekPart(data, kEditRow, 0) != 0) {
        if (EmfFreePart(header, data) == 0) {
            result = 0;
            break;
        }
    }
    g_tally = outer;
    return result;
}

int EmfFreeStaff(ScoreHeader header, ScoreData data) {
    CursorRow row(data, kEditRow);
    if (!row || !row.Reaches(kLevelStaff)) return 0;
    const MemBlock block = row.Handle(kLevelStaff);
    // Nobody else holds it when this is the only (or, for a version already
    // out of the ring, no) reference among the live versions.
    const bool lastHolder = UsesBeforeFree(header, data, block) <= 1;
    const int index = row.Index(kLevelStaff);
    EmfReleaseStaff(data, kEditRow);
    ChildrenOf(row, kLevelStaff).RemoveAt(index);
    if (lastHolder) block.Free();
    return 1;
}

int EmfFreeSystem(ScoreHeader header, ScoreData data) {
    CursorRow row(data, kEditRow);
    if (!row || !row.Reaches(kLevelSystem)) return 0;
    EmfReleaseStaff(data, kEditRow);
    // Each staff goes only with the last version holding it, so the work
    // score's drop frees just the staves a given-up structure edit added.
    while (EmfStaffCount(data, kEditRow) > 0 && EmfSeekStaff(data, kEditRow, 0) != 0) EmfFreeStaff(header, data);
    DropLevelBlock(data, kLevelSystem);
    return 1;
}

int EmfFreePage(ScoreHeader header, ScoreData data) {
    CursorRow row(data, kEditRow);
    if (!row || row.Depth() != kDepthPage) return 0;
    while (EmfSystemCount(data, kEditRow) > 0 && EmfSeekSystem(data, kEditRow, 0) != 0) EmfFreeSystem(header, data);
    DropLevelBlock(data, kLevelPage);
    return 1;
}

int EmfFreePart(ScoreHeader header, ScoreData data) {
    CursorRow row(data, kEditRow);
    if (!row || row.Depth() != kDepthPart) return 0;
    // Staff blocks other versions share get the numbers this one owes them
    // (row 3 walks; row 0 stays on the score part).
    EmfEnsureAllMeasureNumbers(data);
    while (EmfPageCount(data, kEditRow) > 0 && EmfSeekPage(data, kEditRow, 0) != 0) EmfFreePage(header, data);
    DropLevelBlock(data, kLevelPart);
    return 1;
}

ScoreData EmfNewWorkScore(ScoreHeader header) {
    auto h = header.Bytes();
    if (h.size() < header::kSize) return {};
    if (EmfWorkScore(header)) EmfFreeWorkScore(header);
    MemBlock handle = EmfAllocScoreData();
    if (!handle) return {};
    ScoreData work = EmfLockScoreData(handle);
    if (!work) {
        handle.Free();
        return {};
    }
    const std::size_t slot = 4 * static_cast<std::size_t>(kWorkSlot);
    fld::SetHandle(h, header::kDataHandles + slot, handle);
    fld::SetHandle(h, header::kDataLocked + slot, handle);
    for (int row = 0; row < kCursorRows; ++row) EmfResetCursor(work, row);
    return work;
}

int EmfFreeWorkScore(ScoreHeader header) {
    ScoreData work = EmfWorkScore(header);
    if (!work) return 1;
    // The work score's staves belong to the versions.
    SetRingFlag(header, header::kFlagKeepStaves, true);
    EmfFreeAllParts(header, work);
    SetRingFlag(header, header::kFlagKeepStaves, false);
    for (int row = 0; row < kCursorRows; ++row) EmfResetCursor(work, row);
    EmfFreeControllerBlock(work);
    work.block.Unlock();
    work.block.Free();
    const std::size_t slot = 4 * static_cast<std::size_t>(kWorkSlot);
    auto h = header.Bytes();
    fld::SetU32(h, header::kDataHandles + slot, 0);
    fld::SetU32(h, header::kDataLocked + slot, 0);
    return 1;
}

}  // namespace lyr
