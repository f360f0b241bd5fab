// Undo: replaying the step that ends at the current operation entry.
//
// Every replay first checks the whole shape of its step and that the stores
// reach back far enough; only then does it change anything.

#include "store/clipboard/SelectionMarks.h"
#include "store/hooks/StoreHooks.h"
#include "store/undo/UndoRing.h"
#include "store/undo/UndoRingState.h"

namespace lyr {

using namespace layout;
using namespace undo;

namespace {

int UndoAt(ScoreHeader h, int kind, bool begunStepAllowed);

// Replays the `count` block snapshots from the block ring's current slot
// backward; the block ring then stands before them. The last version
// replayed into, or null when one failed.
ScoreData ReplayBack(ScoreHeader h, int count, ScoreData data) {
    Ring blocks(h, kBlocks);
    for (int i = 0; i < count; ++i) {
        data = ReplaySnapshot(h, blocks.Current());
        if (!data) return {};
        blocks.SetCurrent(blocks.Prev(blocks.Current()));
    }
    return data;
}

// 512, 64, 512: the before snapshot goes back over the staff.
int UndoStaffStep(ScoreHeader h) {
    EntryWalk walk = EntryWalk::Back(h);
    for (const int kind : {kUndoStaff, kUndoCursor, kUndoStaff}) {
        if (walk.Kind() != kind || !walk.StepBack()) return 0;
    }
    Ring blocks(h, kBlocks);
    Ring cursors(h, kCursors);
    if (!blocks.ReachesBack(2) || !cursors.ReachesBack(1) || !SnapshotsHeld(h, blocks.Current(), 2, -1)) return 0;
    const int before = blocks.Prev(blocks.Current());
    ScoreData data = ReplaySnapshot(h, before);
    if (!data) return 0;
    RenderRowStaff(data);
    blocks.SetCurrent(blocks.Prev(before));
    cursors.SetCurrent(cursors.Prev(cursors.Current()));
    walk.ops.SetCurrent(walk.pos);
    return kUndoStaff;
}

// Marker groups around the cursor entry: the after snapshots and then the
// before snapshots are replayed, walking back.
int UndoSystemStep(ScoreHeader h, int marker) {
    EntryWalk walk = EntryWalk::Back(h);
    int after = 0;
    int before = 0;
    if (!GroupsBack(walk, marker, GroupCount(marker), after)) return 0;
    if (walk.Kind() != kUndoCursor || !walk.StepBack()) return 0;
    if (!GroupsBack(walk, marker, GroupCount(marker), before)) return 0;
    Ring blocks(h, kBlocks);
    Ring cursors(h, kCursors);
    if (!blocks.ReachesBack(after + before) || !cursors.ReachesBack(1) ||
        !SnapshotsHeld(h, blocks.Current(), after + before, -1)) {
        return 0;
    }
    const int blockCurrent = blocks.Current();
    ScoreData data = ReplayBack(h, after, EmfActiveScore(h));
    if (data) data = ReplayBack(h, before, data);
    if (!data) {
        blocks.SetCurrent(blockCurrent);
        return 0;
    }
    cursors.SetCurrent(cursors.Prev(cursors.Current()));
    walk.ops.SetCurrent(walk.pos);
    RebuildFromRowSystem(data);
    // A one-system step may have moved the measures of the systems after it.
    if (marker == kUndoSystem) RealignRowSystem(data);
    // The snapshots bring back the marks they were taken with.
    EmfSetSelectionBelow(data, kDepthScore, 0);
    return marker;
}

// A step begun and neither committed nor cancelled: its cursor entry and
// before snapshot(s) are stepped back over (a system group is replayed, a
// staff snapshot is not), the rows go where the previous cursor slot has
// them, and the step before is undone as well.
int UndoBegunStep(ScoreHeader h) {
    EntryWalk walk = EntryWalk::Back(h);
    if (walk.Kind() != kUndoCursor || !walk.StepBack()) return 0;
    const int recorded = walk.Kind();
    int snapshots = 0;
    if (recorded == kUndoStaff) {
        snapshots = 1;
        if (!walk.StepBack()) return 0;
    } else if (!IsMarker(recorded) || !GroupsBack(walk, recorded, GroupCount(recorded), snapshots)) {
        return 0;
    }
    Ring blocks(h, kBlocks);
    Ring cursors(h, kCursors);
    if (!blocks.ReachesBack(snapshots) || !cursors.ReachesBack(1) ||
        !SnapshotsHeld(h, blocks.Current(), snapshots, -1)) {
        return 0;
    }
    ScoreData active = EmfActiveScore(h);
    if (recorded == kUndoStaff) {
        blocks.SetCurrent(blocks.Prev(blocks.Current()));
    } else {
        const int blockCurrent = blocks.Current();
        if (!ReplayBack(h, snapshots, active)) {
            blocks.SetCurrent(blockCurrent);
            return 0;
        }
        RebuildFromRowSystem(active);
    }
    cursors.SetCurrent(cursors.Prev(cursors.Current()));
    walk.ops.SetCurrent(walk.pos);
    // The fourth image is never written by a push: row 3 goes to the first staff.
    SeekRowsFromCursorSlot(h, active, cursors.Current(), kCursorRows - 1);

    const int previous = Kind(h, walk.pos);
    const bool undoable = previous == kUndoStaff || IsMarker(previous) || previous == kUndoVersion ||
                          previous == kUndoFile;
    if (!undoable || Ring(h, kOps).Done() < 2) return kUndoCursor;
    return UndoAt(h, previous, false);
}

// 32 (before), optionally 16, 32 (after): the version goes back first, then
// the before file is read into the version now active.
int UndoFileStep(ScoreHeader h) {
    EntryWalk walk = EntryWalk::Back(h);
    if (walk.Kind() != kUndoFile || !walk.StepBack()) return 0;
    const bool versionBetween = walk.Kind() == kUndoVersion;
    if (versionBetween && !walk.StepBack()) return 0;
    if (walk.Kind() != kUndoFile || !walk.StepBack()) return 0;
    Ring files(h, kFiles);
    const int beforeFile = files.Prev(files.Current());
    if (!files.ReachesBack(2) || NameIn(FileName(h, beforeFile)).empty()) return 0;
    if (versionBetween && !CanStepVersionBack(h)) return 0;
    if (versionBetween) StepVersionBack(h);
    ScoreData active = EmfActiveScore(h);
    // A file that cannot be read leaves the step undone all the same: its
    // redo reads the after file whole.
    const bool read = ReadWorkCopy(active, FileName(h, beforeFile));
    files.SetCurrent(files.Prev(beforeFile));
    walk.ops.SetCurrent(walk.pos);
    ScoreMidiCalls().Rebuild(active, 0, 0);
    return read ? kUndoFile : 0;
}

int UndoVersionStep(ScoreHeader h) {
    if (!CanStepVersionBack(h)) return 0;
    Ring ops(h, kOps);
    StepVersionBack(h);
    ops.SetCurrent(ops.Prev(ops.Current()));
    EmfSetSelectionBelow(EmfActiveScore(h), kDepthScore, 0);
    return kUndoVersion;
}

int UndoAt(ScoreHeader h, int kind, bool begunStepAllowed) {
    switch (kind) {
        case kUndoStaff: return UndoStaffStep(h);
        case kUndoSystem:
        case kUndoTwoSystems: return UndoSystemStep(h, kind);
        case kUndoCursor: return begunStepAllowed ? UndoBegunStep(h) : 0;
        case kUndoFile: return UndoFileStep(h);
        case kUndoVersion: return UndoVersionStep(h);
        case kUndoEmptyA:
        case kUndoEmptyB: {
            Ring ops(h, kOps);
            ops.SetCurrent(ops.Prev(ops.Current()));
            return kind;
        }
        default: return 0;
    }
}

}  // namespace

int EmfUndo(ScoreHeader header, ScoreData* out) {
    if (!IsHeader(header)) return 0;
    const Ring ops(header, kOps);
    const int result = ops.Done() >= 2 ? UndoAt(header, Kind(header, ops.Current()), true) : 0;
    RefreshUndoWords(header);
    if (result == 0) fld::SetU16(header.Bytes(), header::kCanUndo, 0);
    if (out) *out = EmfActiveScore(header);
    return result;
}

}  // namespace lyr
