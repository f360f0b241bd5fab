// Discarding operation entries at either end of the ring, cancelling a begun
// step and clearing the whole ring.

#include "store/blocks/LevelEdits.h"
#include "store/undo/UndoRing.h"
#include "store/undo/UndoRingState.h"

namespace lyr {

using namespace layout;
using namespace undo;

namespace {

constexpr unsigned kFlagDiscardedOldest = 0x1;
constexpr unsigned kFlagDiscardedNewest = 0x2;

// True when `position` is an entry after the ring's oldest up to its newest.
bool InRing(const Ring& ops, int position) {
    const int distance = ops.Wrap(position - ops.Oldest());
    return distance > 0 && distance <= ops.Wrap(ops.Newest() - ops.Oldest());
}

// Oldest steps over the entry after it, which is cleared; not past the newest.
void StepOldest(ScoreHeader h) {
    Ring ops(h, kOps);
    if (ops.Oldest() == ops.Newest()) return;
    ops.SetOldest(ops.Next(ops.Oldest()));
    SetKind(h, ops.Oldest(), 0);
}

// The newest entry is cleared and newest steps back (current with it when it stood there).
void DropNewestEntry(ScoreHeader h) {
    Ring ops(h, kOps);
    if (ops.Oldest() == ops.Newest()) return;
    SetKind(h, ops.Newest(), 0);
    ops.DropNewest();
}

// Store rings at the oldest end: the slot after the oldest becomes the
// oldest; answers it, or -1 when the store holds nothing.
int AdvanceOldest(ScoreHeader h, const RingFields& fields) {
    Ring store(h, fields);
    if (store.Oldest() == store.Newest()) return -1;
    store.SetOldest(store.Next(store.Oldest()));
    return store.Oldest();
}

void DeleteOldestFile(ScoreHeader h) {
    const int slot = AdvanceOldest(h, kFiles);
    if (slot >= 0) DeleteNamedFile(FileName(h, slot));
}

// Store rings at the newest end.
void DropNewestFile(ScoreHeader h) {
    Ring files(h, kFiles);
    if (files.Oldest() == files.Newest()) return;
    DeleteNamedFile(FileName(h, files.Newest()));
    files.DropNewest();
}

void DropNewestCursorSlot(ScoreHeader h) {
    Ring cursors(h, kCursors);
    if (cursors.Oldest() == cursors.Newest()) return;
    ClearCursorSlot(h, cursors.Newest());
    cursors.DropNewest();
}

void DropNewestBlock(ScoreHeader h) {
    Ring blocks(h, kBlocks);
    if (blocks.Oldest() == blocks.Newest()) return;
    FreeBlockSlot(h, blocks.Newest());
    blocks.DropNewest();
}

// Where the second file entry of the file step starting (or ending) at
// `first` lies, stepping by `direction`, and whether a version entry sits
// between the two; false when `first` has no partner that `allowed` accepts.
template <typename Allowed>
bool FilePartner(ScoreHeader h, int first, int direction, Allowed allowed, bool& versionBetween) {
    const Ring ops(h, kOps);
    const int second = ops.Wrap(first + direction);
    versionBetween = false;
    if (!allowed(second)) return false;
    if (Kind(h, second) == kUndoFile) return true;
    const int third = ops.Wrap(second + direction);
    versionBetween = Kind(h, second) == kUndoVersion && allowed(third) && Kind(h, third) == kUndoFile;
    return versionBetween;
}

// A file step at the oldest end goes as a pair: the file of its first entry,
// then (a version between them as well) the file of its second entry. The
// caller's own step of the oldest position goes over the second entry.
void DiscardOldestFileStep(ScoreHeader h) {
    const Ring ops(h, kOps);
    const int first = ops.Next(ops.Oldest());
    bool versionBetween = false;
    const bool paired = FilePartner(h, first, 1, [&](int p) { return InRing(ops, p); }, versionBetween);
    DeleteOldestFile(h);
    if (!paired) return;
    StepOldest(h);
    if (versionBetween) {
        DiscardOldestVersion(h);
        StepOldest(h);
    }
    DeleteOldestFile(h);
}

// The same at the newest end; a redo entry is paired only with redo entries.
void DiscardNewestFileStep(ScoreHeader h) {
    const Ring ops(h, kOps);
    const bool redo = !ops.AtNewest();
    auto allowed = [&](int p) {
        if (!InRing(ops, p)) return false;
        const int ahead = ops.Wrap(p - ops.Current());
        return !redo || (ahead > 0 && ahead <= ops.Undone());
    };
    bool versionBetween = false;
    const bool paired = FilePartner(h, ops.Newest(), -1, allowed, versionBetween);
    DropNewestFile(h);
    if (!paired) return;
    DropNewestEntry(h);
    if (versionBetween) {
        DiscardNewestVersion(h);
        DropNewestEntry(h);
    }
    DropNewestFile(h);
}

// The refusals of a discard at the oldest end: a store that is not at its
// newest slot keeps its items.
bool OldestDiscardAllowed(ScoreHeader h, int kind) {
    switch (kind) {
        case kUndoVersion: return Ring(h, kVersions).AtNewest();
        case kUndoFile: return Ring(h, kFiles).AtNewest() && Ring(h, kVersions).AtNewest();
        case kUndoCursor: return Ring(h, kCursors).AtNewest();
        case kUndoStaff: return Ring(h, kBlocks).AtNewest();
        default: return true;
    }
}

// Drops the block snapshots a begun step recorded before its cursor entry:
// one 512 entry, or its group(s) with their markers.
void DropBegunSnapshots(ScoreHeader h) {
    const Ring ops(h, kOps);
    auto newestKind = [&] { return ops.Newest() == ops.Oldest() ? 0 : Kind(h, ops.Newest()); };
    const int kind = newestKind();
    if (kind == kUndoStaff) {
        DropNewestBlock(h);
        DropNewestEntry(h);
        return;
    }
    if (!IsMarker(kind)) return;
    for (int group = 0; group < GroupCount(kind); ++group) {
        if (newestKind() != kind) return;
        DropNewestEntry(h);
        while (newestKind() == kUndoStaff) {
            DropNewestBlock(h);
            DropNewestEntry(h);
        }
        if (newestKind() != kind) return;
        DropNewestEntry(h);
    }
}

}  // namespace

int EmfUndoRingDiscardOldest(ScoreHeader header) {
    if (!IsHeader(header)) return 0;
    const Ring ops(header, kOps);
    if (!ops.AtNewest() || ops.Oldest() == ops.Newest()) return 0;
    const int kind = Kind(header, ops.Next(ops.Oldest()));
    if (!OldestDiscardAllowed(header, kind)) return 0;
    SetRingFlags(header, (RingFlags(header) | kFlagDiscardedOldest) & ~kFlagDiscardedNewest);
    int result = kind;
    switch (kind) {
        case kUndoVersion: DiscardOldestVersion(header); break;
        case kUndoFile: DiscardOldestFileStep(header); break;
        case kUndoCursor: {
            const int slot = AdvanceOldest(header, kCursors);
            if (slot >= 0) ClearCursorSlot(header, slot);
            break;
        }
        case kUndoStaff: {
            const int slot = AdvanceOldest(header, kBlocks);
            if (slot >= 0) FreeBlockSlot(header, slot);
            break;
        }
        case kUndoEmptyA:
        case kUndoEmptyB: break;
        default: result = 0; break;
    }
    StepOldest(header);
    RefreshUndoWords(header);
    return result;
}

int EmfUndoRingDiscardNewest(ScoreHeader header) {
    if (!IsHeader(header)) return 0;
    const Ring ops(header, kOps);
    if (ops.Oldest() == ops.Newest()) return 0;
    SetRingFlags(header, RingFlags(header) | kFlagDiscardedNewest);
    switch (Kind(header, ops.Newest())) {
        case kUndoVersion: DiscardNewestVersion(header); break;
        case kUndoFile: DiscardNewestFileStep(header); break;
        case kUndoCursor: DropNewestCursorSlot(header); break;
        case kUndoStaff: DropNewestBlock(header); break;
        default: break;
    }
    DropNewestEntry(header);
    RefreshUndoWords(header);
    return 1;
}

int EmfDropRedo(ScoreHeader header) {
    if (!IsHeader(header)) return 0;
    for (int tries = 0; tries < header::kOpCount; ++tries) {
        const Ring ops(header, kOps);
        if (ops.AtNewest()) return 1;
        const int newest = ops.Newest();
        if (EmfUndoRingDiscardNewest(header) == 0 || ops.Newest() == newest) return 0;
    }
    return Ring(header, kOps).AtNewest() ? 1 : 0;
}

int EmfCancelUndoStep(ScoreHeader header) {
    if (!IsHeader(header)) return 0;
    const Ring ops(header, kOps);
    if (!ops.AtNewest() || ops.Oldest() == ops.Newest()) return 0;
    switch (Kind(header, ops.Newest())) {
        case kUndoFile:
            DropNewestFile(header);
            DropNewestEntry(header);
            break;
        case kUndoCursor:
            DropNewestCursorSlot(header);
            DropNewestEntry(header);
            DropBegunSnapshots(header);
            break;
        case kUndoStaff:
        case kUndoEmptyA:
        case kUndoEmptyB: return 1;
        default: return 0;
    }
    RefreshUndoWords(header);
    return 1;
}

int EmfClearUndoRing(ScoreHeader header) {
    if (!IsHeader(header)) return 0;
    const unsigned flags = RingFlags(header);
    SetRingFlags(header, flags | header::kFlagClearing);
    EmfFreeWorkScore(header);
    // From the newest down, each staff goes with the last version holding it.
    const Ring versions(header, kVersions);
    for (int i = 0, slot = versions.Newest(); i < kMaxVersions; ++i, slot = versions.Prev(slot)) {
        if (VersionHandle(header, slot)) FreeVersionSlot(header, slot);
    }
    for (int slot = 0; slot < kMaxVersions; ++slot) DeleteNamedFile(VersionFileName(header, slot));
    for (int slot = 0; slot < header::kFileCount; ++slot) DeleteNamedFile(FileName(header, slot));
    for (int slot = 0; slot < header::kCurSnapCount; ++slot) ClearCursorSlot(header, slot);
    for (int slot = 0; slot < header::kBlkCount; ++slot) FreeBlockSlot(header, slot);
    for (int position = 0; position < header::kOpCount; ++position) SetKind(header, position, 0);
    for (const RingFields& fields : {kOps, kVersions, kFiles, kCursors, kBlocks}) {
        Ring ring(header, fields);
        ring.SetOldest(0);
        ring.SetCurrentAndNewest(0);
    }
    fld::SetU16(header.Bytes(), header::kVerScratch, 0);
    fld::SetU16(header.Bytes(), header::kCanUndo, 0);
    fld::SetU16(header.Bytes(), header::kCanRedo, 0);
    SetRingFlags(header, flags & ~header::kFlagClearing);
    return 1;
}

int EmfMakeRoomForUnlink(ScoreHeader header) {
    if (!IsHeader(header)) return 0;
    for (int tries = 0; tries < header::kOpCount; ++tries) {
        const Ring ops(header, kOps);
        if (ops.Next(ops.Current()) != ops.Oldest()) break;
        if (!DiscardOldestMoved(header)) return 0;
    }
    auto taken = [&](int slot) { return static_cast<bool>(BlockHandle(header, slot)); };
    return MakeStoreRoom(header, kBlocks, taken) ? 1 : 0;
}

}  // namespace lyr
