// Replaying one staff block snapshot over the live staff it was taken of.

#include <algorithm>
#include <cstring>

#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/Barlines.h"
#include "store/edits/MeasureNumbers.h"
#include "store/hooks/StoreHooks.h"
#include "store/undo/UndoRingState.h"

namespace lyr::undo {

using namespace layout;

namespace {

// The version the snapshot was taken in while it is still alive, else the active one.
ScoreData SnapshotVersion(ScoreHeader h, int slot) {
    const int version = BlockVersion(h, slot);
    if (version >= 0 && version < kMaxVersions) {
        if (ScoreData data = EmfScoreSlot(h, version); data && data.block.IsValid()) return data;
    }
    return EmfActiveScore(h);
}

}  // namespace

ScoreData SeekSnapshotRow(ScoreHeader h, int slot) {
    ScoreData data = SnapshotVersion(h, slot);
    if (!data || !BlockHandle(h, slot).IsValid()) return {};
    auto image = BlockRowImage(h, slot);
    if (EmfSeekRowImage(data, kEditRow, image) == 0) return {};
    // The row's place in the staff as it was when the snapshot was taken, so
    // that it fits the restored stream.
    CursorRow row(data, kEditRow);
    const int staff = row.Index(kLevelStaff);
    if (staff < 0 || staff >= kMaxStaves) return {};
    for (std::size_t field = cursor::kPrevElement; field <= cursor::kCurRecord; field += 2) {
        row.SetEntry(staff, field, fld::I16(image, cursor::Entry(staff) + field));
    }
    row.SetCurrentRecord(row.Entry(staff, cursor::kCurRecord));
    return data;
}

ScoreData ReplaySnapshot(ScoreHeader h, int slot) {
    ScoreData data = SeekSnapshotRow(h, slot);
    if (!data) return {};
    const MemBlock snapshot = BlockHandle(h, slot);
    const MemBlock live = CursorRow(data, kEditRow).Handle(kLevelStaff);
    // The live block may have grown or shrunk since; it takes the snapshot's
    // size and keeps its handle, which other versions may hold too.
    const std::size_t size = snapshot.Size();
    if (live.Size() != size && !live.Resize(size)) {
        ReportStoreAllocFailure();
        return {};
    }
    const std::size_t count = std::min(size, live.Size());
    if (count > 0) std::memcpy(live.Bytes().data(), snapshot.Bytes().data(), count);
    return data;
}

bool SnapshotsHeld(ScoreHeader h, int first, int count, int direction) {
    for (int i = 0; i < count; ++i) {
        if (!BlockHandle(h, first + i * direction).IsValid()) return false;
    }
    return true;
}

void SeekRowsFromCursorSlot(ScoreHeader h, ScoreData data, int slot, int lastRow) {
    if (!data) return;
    for (int row = 0; row <= lastRow && row < kCursorRows; ++row) EmfSeekRowImage(data, row, CursorSlotRow(h, slot, row));
}

void RenderRowStaff(ScoreData data) {
    const CursorRow row(data, kEditRow);
    if (!data || !row || !row.Reaches(kLevelStaff)) return;
    ScoreMidiCalls().RenderStaff(data, 0, row.Index(kLevelStaff), row.Index(kLevelSystem), row.Index(kLevelPage),
                                 row.Index(kLevelPart));
}

void RebuildFromRowSystem(ScoreData data) {
    if (!data) return;
    EmfResetCursor(data, kScratchRow);
    EmfCopyCursor(data, kEditRow, kScratchRow);
    ScoreMidiCalls().Rebuild(data, kScratchRow, kUndoTwoSystems);
}

void RealignRowSystem(ScoreData data) {
    const CursorRow row(data, kEditRow);
    if (!data || !row || !row.Reaches(kLevelSystem)) return;
    // Mode 1: the restored columns keep their records and anchors; only
    // their extents are made to fit the staves again. Renumbers the part.
    EmfAlignBarlinesInScope(data, kDepthSystem, 1);
}

void RenumberRowPart(ScoreData data) {
    const CursorRow row(data, kEditRow);
    if (!data || !row || !row.Reaches(kLevelPart)) return;
    EmfNumberMeasures(data, row.Index(kLevelPart));
}

void RealignScore(ScoreData data) {
    if (!data) return;
    EmfAlignBarlinesInScope(data, kDepthScore, 1);
}

}  // namespace lyr::undo
