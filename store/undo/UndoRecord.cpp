// Recording: the snapshots an edit step leaves in the ring, and the baseline
// a newly loaded score starts from.

#include <algorithm>
#include <cstring>

#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/MeasureNumbers.h"
#include "store/undo/UndoRing.h"
#include "store/undo/UndoRingState.h"

namespace lyr {

using namespace layout;
using namespace undo;

namespace {

// A copy of the whole staff block (its allocated size); null when memory ran out.
MemBlock CopyStaffBlock(MemBlock staffBlock) {
    const std::size_t size = staffBlock.Size();
    MemBlock copy = MemBlock::Alloc(size);
    if (!copy) {
        ReportStoreAllocFailure();
        return {};
    }
    // An empty block has no bytes to point at, and memcpy must not be given a null pointer even
    // for a length of zero.
    if (size > 0) std::memcpy(copy.Bytes().data(), staffBlock.Bytes().data(), size);
    return copy;
}

// A slot counts as taken as soon as one byte of its row images is not zero, so a slot that is
// given up has to be cleared, not just stepped away from.
bool CursorSlotTaken(ScoreHeader header, int slot) {
    auto images = CursorSlot(header, slot);
    return std::any_of(images.begin(), images.end(), [](std::uint8_t byte) { return byte != 0; });
}

// Row 0 on staff 0 of the system after its own one: the next system of the
// page, else the first system of a following page (later score parts
// included). False at the end of the score, with row 0 left as it was.
bool SeekFollowingSystem(ScoreData data) {
    const int part = EmfCurPart(data, kEditRow);
    const int page = EmfCurPage(data, kEditRow);
    const int system = EmfCurSystem(data, kEditRow);
    // Within the page only the system and staff have to be sought; the saved cursor is needed only
    // once the search leaves the page.
    if (system + 1 < EmfSystemCount(data, kEditRow)) {
        return EmfSeekSystem(data, kEditRow, system + 1) != 0 && EmfSeekStaff(data, kEditRow, 0) != 0;
    }
    SavedCursor saved;
    EmfSaveCursor(data, kEditRow, saved);
    // Only the starting part begins behind the current page. From part 1, page 2 the search tries
    // part 1 from page 3 on, then part 2 from page 0.
    for (int p = part, firstPage = page + 1; p < EmfPartCount(data, kEditRow); ++p, firstPage = 0) {
        EmfResetCursor(data, kEditRow);
        if (EmfSeekPart(data, kEditRow, p) == 0) break;
        for (int pg = firstPage; pg < EmfPageCount(data, kEditRow); ++pg) {
            // Pages without systems are passed over, since row 0 could not stand on a staff there.
            if (EmfSeekPage(data, kEditRow, pg) != 0 && EmfSystemCount(data, kEditRow) > 0) {
                return EmfSeekSystem(data, kEditRow, 0) != 0 && EmfSeekStaff(data, kEditRow, 0) != 0;
            }
        }
    }
    EmfRestoreCursor(data, kEditRow, saved);
    return false;
}

}  // namespace

// Writes the active score to the next file slot and records a file entry for it. The file ring
// moves only after the write succeeded, so a failed write leaves it on its old slot.
int EmfPushFileSnapshot(ScoreHeader header) {
    if (!IsHeader(header) || !DropRedoIfAny(header)) return 0;
    Ring files(header, kFiles);
    if (!files.AtNewest()) return 0;
    auto named = [&](int slot) { return !NameIn(FileName(header, slot)).empty(); };
    if (!MakeStoreRoom(header, kFiles, named)) return 0;
    const int slot = files.Next(files.Current());
    if (!WriteWorkCopy(EmfActiveScore(header), FileName(header, slot))) return 0;
    files.SetCurrentAndNewest(slot);
    if (!PushEntry(header, kUndoFile)) {
        DeleteNamedFile(FileName(header, slot));
        // The slot came from Next of the current one, so Prev leads back to it: a push from slot 2
        // that fails at 3 stands on 2 again.
        files.SetCurrentAndNewest(files.Prev(slot));
        return 0;
    }
    return 1;
}

// Stores a copy of the block with the active version slot and row 0's image. Row 0 must therefore
// already stand on the staff that is passed in, or the snapshot would be tied to another place.
int EmfPushBlockSnapshot(ScoreHeader header, MemBlock staffBlock) {
    if (!CanRecord(header) || !staffBlock.IsValid() || !DropRedoIfAny(header)) return 0;
    Ring blocks(header, kBlocks);
    if (!blocks.AtNewest()) return 0;
    auto taken = [&](int slot) { return static_cast<bool>(BlockHandle(header, slot)); };
    if (!MakeStoreRoom(header, kBlocks, taken)) return 0;
    // The snapshot keeps the staff's numbers: its system's owed ones are numbered first.
    EmfEnsureRowMeasureNumbers(EmfActiveScore(header), kEditRow);
    // The copy has to come after the numbering above, or it would hold the staff without those
    // numbers.
    MemBlock copy = CopyStaffBlock(staffBlock);
    if (!copy) return 0;
    const int slot = blocks.Next(blocks.Current());
    StoreBlockSnapshot(header, slot, copy, ActiveSlot(header), CursorRow(EmfActiveScore(header), kEditRow).Image());
    blocks.SetCurrentAndNewest(slot);
    if (!PushEntry(header, kUndoStaff)) {
        FreeBlockSlot(header, slot);
        blocks.SetCurrentAndNewest(blocks.Prev(slot));
        return 0;
    }
    return 1;
}

int EmfPushStaffSnapshot(ScoreHeader header) {
    if (!CanRecord(header)) return 0;
    return EmfPushBlockSnapshot(header, CursorRow(EmfActiveScore(header), kEditRow).Handle(kLevelStaff));
}

// Records one group: a marker, a snapshot for each staff of row 0's system, and the same marker
// again. Three staves give five entries. The result is 1 when the group is complete, 0 when a push
// failed and -1 when a staff could not be sought, so callers must compare with 1 and not test for
// nonzero.
int EmfPushSystemSnapshots(ScoreHeader header, int marker) {
    if (!CanRecord(header) || !DropRedoIfAny(header)) return 0;
    ScoreData active = EmfActiveScore(header);
    const int home = EmfCurStaff(active, kEditRow);
    const int count = EmfStaffCount(active, kEditRow);
    if (!PushEntry(header, marker)) return 0;
    int result = 1;
    for (int staff = 0; staff < count && result == 1; ++staff) {
        // Row 0 moves to each staff first because the push reads both the block and the stored
        // image from it.
        if (EmfSeekStaff(active, kEditRow, staff) == 0) {
            result = -1;
        } else if (EmfPushBlockSnapshot(header, CursorRow(active, kEditRow).Handle(kLevelStaff)) == 0) {
            result = 0;
        }
    }
    if (result == 1 && !PushEntry(header, marker)) result = 0;
    // Row 0 goes back to its own staff on failure too.
    EmfSeekStaff(active, kEditRow, home);
    return result;
}

// Records one group for the current system, or two in a row for kUndoTwoSystems. Two systems of
// two staves each leave eight entries: marker, two staves, marker, twice over. Any other level is
// recorded as a single kUndoSystem group.
int EmfPushLevelSnapshots(ScoreHeader header, int level) {
    if (!CanRecord(header)) return 0;
    if (level != kUndoTwoSystems) return EmfPushSystemSnapshots(header, kUndoSystem) == 1 ? 1 : 0;
    ScoreData active = EmfActiveScore(header);
    SavedCursor saved;
    EmfSaveCursor(active, kEditRow, saved);
    int ok = EmfPushSystemSnapshots(header, kUndoTwoSystems) == 1 ? 1 : 0;
    // At the end of the score the second group is the same system again.
    if (ok) {
        SeekFollowingSystem(active);
        ok = EmfPushSystemSnapshots(header, kUndoTwoSystems) == 1 ? 1 : 0;
    }
    // The second group may have taken row 0 to another system or page, so the whole cursor is
    // restored, whether or not the groups were recorded.
    EmfRestoreCursor(active, kEditRow, saved);
    return ok;
}

// Records the state before an edit: first the snapshots for the level, then the cursor entry. Redo
// relies on this order, as a staff step is read as snapshot, cursor entry, snapshot, the last one
// being the state after the edit.
int EmfPushCursorSnapshot(ScoreHeader header, int level) {
    if (!CanRecord(header) || !DropRedoIfAny(header)) return 0;
    const int recorded = level == kUndoStaff ? EmfPushStaffSnapshot(header) : EmfPushLevelSnapshots(header, level);
    if (recorded != 1) return 0;
    Ring cursors(header, kCursors);
    if (!cursors.AtNewest()) return 0;
    if (!MakeStoreRoom(header, kCursors, [&](int slot) { return CursorSlotTaken(header, slot); })) return 0;
    const int slot = cursors.Next(cursors.Current());
    ClearCursorSlot(header, slot);
    ScoreData active = EmfActiveScore(header);
    for (int row = 0; row < 3; ++row) {
        auto image = CursorRow(active, row).Image();
        auto target = CursorSlotRow(header, slot, row);
        // The length is that of the slot's row, so the copy cannot run into the next row's image.
        std::memcpy(target.data(), image.data(), target.size());
    }
    cursors.SetCurrentAndNewest(slot);
    if (!PushEntry(header, kUndoCursor)) {
        ClearCursorSlot(header, slot);
        cursors.SetCurrentAndNewest(cursors.Prev(slot));
        return 0;
    }
    return 1;
}

// Fills the current slots of the stores from the first staff of the score without pushing an
// operation entry, so the baseline itself is not a step. A score without a first staff gives 0
// before any store is touched.
int EmfTakeUndoBaseline(ScoreHeader header) {
    if (!IsHeader(header)) return 0;
    ScoreData active = EmfActiveScore(header);
    if (!active) return 0;
    EmfResetCursor(active, kEditRow);
    if (EmfSeekPart(active, kEditRow, 0) == 0 || EmfSeekPage(active, kEditRow, 0) == 0 || EmfSeekSystem(active, kEditRow, 0) == 0 ||
        EmfSeekStaff(active, kEditRow, 0) == 0) {
        return 0;
    }
    // The two work copies only stand for the base of the file ring: staff and
    // system steps are still recorded when the temporary folder cannot be written.
    Ring files(header, kFiles);
    WriteWorkCopy(active, FileName(header, files.Current()));
    // Starting from slot 0, the copies go to slots 0 and 1 and the ring then stands on 1.
    files.SetCurrentAndNewest(files.Next(files.Current()));
    WriteWorkCopy(active, FileName(header, files.Current()));

    fld::SetU16(header.Bytes(), header::kCanUndo, 0);
    fld::SetU16(header.Bytes(), header::kCanRedo, 0);

    const CursorRow row(active, kEditRow);
    // The copy is made before the slot is freed, so running out of memory leaves the slot's old
    // snapshot in place.
    MemBlock copy = CopyStaffBlock(row.Handle(kLevelStaff));
    if (!copy) return 0;
    const int blockSlot = Ring(header, kBlocks).Current();
    FreeBlockSlot(header, blockSlot);
    StoreBlockSnapshot(header, blockSlot, copy, ActiveSlot(header), row.Image());

    const int cursorSlot = Ring(header, kCursors).Current();
    ClearCursorSlot(header, cursorSlot);
    auto image = row.Image();
    // Only row 0 gets an image here; the other rows of the slot stay cleared.
    std::memcpy(CursorSlotRow(header, cursorSlot, 0).data(), image.data(), image.size());

    EmfSetWord4(header, 1);
    EmfSetWord8(header, 1);
    return 1;
}

}  // namespace lyr
