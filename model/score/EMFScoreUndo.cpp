// Undo steps of the score object: what the store snapshots before an edit
// and again when the edit is committed.

#include "model/score/EMFScore.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/ChordsAtPoint.h"
#include "store/edits/StaffEditRow.h"
#include "store/undo/UndoRing.h"

namespace lyr {

namespace {

// Block snapshots are taken only while the header's armed mark is set.
template <typename Snapshot>
int Armed(ScoreHeader header, Snapshot snapshot) {
    EmfSetWord8(header, 1);
    const int result = snapshot();
    EmfSetWord8(header, 0);
    return result;
}

// Runs `record` with row 0 on the system before its own when `previous` (it
// stays where it is when there is none); row 0 is put back afterwards.
template <typename Record>
int OnSystemOf(ScoreData data, bool previous, Record record) {
    if (!previous) return record();
    const SavedRow kept = SaveRow(data, 0);
    EmfMoveToNeighbourSystem(data, kEditRow, -1);
    const int result = record();
    RestoreRow(data, 0, kept);
    return result;
}

}  // namespace

int CEMFScore::BeginUndoStep(int level, bool fromPreviousSystem) {
    SelectContext();
    if (EditState().DragState(*this) != 0) return kUndoStepBusy;
    // One step at a time: a second begin would lose the first one's level
    // while its snapshots stay in the ring.
    if (m_nPendingUndo != 0) return kUndoStepNested;
    switch (level) {
        case kUndoFile:
            m_nPendingUndo = level;
            return EmfPushFileSnapshot(m_hHeader);
        case kUndoSystem:
        case kUndoTwoSystems:
        case kUndoStaff:
            m_nPendingUndo = level;
            m_undoFromPreviousSystem = fromPreviousSystem && level != kUndoStaff;
            return OnSystemOf(m_hData, m_undoFromPreviousSystem,
                              [&] { return Armed(m_hHeader, [&] { return EmfPushCursorSnapshot(m_hHeader, level); }); });
        default:
            return 0;
    }
}

int CEMFScore::EndUndoStep(int commit) {
    SelectContext();
    if (EditState().DragState(*this) != 0) return kUndoStepBusy;
    const int level = m_nPendingUndo;
    if (level == 0) return 0;
    m_nPendingUndo = 0;
    if (commit == 0) return EmfCancelUndoStep(m_hHeader);
    switch (level) {
        case kUndoSystem:
        case kUndoTwoSystems:
            return OnSystemOf(m_hData, m_undoFromPreviousSystem,
                              [&] { return Armed(m_hHeader, [&] { return EmfPushLevelSnapshots(m_hHeader, level); }); });
        case kUndoFile: return EmfPushFileSnapshot(m_hHeader);
        case kUndoStaff: return Armed(m_hHeader, [&] { return EmfPushStaffSnapshot(m_hHeader); });
        default: return 0;
    }
}

}  // namespace lyr
