// The operation ring: its entries, the can-undo and can-redo words, and the
// push every recording ends with.

#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/undo/UndoRing.h"
#include "store/undo/UndoRingState.h"

namespace lyr::undo {

using namespace layout;

namespace {

// Each kind is a 16-bit word, so the offset grows by two per position. Wrapping comes first, so
// position -1 reads the last entry and never a byte before the table.
std::size_t KindAt(int position) {
    return header::kOpKinds + 2 * static_cast<std::size_t>(WrapPosition(position, header::kOpCount));
}

}  // namespace

int Kind(ScoreHeader h, int position) { return fld::U16(h.Bytes(), KindAt(position)); }

void SetKind(ScoreHeader h, int position, int kind) {
    fld::SetU16(h.Bytes(), KindAt(position), static_cast<std::uint16_t>(kind));
}

void RefreshUndoWords(ScoreHeader h) {
    // With oldest at 4 and current at 5, Done() is 1: only the base is done, and can-undo becomes
    // 0.
    const Ring ops(h, kOps);
    // The base entry right after the oldest is never undone; an empty ring
    // has nothing to undo either.
    fld::SetU16(h.Bytes(), header::kCanUndo, ops.Done() >= 2 ? 1 : 0);
    fld::SetU16(h.Bytes(), header::kCanRedo, ops.AtNewest() ? 0 : 1);
}

int EntryWalk::Kind() const { return undo::Kind(header, pos); }

int EntryWalk::PeekAhead() const { return left > 0 ? undo::Kind(header, ops.Next(pos)) : 0; }

// Walking back over 128, 512, 512, 128 takes four steps and adds 2 to `snapshots`, which is never
// reset here. On false, the walk and the count stay partway, but the header is untouched.
bool GroupsBack(EntryWalk& walk, int marker, int groups, int& snapshots) {
    for (int group = 0; group < groups; ++group) {
        if (walk.Kind() != marker || !walk.StepBack()) return false;
        while (walk.Kind() == kUndoStaff) {
            ++snapshots;
            if (!walk.StepBack()) return false;
        }
        if (walk.Kind() != marker || !walk.StepBack()) return false;
    }
    return true;
}

// Steps before each read, since the walk starts one entry short of the group. It needs no step
// beyond the closing marker, so a group may end at the newest entry.
bool GroupsAhead(EntryWalk& walk, int marker, int groups, int& snapshots) {
    for (int group = 0; group < groups; ++group) {
        if (!walk.StepAhead() || walk.Kind() != marker) return false;
        for (;;) {
            if (!walk.StepAhead()) return false;
            if (walk.Kind() != kUndoStaff) break;
            ++snapshots;
        }
        if (walk.Kind() != marker) return false;
    }
    return true;
}

bool IsMarker(int kind) { return kind == kUndoSystem || kind == kUndoTwoSystems; }

unsigned RingFlags(ScoreHeader h) { return fld::U16(h.Bytes(), header::kRingFlags); }

void SetRingFlags(ScoreHeader h, unsigned flags) {
    fld::SetU16(h.Bytes(), header::kRingFlags, static_cast<std::uint16_t>(flags));
}

bool CanRecord(ScoreHeader h) {
    if (!IsHeader(h)) return false;
    auto bytes = h.Bytes();
    if (fld::U32(bytes, header::kUndoEnabled) == 0 || fld::U32(bytes, header::kUndoArmed) == 0) return false;
    // A null block would stand for the current score's version: check first.
    ScoreData active = EmfActiveScore(h);
    if (!active) return false;
    CursorRow row(active, kEditRow);
    return row && row.Depth() == kDepthStaff && row.Handle(kLevelStaff);
}

bool DropRedoIfAny(ScoreHeader h) { return Ring(h, kOps).AtNewest() || EmfDropRedo(h) != 0; }

// Compares positions because the discard also answers 0 when it dropped an entry that held
// nothing.
bool DiscardOldestMoved(ScoreHeader h) {
    const int before = Ring(h, kOps).Oldest();
    EmfUndoRingDiscardOldest(h);
    return Ring(h, kOps).Oldest() != before;
}

bool PushEntry(ScoreHeader h, int kind) {
    Ring ops(h, kOps);
    if (!ops.AtNewest()) return false;
    // The oldest slot is never written, so a ring of 150 holds at most 149 entries. With oldest 0
    // and current 149, the next slot is 0, and one entry must go first.
    if (ops.Next(ops.Current()) == ops.Oldest() && !DiscardOldestMoved(h)) return false;
    const int at = ops.Next(ops.Current());
    if (at == ops.Oldest()) return false;
    ops.SetCurrentAndNewest(at);
    SetKind(h, at, kind);
    RefreshUndoWords(h);
    return true;
}

}  // namespace lyr::undo

namespace lyr {

// Reads the stored word instead of counting entries: a failed EmfUndo clears it even while done
// entries remain, and it stays 0 until the next RefreshUndoWords.
int EmfCanUndo(ScoreHeader header) {
    return undo::IsHeader(header) ? fld::U16(header.Bytes(), layout::header::kCanUndo) : 0;
}

int EmfCanRedo(ScoreHeader header) {
    return undo::IsHeader(header) ? fld::U16(header.Bytes(), layout::header::kCanRedo) : 0;
}

}  // namespace lyr
