#pragma once
// Shared by the undo ring's sources: the ring positions kept in the header,
// the store slots they index, and the steps every push and replay share.

#include <cstdint>
#include <span>
#include <string>

#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/undo/UndoRing.h"

namespace lyr::undo {

// Where one ring keeps its three positions, and its size.
struct RingFields {
    std::size_t oldest;
    std::size_t current;
    std::size_t newest;
    int size;
};

inline constexpr RingFields kOps{layout::header::kOpOldest, layout::header::kOpCurrent,
                                 layout::header::kOpNewest, layout::header::kOpCount};
inline constexpr RingFields kVersions{layout::header::kVerOldest, layout::header::kVerActive,
                                      layout::header::kVerNewest, layout::kMaxVersions};
inline constexpr RingFields kFiles{layout::header::kFileOldest, layout::header::kFileCurrent,
                                   layout::header::kFileNewest, layout::header::kFileCount};
inline constexpr RingFields kCursors{layout::header::kCurSnapOldest, layout::header::kCurSnapCurrent,
                                     layout::header::kCurSnapNewest, layout::header::kCurSnapCount};
inline constexpr RingFields kBlocks{layout::header::kBlkOldest, layout::header::kBlkCurrent,
                                    layout::header::kBlkNewest, layout::header::kBlkCount};

inline int WrapPosition(int position, int size) { return ((position % size) + size) % size; }

// The positions of one ring. The stored words are not trusted: every read is
// taken modulo the ring's size.
class Ring {
public:
    Ring(ScoreHeader header, const RingFields& fields) : m_bytes(header.Bytes()), m_fields(fields) {}

    int Size() const { return m_fields.size; }
    int Wrap(int position) const { return WrapPosition(position, Size()); }
    int Next(int position) const { return Wrap(position + 1); }
    int Prev(int position) const { return Wrap(position - 1); }

    int Oldest() const { return Wrap(fld::U16(m_bytes, m_fields.oldest)); }
    int Current() const { return Wrap(fld::U16(m_bytes, m_fields.current)); }
    int Newest() const { return Wrap(fld::U16(m_bytes, m_fields.newest)); }
    void SetOldest(int position) { Set(m_fields.oldest, position); }
    void SetCurrent(int position) { Set(m_fields.current, position); }
    void SetNewest(int position) { Set(m_fields.newest, position); }
    void SetCurrentAndNewest(int position) {
        SetCurrent(position);
        SetNewest(position);
    }

    // Slots after the oldest up to the current one (the base slot included).
    int Done() const { return Wrap(Current() - Oldest()); }
    // Slots after the current one up to the newest.
    int Undone() const { return Wrap(Newest() - Current()); }
    bool AtNewest() const { return Current() == Newest(); }
    // Current can step back over `count` slots and still leave the base slot.
    bool ReachesBack(int count) const { return count < Done(); }
    bool ReachesAhead(int count) const { return count <= Undone(); }

    // Newest steps back (not past the oldest); current follows when it stood there.
    void DropNewest() {
        const int newest = Newest();
        if (newest == Oldest()) return;
        if (Current() == newest) SetCurrent(Prev(newest));
        SetNewest(Prev(newest));
    }

private:
    void Set(std::size_t at, int position) { fld::SetU16(m_bytes, at, static_cast<std::uint16_t>(Wrap(position))); }

    std::span<std::uint8_t> m_bytes;
    RingFields m_fields;
};

// A walk over operation entries from the current one, allowed to step over
// `left` entries: backward over done entries (never onto the base), forward
// over redo entries. `pos` is the entry the walk stands on.
struct EntryWalk {
    ScoreHeader header;
    Ring ops;
    int pos;
    int left;

    static EntryWalk Back(ScoreHeader h) {
        Ring ops(h, kOps);
        return {h, ops, ops.Current(), ops.Done() - 1};
    }
    static EntryWalk Ahead(ScoreHeader h) {
        Ring ops(h, kOps);
        return {h, ops, ops.Current(), ops.Undone()};
    }
    int Kind() const;
    // The kind one step ahead, 0 when the walk may not go there.
    int PeekAhead() const;
    bool StepBack() {
        if (left <= 0) return false;
        pos = ops.Prev(pos);
        --left;
        return true;
    }
    bool StepAhead() {
        if (left <= 0) return false;
        pos = ops.Next(pos);
        --left;
        return true;
    }
};

// Walks `groups` snapshot groups (marker, 512 entries, marker) and adds their
// snapshots to `snapshots`. Backward the walk starts on the closing marker
// and ends on the entry before the group; forward it starts on the entry
// before the group and ends on the closing marker.
bool GroupsBack(EntryWalk& walk, int marker, int groups, int& snapshots);
bool GroupsAhead(EntryWalk& walk, int marker, int groups, int& snapshots);
inline int GroupCount(int marker) { return marker == kUndoTwoSystems ? 2 : 1; }

// The header, checked for size once.
inline bool IsHeader(ScoreHeader header) { return header.Bytes().size() >= layout::header::kSize; }

// Operation entries.
int Kind(ScoreHeader header, int position);
void SetKind(ScoreHeader header, int position, int kind);
void RefreshUndoWords(ScoreHeader header);
bool IsMarker(int kind);

// Ring flags.
unsigned RingFlags(ScoreHeader header);
void SetRingFlags(ScoreHeader header, unsigned flags);

// Store slots.
MemBlock VersionHandle(ScoreHeader header, int slot);
std::span<std::uint8_t> VersionFileName(ScoreHeader header, int slot);
std::span<std::uint8_t> FileName(ScoreHeader header, int slot);
std::span<std::uint8_t> CursorSlot(ScoreHeader header, int slot);
std::span<std::uint8_t> CursorSlotRow(ScoreHeader header, int slot, int row);
MemBlock BlockHandle(ScoreHeader header, int slot);
int BlockVersion(ScoreHeader header, int slot);
std::span<std::uint8_t> BlockRowImage(ScoreHeader header, int slot);
void StoreBlockSnapshot(ScoreHeader header, int slot, MemBlock copy, int version, std::span<const std::uint8_t> image);
// Frees the snapshot of a block slot and marks the slot free.
void FreeBlockSlot(ScoreHeader header, int slot);
void ClearCursorSlot(ScoreHeader header, int slot);
int ActiveSlot(ScoreHeader header);

// Work-copy files named in a 260-character slot (a NUL-terminated path).
std::string NameIn(std::span<const std::uint8_t> field);
// Deletes the file the slot names, if any, and empties the slot.
void DeleteNamedFile(std::span<std::uint8_t> field);
// Writes every staff of `data` to a new file named in the slot (an older file
// named there is deleted first).
bool WriteWorkCopy(ScoreData data, std::span<std::uint8_t> field);
bool ReadWorkCopy(ScoreData data, std::span<const std::uint8_t> field);

// Steps shared by the pushes.
// Both undo marks set and row 0 of the active version at staff depth.
bool CanRecord(ScoreHeader header);
// Drops the redo entries unless there are none.
bool DropRedoIfAny(ScoreHeader header);
// Discards the oldest entry; true when the operation ring moved.
bool DiscardOldestMoved(ScoreHeader header);
// Discards the oldest entries until the slot after the store's current one
// is free (by `occupied`) and is not the store's oldest; false when that
// cannot be reached.
template <typename Occupied>
bool MakeStoreRoom(ScoreHeader header, const RingFields& fields, Occupied occupied) {
    Ring store(header, fields);
    const int next = store.Next(store.Current());
    for (int tries = 0; tries < layout::header::kOpCount; ++tries) {
        if (next != store.Oldest() && !occupied(next)) return true;
        if (!DiscardOldestMoved(header)) break;
    }
    return next != store.Oldest() && !occupied(next);
}
// Pushes an operation entry of `kind` (the ring must have no redo entries);
// the oldest entry is discarded first when the ring is full.
bool PushEntry(ScoreHeader header, int kind);

// Version bookkeeping shared by discards and replays.
// Frees version `slot` (through the scratch slot number).
void FreeVersionSlot(ScoreHeader header, int slot);
// The discard of a version entry at the oldest end: frees the oldest live
// version unless it is the last one (or the ring is being cleared).
void DiscardOldestVersion(ScoreHeader header);
// The same at the newest end.
void DiscardNewestVersion(ScoreHeader header);
// Puts rows 0 and 1 of `data` on row 0's part, page and system at staff 0
// (the first staff of the score when row 0 holds no system).
void SeekRowsToSystemStart(ScoreData data);

// Replays of version entries: the previous (next) version becomes the
// active one, re-read from its file and rendered again; rows 0 and 1 go to
// the start of row 0's system. Check with the Can... call first.
bool CanStepVersionBack(ScoreHeader header);
bool CanStepVersionAhead(ScoreHeader header);
ScoreData StepVersionBack(ScoreHeader header);
ScoreData StepVersionAhead(ScoreHeader header);

// Replaying staff snapshots.
// Seeks row 0 of the snapshot's version with the snapshot's row image;
// answers the version, or null.
ScoreData SeekSnapshotRow(ScoreHeader header, int slot);
// Copies the snapshot over the live staff it was taken of (the live block
// first takes the snapshot's size; its handle stays). The version, or null.
ScoreData ReplaySnapshot(ScoreHeader header, int slot);
// True when the `count` block slots from `first` on (stepping by `direction`)
// all hold a snapshot.
bool SnapshotsHeld(ScoreHeader header, int first, int count, int direction);
// Seeks rows 0 to `lastRow` of `data` with the row images of a cursor slot.
void SeekRowsFromCursorSlot(ScoreHeader header, ScoreData data, int slot, int lastRow);
// The MIDI re-renders after replays: row 0's staff, or from row 0's system on.
void RenderRowStaff(ScoreData data);
void RebuildFromRowSystem(ScoreData data);
// What system replays and version redos leave to the barlines: the extents
// of row 0's system's barlines (and the measure numbers of its score part),
// the measure numbers of row 0's score part, the extents of every barline.
// Controller points keyed by measure follow every renumbering.
void RealignRowSystem(ScoreData data);
void RenumberRowPart(ScoreData data);
void RealignScore(ScoreData data);

}  // namespace lyr::undo
