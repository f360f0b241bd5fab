#pragma once
// The undo ring of a score header.
//
// The header keeps a ring of 150 operation entries and four stores the
// entries point into: 8 score versions (score data blocks, each with a file
// of its staff contents once a newer version exists), 16 work-copy files of
// every staff, 64 cursor snapshots (images of rows 0 to 2) and 128 staff
// block snapshots. Each ring has an oldest, a current and a newest position;
// the entries after oldest up to current are done, those after current up to
// newest are undone and can be redone. The entry right after the oldest is
// the base of the history and is never undone.
//
// Entry kinds: 16 a score version, 32 a work-copy file, 64 a cursor snapshot,
// 128 / 256 markers around the staff snapshots of one / two systems, 512 a
// staff block snapshot; 1024 and 2048 are accepted as empty entries.
//
// Recorded step shapes, in ring order:
//   32:  32 (before), 32 (after); a version pushed in between sits between them
//   512: 512 (staff before), 64, 512 (staff after)
//   128: 128, 512 per staff of row 0's system, 128, 64, the same group after
//   256: as 128 with marker 256 and two groups on each side (row 0's system
//        and the next one)
//   structure edits: 16 (the new version)
//
// Every position read from the header is taken modulo its ring's size. The
// stores never fill completely: a push first discards the oldest operation
// entries until the slot after the store's current one is free and is not
// the store's oldest position.

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

inline constexpr int kUndoVersion = 16;
inline constexpr int kUndoFile = 32;
inline constexpr int kUndoCursor = 64;
inline constexpr int kUndoSystem = 128;
inline constexpr int kUndoTwoSystems = 256;
inline constexpr int kUndoStaff = 512;
inline constexpr int kUndoEmptyA = 1024;
inline constexpr int kUndoEmptyB = 2048;

// Recording. Block and cursor recording need both undo marks of the header
// set (the enabled and the armed word) and row 0 of the active version at
// staff depth.

// Writes every staff of the active version to a new work-copy file and pushes
// kind 32; 0 when the redo entries cannot be dropped, the file ring is not at
// its newest slot or the file cannot be written.
int EmfPushFileSnapshot(ScoreHeader header);
// Copies the whole staff block into a new block kept with the active version
// slot and row 0's image, and pushes kind 512; 1 or 0 (memory: with the
// allocation message).
int EmfPushBlockSnapshot(ScoreHeader header, MemBlock staffBlock);
// The block snapshot of row 0's staff.
int EmfPushStaffSnapshot(ScoreHeader header);
// Marker, a snapshot of every staff of row 0's system, marker; row 0 goes back
// on its staff. 1, 0 on a failed copy, -1 when the staves cannot be sought.
int EmfPushSystemSnapshots(ScoreHeader header, int marker);
// Level 256: row 0's system and the next one (the first system of the next
// page, or the same system again at the end of the score) with marker 256;
// any other level: row 0's system with marker 128. Row 0 ends where it was.
int EmfPushLevelSnapshots(ScoreHeader header, int level);
// The beginning of a staff or system step: drops the redo entries, records
// the staff (level 512) or the systems (other levels), then keeps rows 0 to 2
// in the next cursor slot and pushes kind 64.
int EmfPushCursorSnapshot(ScoreHeader header, int level);
// The commit of a structure edit: a new, empty score data block made the
// active version, or null (the previous version stays active).
ScoreData EmfPushScoreVersion(ScoreHeader header);
// The history's starting point once a score is loaded, recognised or built:
// two work copies, a snapshot of the first staff and row 0's image; turns
// recording on. 1, or 0 when the score has no staff or memory runs out (the
// work copies are not needed for staff and system steps; a failed one is passed over).
int EmfTakeUndoBaseline(ScoreHeader header);

// Discarding.

// Drops the entry after the oldest (a file step as a pair) and what it holds;
// answers the kind dropped, or 0 when refused or when the entry held nothing.
int EmfUndoRingDiscardOldest(ScoreHeader header);
// Drops the newest entry and what it holds; 0 when the ring is empty.
int EmfUndoRingDiscardNewest(ScoreHeader header);
// Drops every redo entry; 0 when a discard fails.
int EmfDropRedo(ScoreHeader header);
// Drops the entries of a begun, uncommitted step.
int EmfCancelUndoStep(ScoreHeader header);
// Frees everything every store holds, every version and the work score
// included, and empties the ring.
int EmfClearUndoRing(ScoreHeader header);
// Before a structure edit unlinks a staff: discards the oldest entries while
// the next operation position is the oldest one and while the block ring's
// next slot is taken. 1, or 0 when a discard is refused.
int EmfMakeRoomForUnlink(ScoreHeader header);

// Replaying. `out` (may be null) receives the score data block the caller
// uses from now on.

// The kind undone, or 0 when there is nothing to undo or the stores do not
// reach back far enough (can-undo is then 0).
int EmfUndo(ScoreHeader header, ScoreData* out);
// The kind of the entry current after the redo, or 0.
int EmfRedo(ScoreHeader header, ScoreData* out);
int EmfCanUndo(ScoreHeader header);
int EmfCanRedo(ScoreHeader header);

// Versions and the header.

// Frees the version slot named by the scratch slot number: its tree (staves
// only when no other live version holds them), controller and data block.
int EmfFreeScoreSlot(ScoreHeader header);
// Frees everything the rings hold, the work score and the header itself.
int EmfFreeScoreHeader(ScoreHeader header);

}  // namespace lyr
