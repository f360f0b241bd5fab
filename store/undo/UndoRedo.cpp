// Redo: replaying the step that follows the current operation entry.
//
// As with undo, the whole shape of the step and the reach of the stores are
// checked before anything changes.

#include "store/hooks/StoreHooks.h"
#include "store/undo/UndoRing.h"
#include "store/undo/UndoRingState.h"

namespace lyr {

using namespace layout;
using namespace undo;

namespace {

// Replays the `count` block snapshots after `skip` slots past the block
// ring's current one; the block ring then stands on the last of them. The
// last version replayed into, or null when one failed (the ring unmoved).
ScoreData ReplayAhead(ScoreHeader h, int skip, int count, ScoreData data) {
    Ring blocks(h, kBlocks);
    const int first = blocks.Wrap(blocks.Current() + skip + 1);
    for (int i = 0; i < count; ++i) {
        data = ReplaySnapshot(h, first + i);
        if (!data) return {};
    }
    blocks.SetCurrent(blocks.Wrap(first + count - 1));
    return data;
}

// The cursor entry of a step: the cursor ring steps on and, when `seekRows`,
// rows 0 to 2 go where the slot has them. Answers the slot stepped from.
int StepCursorAhead(ScoreHeader h, bool seekRows) {
    Ring cursors(h, kCursors);
    const int from = cursors.Current();
    cursors.SetCurrent(cursors.Next(from));
    if (seekRows) SeekRowsFromCursorSlot(h, EmfActiveScore(h), cursors.Current(), 2);
    return from;
}

void RestoreCursorSlot(ScoreHeader h, int slot) { Ring(h, kCursors).SetCurrent(slot); }

// 512, 64, 512: the before snapshot is stepped over, the after one replayed.
bool RedoStaffStep(ScoreHeader h) {
    EntryWalk walk = EntryWalk::Ahead(h);
    for (const int kind : {kUndoStaff, kUndoCursor, kUndoStaff}) {
        if (!walk.StepAhead() || walk.Kind() != kind) return false;
    }
    Ring blocks(h, kBlocks);
    if (!blocks.ReachesAhead(2) || !Ring(h, kCursors).ReachesAhead(1) ||
        !SnapshotsHeld(h, blocks.Next(blocks.Current()), 2, 1)) {
        return false;
    }
    const int cursorSlot = StepCursorAhead(h, true);
    SeekSnapshotRow(h, blocks.Next(blocks.Current()));
    ScoreData data = ReplayAhead(h, 1, 1, {});
    if (!data) {
        RestoreCursorSlot(h, cursorSlot);
        return false;
    }
    RenderRowStaff(data);
    walk.ops.SetCurrent(walk.pos);
    return true;
}

// Marker groups around the cursor entry: the before group(s) are stepped
// over, the after group(s) replayed.
bool RedoSystemStep(ScoreHeader h, int marker) {
    EntryWalk walk = EntryWalk::Ahead(h);
    int before = 0;
    int after = 0;
    if (!GroupsAhead(walk, marker, GroupCount(marker), before)) return false;
    if (!walk.StepAhead() || walk.Kind() != kUndoCursor) return false;
    if (!GroupsAhead(walk, marker, GroupCount(marker), after)) return false;
    Ring blocks(h, kBlocks);
    if (!blocks.ReachesAhead(before + after) || !Ring(h, kCursors).ReachesAhead(1) ||
        !SnapshotsHeld(h, blocks.Next(blocks.Current()), before + after, 1)) {
        return false;
    }
    ScoreData data = ReplayAhead(h, before, after, EmfActiveScore(h));
    if (!data) return false;
    StepCursorAhead(h, false);
    walk.ops.SetCurrent(walk.pos);
    RebuildFromRowSystem(data);
    RenumberRowPart(data);
    return true;
}

// A cursor entry with nothing before it to redo: stepped over, then the
// snapshot or groups that follow it are replayed.
bool RedoFromCursorEntry(ScoreHeader h) {
    EntryWalk walk = EntryWalk::Ahead(h);
    if (!walk.StepAhead() || walk.Kind() != kUndoCursor || !Ring(h, kCursors).ReachesAhead(1)) return false;
    const int following = walk.PeekAhead();
    int snapshots = 0;
    if (following == kUndoStaff) {
        walk.StepAhead();
        snapshots = 1;
    } else if (IsMarker(following) && !GroupsAhead(walk, following, GroupCount(following), snapshots)) {
        return false;
    }
    Ring blocks(h, kBlocks);
    if (!blocks.ReachesAhead(snapshots) || !SnapshotsHeld(h, blocks.Next(blocks.Current()), snapshots, 1)) {
        return false;
    }
    const int cursorSlot = StepCursorAhead(h, true);
    ScoreData data = ReplayAhead(h, 0, snapshots, EmfActiveScore(h));
    if (!data) {
        RestoreCursorSlot(h, cursorSlot);
        return false;
    }
    walk.ops.SetCurrent(walk.pos);
    if (following == kUndoStaff) RenderRowStaff(data);
    if (IsMarker(following)) {
        RebuildFromRowSystem(data);
        RenumberRowPart(data);
    }
    return true;
}

// 32 (before), optionally 16, 32 (after): the version comes back first,
// then the after file is read into the version now active.
bool RedoFileStep(ScoreHeader h) {
    EntryWalk walk = EntryWalk::Ahead(h);
    if (!walk.StepAhead() || walk.Kind() != kUndoFile) return false;
    const bool versionBetween = walk.PeekAhead() == kUndoVersion;
    if (versionBetween) walk.StepAhead();
    if (!walk.StepAhead() || walk.Kind() != kUndoFile) return false;
    Ring files(h, kFiles);
    const int afterFile = files.Wrap(files.Current() + 2);
    if (!files.ReachesAhead(2) || NameIn(FileName(h, afterFile)).empty()) return false;
    if (versionBetween && !CanStepVersionAhead(h)) return false;
    if (versionBetween) StepVersionAhead(h);
    ScoreData active = EmfActiveScore(h);
    const bool read = ReadWorkCopy(active, FileName(h, afterFile));
    files.SetCurrent(afterFile);
    walk.ops.SetCurrent(walk.pos);
    ScoreMidiCalls().Rebuild(active, 0, 0);
    return read;
}

bool RedoVersionStep(ScoreHeader h) {
    if (!CanStepVersionAhead(h)) return false;
    StepVersionAhead(h);
    Ring ops(h, kOps);
    ops.SetCurrent(ops.Next(ops.Current()));
    return true;
}

bool RedoAt(ScoreHeader h, int kind) {
    switch (kind) {
        case kUndoVersion: return RedoVersionStep(h);
        case kUndoFile: return RedoFileStep(h);
        case kUndoCursor: return RedoFromCursorEntry(h);
        case kUndoSystem:
        case kUndoTwoSystems: return RedoSystemStep(h, kind);
        case kUndoStaff: return RedoStaffStep(h);
        case kUndoEmptyA:
        case kUndoEmptyB: {
            Ring ops(h, kOps);
            ops.SetCurrent(ops.Next(ops.Current()));
            return true;
        }
        default: return false;
    }
}

}  // namespace

int EmfRedo(ScoreHeader header, ScoreData* out) {
    if (!IsHeader(header)) return 0;
    const Ring ops(header, kOps);
    const bool redone = !ops.AtNewest() && RedoAt(header, Kind(header, ops.Next(ops.Current())));
    RefreshUndoWords(header);
    if (out) *out = EmfActiveScore(header);
    return redone ? Kind(header, ops.Current()) : 0;
}

}  // namespace lyr
