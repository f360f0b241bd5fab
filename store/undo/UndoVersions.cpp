// Score versions in the undo ring: the commit of a structure edit as a new
// version, the frees of version slots, and the free of the whole header.

#include "store/blocks/LevelEdits.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/hooks/StoreHooks.h"
#include "store/undo/UndoRing.h"
#include "store/undo/UndoRingState.h"

namespace lyr::undo {

using namespace layout;

namespace {

void SetVersionHandle(ScoreHeader h, int slot, MemBlock handle) {
    const std::size_t at = 4 * static_cast<std::size_t>(WrapPosition(slot, kMaxVersions));
    fld::SetHandle(h.Bytes(), header::kDataHandles + at, handle);
    fld::SetHandle(h.Bytes(), header::kDataLocked + at, handle);
}

void ResetRows(ScoreData data) {
    for (int row = 0; row < kCursorRows; ++row) EmfResetCursor(data, row);
}

bool SeekSystemStart(ScoreData data, int row, int part, int page, int system) {
    EmfResetCursor(data, row);
    return EmfSeekPart(data, row, part) && EmfSeekPage(data, row, page) && EmfSeekSystem(data, row, system) &&
           EmfSeekStaff(data, row, 0);
}

// The version in `slot` has just become the active one: its staves are read
// back from its file (they are shared with the other versions, whose edits
// may have changed them), rows 0 and 1 go to its system and it is rendered again.
// A version redone gets its barlines aligned again first.
ScoreData ReturnToVersion(ScoreHeader h, int slot, bool realign) {
    ScoreData data = EmfScoreSlot(h, slot);
    ReadWorkCopy(data, VersionFileName(h, slot));
    if (realign) RealignScore(data);
    SeekRowsToSystemStart(data);
    ScoreMidiCalls().Rebuild(data, 0, 0);
    return data;
}

}  // namespace

void FreeVersionSlot(ScoreHeader h, int slot) {
    fld::SetU16(h.Bytes(), header::kVerScratch, static_cast<std::uint16_t>(WrapPosition(slot, kMaxVersions)));
    EmfFreeScoreSlot(h);
}

void DiscardOldestVersion(ScoreHeader h) {
    Ring versions(h, kVersions);
    const int oldest = versions.Oldest();
    if (oldest == versions.Newest()) return;
    const int next = versions.Next(oldest);
    // The last version goes only when the whole ring is cleared.
    const bool clearing = (RingFlags(h) & header::kFlagClearing) != 0;
    if (!VersionHandle(h, next)) return;
    if (!clearing && next == versions.Current()) return;
    DeleteNamedFile(VersionFileName(h, oldest));
    FreeVersionSlot(h, next);
    versions.SetOldest(next);
}

void DiscardNewestVersion(ScoreHeader h) {
    Ring versions(h, kVersions);
    const int newest = versions.Newest();
    if (newest == versions.Oldest()) return;
    // An undone version can go; the active one only when the ring is cleared.
    const bool clearing = (RingFlags(h) & header::kFlagClearing) != 0;
    if (!clearing && newest == versions.Current()) return;
    DeleteNamedFile(VersionFileName(h, newest));
    FreeVersionSlot(h, newest);
    versions.DropNewest();
}

void SeekRowsToSystemStart(ScoreData data) {
    if (!data) return;
    const CursorRow row(data, kEditRow);
    auto indexOf = [&](Level level) { return row.Reaches(level) ? row.Index(level) : 0; };
    const int part = indexOf(kLevelPart);
    const int page = indexOf(kLevelPage);
    const int system = indexOf(kLevelSystem);
    for (int r = 0; r < 2; ++r) {
        if (!SeekSystemStart(data, r, part, page, system)) SeekSystemStart(data, r, 0, 0, 0);
    }
}

bool CanStepVersionBack(ScoreHeader h) {
    const Ring versions(h, kVersions);
    return versions.ReachesBack(1) && VersionHandle(h, versions.Prev(versions.Current())).IsValid();
}

bool CanStepVersionAhead(ScoreHeader h) {
    const Ring versions(h, kVersions);
    return versions.ReachesAhead(1) && VersionHandle(h, versions.Next(versions.Current())).IsValid();
}

ScoreData StepVersionBack(ScoreHeader h) {
    Ring versions(h, kVersions);
    const int active = versions.Current();
    // The newest version's staves are kept for its redo; older ones already
    // have their file from the push that followed them.
    if (active == versions.Newest()) WriteWorkCopy(EmfScoreSlot(h, active), VersionFileName(h, active));
    const int previous = versions.Prev(active);
    versions.SetCurrent(previous);
    return ReturnToVersion(h, previous, false);
}

ScoreData StepVersionAhead(ScoreHeader h) {
    Ring versions(h, kVersions);
    const int next = versions.Next(versions.Current());
    versions.SetCurrent(next);
    return ReturnToVersion(h, next, true);
}

}  // namespace lyr::undo

namespace lyr {

using namespace layout;
using namespace undo;

int EmfFreeScoreSlot(ScoreHeader header) {
    if (!IsHeader(header)) return 0;
    const int slot = WrapPosition(fld::U16(header.Bytes(), header::kVerScratch), kMaxVersions);
    const MemBlock handle = VersionHandle(header, slot);
    if (handle.IsValid()) {
        ScoreData data{handle};
        ResetRows(data);
        // Each staff goes with the last live version holding it.
        EmfFreeAllParts(header, data);
        ResetRows(data);
        EmfFreeControllerBlock(data);
        if (fld::U32(header.Bytes(), header::kDataLocked + 4 * static_cast<std::size_t>(slot)) != 0) {
            handle.Unlock();
        }
        handle.Free();
    }
    SetVersionHandle(header, slot, MemBlock{});
    return 1;
}

ScoreData EmfPushScoreVersion(ScoreHeader header) {
    if (!IsHeader(header) || !DropRedoIfAny(header)) return {};
    ScoreData active = EmfActiveScore(header);
    if (!active) return {};
    const CursorRow row(active, kEditRow);
    if (!row || row.Depth() < kDepthScore) return {};
    Ring versions(header, kVersions);
    if (!versions.AtNewest()) return {};
    if (!MakeStoreRoom(header, kVersions, [&](int slot) { return static_cast<bool>(VersionHandle(header, slot)); })) {
        return {};
    }
    // The staves as they are now, for the undo of this edit. Without the file
    // the undo still hands back the previous version, only without re-reading it.
    const int previous = versions.Current();
    WriteWorkCopy(active, VersionFileName(header, previous));

    const int slot = versions.Next(previous);
    versions.SetCurrentAndNewest(slot);
    MemBlock handle = EmfAllocScoreData();
    ScoreData data = handle ? EmfLockScoreData(handle) : ScoreData{};
    if (!data) {
        handle.Free();
        versions.SetCurrentAndNewest(previous);
        DeleteNamedFile(VersionFileName(header, previous));
        SetRingFlags(header, RingFlags(header) & ~3u);
        fld::SetU16(header.Bytes(), header::kCanUndo, 0);
        fld::SetU16(header.Bytes(), header::kCanRedo, 0);
        return {};
    }
    SetVersionHandle(header, slot, handle);
    ResetRows(data);
    if (!PushEntry(header, kUndoVersion)) {
        FreeVersionSlot(header, slot);
        versions.SetCurrentAndNewest(previous);
        DeleteNamedFile(VersionFileName(header, previous));
        RefreshUndoWords(header);
        return {};
    }
    return data;
}

int EmfFreeScoreHeader(ScoreHeader header) {
    if (!IsHeader(header)) return 0;
    SetRingFlags(header, header::kFlagClearing);
    EmfDropRedo(header);
    for (int tries = 0; tries < header::kOpCount; ++tries) {
        const Ring ops(header, kOps);
        if (ops.Oldest() == ops.Current() || !DiscardOldestMoved(header)) break;
    }
    EmfClearUndoRing(header);
    SetRingFlags(header, 0);
    if (GetCurrentScore() == header) SetCurrentScore({});
    const MemBlock block = header.block;
    while (block.LockCount() > 0) block.Unlock();
    block.Free();
    return 1;
}

}  // namespace lyr
