// Edit > Delete, Cut and Paste of the score document.

#include "document/SelectionEdits.h"

#include <optional>
#include <vector>

#include "document/EMFDoc.h"
#include "document/ScoreToolDialogs.h"
#include "document/SystemCommands.h"
#include "document/UpdateHintRect.h"
#include "model/clipboard/ClipCopy.h"
#include "model/clipboard/ClipFormat.h"
#include "model/clipboard/ClipPaste.h"
#include "model/clipboard/ClipStyles.h"
#include "notation/edit/tools/InsertionTools.h"
#include "notation/edit/operations/StemOperations.h"
#include "notation/layout/RowTies.h"
#include "platform/core/MessageSink.h"
#include "store/blocks/BlockLayouts.h"
#include "store/clipboard/SelectionMarks.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/ChordsAtPoint.h"
#include "store/edits/MeasureNumbers.h"
#include "store/edits/StaffEditRow.h"
#include "store/edits/StaffRecordRemoval.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

constexpr const char* kLastPartText = "Last part cannot be deleted.";
constexpr const char* kLastSystemText = "Last system cannot be deleted.";
// A scope value, not a level: SelectionDeleteUndoLevel turns it into level 256 and reports
// separately that the previous system is involved.
constexpr int kPreviousSystemScope = -256;
// These three kinds serve both as the kind of a clip and as the result of a delete, so a paste can
// compare the clip with the selection directly.
constexpr int kRecordsKind = 1;
constexpr int kSystemsKind = 3;
constexpr int kPartKind = 5;
constexpr int kSelectionBelowSystem = 128;
constexpr int kSelectionBelowPart = 32;

bool LevelMarked(ScoreData data, layout::Level level) {
    // A level without bytes counts as not selected; otherwise the mark is a bit of its first byte.
    const auto bytes = CursorRow(data, kEditRow).LevelBytes(level);
    return !bytes.empty() && (bytes[0] & kBlockSelected) != 0;
}

// Row 0 on the first selected system of the score (true), or back at the
// start of the score when none is.
bool SeekSelectedSystem(ScoreData data) {
    // Each seek both moves row 0 and ends its loop when it fails. On a match the row stays on the
    // system found, and callers rely on that position.
    for (int part = 0; EmfSeekPart(data, kEditRow, part); ++part) {
        for (int page = 0; EmfSeekPage(data, kEditRow, page); ++page) {
            for (int system = 0; EmfSeekSystem(data, kEditRow, system); ++system) {
                if (LevelMarked(data, layout::kLevelSystem)) return true;
            }
        }
    }
    return false;
}

// Row 0 on the first staff marked selected.
bool SeekSelectedStaff(ScoreData data) {
    for (int part = 0; EmfSeekPart(data, kEditRow, part); ++part) {
        for (int page = 0; EmfSeekPage(data, kEditRow, page); ++page) {
            for (int system = 0; EmfSeekSystem(data, kEditRow, system); ++system) {
                for (int staff = 0; EmfSeekStaff(data, kEditRow, staff); ++staff) {
                    if (LevelMarked(data, layout::kLevelStaff)) return true;
                }
            }
        }
    }
    return false;
}

// The systems of row 0's score part, over its pages.
int SystemsOfPart(ScoreData data) {
    // Counting moves row 0 from page to page, so its place is saved and put back;
    // DeleteSelectedSystems goes on to delete at that place. Pages with 3 and 2 systems give 5.
    SavedCursor here{};
    EmfSaveCursor(data, kEditRow, here);
    int systems = 0;
    for (int page = 0; EmfSeekPage(data, kEditRow, page); ++page) systems += EmfSystemCount(data, kEditRow);
    EmfRestoreCursor(data, kEditRow, here);
    return systems;
}

void LastSystemMessage() { EngineMessageBox(kLastSystemText, kCaptionMessage, MsgIcon::Exclamation); }

// Deletes every selected system of `score` (row 0's walk by global
// ordinal); stops at the last system of a score part. 3 when one went.
int DeleteSelectedSystems(CEMFScore& score) {
    const ScoreData data = score.GetData();
    int result = 0;
    // The ordinal advances only past systems that stay, because after a delete the next system
    // takes over the same number. With systems 1 and 2 of 0 to 3 selected, 1 goes, the old 2 is
    // then found at 1 and goes too, and the walk moves on to 2.
    for (int n = 0; EmfGotoSystemOrdinal(data, n);) {
        if (!LevelMarked(data, layout::kLevelSystem)) {
            ++n;
            continue;
        }
        // Counted again before each delete, since earlier ones shrink the part. If both systems of
        // a two-system part are selected, the first goes, the second brings the message, and the
        // result is still 3.
        if (SystemsOfPart(data) <= 1) {
            LastSystemMessage();
            break;
        }
        if (!score.DeleteSystem()) break;
        result = kSystemsKind;
    }
    return result;
}

}  // namespace

int SelectionDeleteUndoLevel(CEMFEditScore& score, bool& withPrevious) {
    withPrevious = false;
    int level = EmfSelectedNotesUndoScope(score.GetData(), kEditRow);
    if (level == kPreviousSystemScope) {
        withPrevious = true;
        level = 256;
    }
    // A tie reach from 1 to 255 overrides the level with 32, but `withPrevious` keeps what the
    // scope set.
    const int reach = MinTieReach(score, 0);
    if (reach >= 1 && reach <= 255) level = 32;
    return level;
}

// Returns the kind deleted (1 records, 3 systems, 5 part) or 0. `target` lets a paste delete
// inside its work copy, while the selection count is still read from and cleared on the document's
// own score. With `undoable` false, the caller provides the undo step or work copy around the
// delete.
int CEMFDoc::DeleteSelection(bool undoable, CEMFScore* target) {
    if (!m_pScore) return 0;
    CEMFScore& score = target ? *target : *m_pScore;
    SetCurrentScore(m_pHeader);
    score.SelectContext();
    const ScoreData data = score.GetData();
    int result = 0;

    if (score.IsPartSelected(0)) {
        if (EmfPartCount(data, kEditRow) <= 1) {
            EngineMessageBox(kLastPartText, kCaptionMessage, MsgIcon::Exclamation);
        } else {
            // The structure command asks first and removes the part.
            OnCmdMsg(cmd::kRemovePart, CmdCode::Command, nullptr);
            result = kPartKind;
        }
    } else if (m_pScore->GetSelectedCount() != 0) {
        // The searches below move row 0, so the starting place is kept for every branch to
        // restore. Selected systems take precedence over selected staves.
        SavedCursor start{};
        EmfSaveCursor(data, kEditRow, start);
        if (SeekSelectedSystem(data)) {
            if (SystemsOfPart(data) <= 1) {
                LastSystemMessage();
            } else if (!undoable) {
                result = DeleteSelectedSystems(score);
            } else {
                // The systems are deleted in a work copy that replaces the score only on commit.
                // If nothing was deleted the copy is dropped, and a failed commit turns the result
                // back to 0.
                CEMFScore work(m_pHeader, ScoreData{});
                if (BeginWorkCopy(work)) {
                    result = DeleteSelectedSystems(work);
                    if (result != 0 && CommitWorkCopy(work)) {
                        // Fetched anew after the commit; playback data and measure numbers must be
                        // built from the committed score, not from the `data` taken before it.
                        const ScoreData active = m_pScore->GetData();
                        ScoreMidiCalls().EnableSync(1);
                        ScoreMidiCalls().Rebuild(active, 0, 256);
                        EmfNumberMeasures(active, m_pScore->GetCurPart(0));
                    } else if (result != 0) {
                        result = 0;
                    }
                }
            }
            EmfRestoreCursor(score.GetData(), kEditRow, start);
        } else if (SeekSelectedStaff(data)) {
            // Row 0 now stands on the first selected staff, which is where DeleteSelectedRecords
            // begins.
            result = DeleteSelectedRecords(score, undoable);
            EmfRestoreCursor(data, kEditRow, start);
        } else {
            EmfRestoreCursor(data, kEditRow, start);
        }
    }

    m_pScore->m_nSelected = 0;
    const RECT whole{};
    UpdateHintRect hint(&whole, 1, 1);
    UpdateAllViews(nullptr, 1, &hint);
    return result;
}

// Expects row 0 on the first selected staff and works from there down to the last staff of that
// one system.
int CEMFDoc::DeleteSelectedRecords(CEMFScore& score, bool undoable) {
    const ScoreData data = score.GetData();
    const int system = score.GetCurSystem(0), page = score.GetCurPage(0), part = score.GetCurPart(0);
    bool withPrevious = false;
    std::optional<SavedCursor> previous;
    if (undoable) {
        // The level is derived from the selected notes, so it must be worked out before any of
        // them is deleted.
        const int level = SelectionDeleteUndoLevel(*m_pScore, withPrevious);
        SavedCursor here{};
        EmfSaveCursor(data, kEditRow, here);
        // When the previous system is involved, row 0 stands there while the undo step opens, and
        // is moved there again before it closes. If there is no such system, `previous` stays
        // empty and both happen on the current one.
        if (withPrevious && EmfMoveToNeighbourSystem(data, kEditRow, -1)) {
            previous.emplace();
            EmfSaveCursor(data, kEditRow, *previous);
        }
        score.BeginUndoStep(level);
        EmfRestoreCursor(data, kEditRow, here);
    }
    bool measuresChanged = false;
    int deleted = 0;
    for (int staff = score.GetCurStaff(0); EmfSeekStaff(data, kEditRow, staff); ++staff) {
        // Synchronisation is off for the delete only: the staff renders
        // again afterwards, and later edits must sound too.
        ScoreMidiCalls().EnableSync(0);
        int needsRelayout = 0;
        const int removed = EmfDeleteSelectedRecords(data, EmfCurrentStaffBlock(data, kEditRow), &needsRelayout);
        ScoreMidiCalls().EnableSync(1);
        // Staves that lost nothing are skipped, so only changed staves are rendered and have their
        // beams repaired.
        if (removed <= 0) continue;
        ++deleted;
        measuresChanged = measuresChanged || needsRelayout != 0;
        ScoreMidiCalls().RenderStaff(data, 0, staff, system, page, part);
        if (ScoreMidiCalls().UpdateCrossMeasureBeams(data, 0) != 0) ScoreMidiCalls().UpdateCrossMeasureBeamsActive(data, 0);
        if (m_pScore) RepairRowBeams(*m_pScore);
    }
    // One renumbering after the loop covers all staves, and it comes before the undo step closes.
    if (measuresChanged) EmfNumberMeasures(data, part);
    if (undoable) {
        // Only the undoable path clears the marks here; PasteFromClipboard clears them itself once
        // its own step has ended.
        EmfSetSelectionBelow(data, kSelectionBelowSystem, 0);
        SavedCursor here{};
        EmfSaveCursor(data, kEditRow, here);
        if (previous) EmfRestoreCursor(data, kEditRow, *previous);
        score.EndUndoStep(1);
        EmfRestoreCursor(data, kEditRow, here);
    }
    return deleted > 0 ? kRecordsKind : 0;
}

void CEMFDoc::ClearRoomForRecords(std::span<const std::uint8_t> clip, std::int32_t point, int& needsRelayout) {
    const ScoreData data = m_pScore->GetData();
    std::size_t next = 0;
    // The staff seek comes last, so row 0 moves only for a readable records clip. A zero `next`
    // must be refused because the code below steps back one byte from it.
    if (EmfClipReadTextStyles(nullptr, clip, next) != kRecordsKind || next == 0 || !EmfSeekStaffNearY(data, point)) {
        return;
    }
    int staves = 0, width = 0;
    // The chunks begin at the kind byte, their first marker.
    EmfClipSelectionExtent(clip.subspan(next - 1), staves, width);
    if (staves > 0) EmfClearPasteArea(data, staves, PointX(point), width, &needsRelayout);
}

int CEMFDoc::CutSelection() {
    if (!m_pScore) return 0;
    SetCurrentScore(m_pHeader);
    // The copy reads the selection, so it has to come before the delete removes it.
    EmfCopyToClipboard(m_pScore->GetData());
    return DeleteSelection(true, nullptr);
}

// With a `position` the clip goes to that point, and `replace` clears room for records there or
// skips the Paste Part question. Without one the clip replaces the selection. Returns 0 when
// nothing was pasted.
int CEMFDoc::PasteFromClipboard(const std::int32_t* position, bool replace) {
    if (!m_pScore) return 0;
    SetCurrentScore(m_pHeader);
    m_pScore->SelectContext();
    // A private copy: the paste changes the bytes it works on.
    std::optional<std::vector<std::uint8_t>> bytes = EmfClipboardData();
    if (!bytes || bytes->empty()) return 0;
    const int kind = EmfCheckClipData(*bytes);
    if (kind != kRecordsKind && kind != kSystemsKind && kind != kPartKind) return 0;

    const ScoreData data = m_pScore->GetData();
    ClipPasteRequest request;
    bool replacing = false;
    if (position) {
        request.point = *position;
    } else {
        std::int32_t at = 0;
        // A clip replaces only a selection of its own kind: copied systems over selected records
        // paste nothing.
        if (EmfSelectionKind(data, at) != kind) return 0;
        replacing = true;
        request.point = at;
    }

    int pasted = 0;
    if (kind == kRecordsKind) {
        // One step spans both the delete and the paste, so they are undone together; that is why
        // the delete is called as not undoable.
        m_pScore->BeginUndoStep(32);
        if (replacing) DeleteSelection(false, nullptr);
        int needsRelayout = 0;
        // A replaced selection has already made its room, so only a paste at a point clears the
        // area first.
        if (replace && !replacing) ClearRoomForRecords(*bytes, *request.point, needsRelayout);
        pasted = EmfPasteClipData(*m_pScore, *bytes, request, &needsRelayout);
        if (pasted != 0 && needsRelayout) EmfNumberMeasures(data, m_pScore->GetCurPart(0));
        m_pScore->EndUndoStep(pasted != 0 ? 1 : 0);
        EmfSetSelectionBelow(data, kSelectionBelowSystem, 0);
    } else {
        // The same value as the answer "below": the new part follows the selected one, which is
        // removed only after the commit.
        if (kind == kPartKind && replacing) request.where = 0x7FFF;
        if (kind == kPartKind && !replacing && !replace) {
            // Without the Paste Part dialog the part goes after the current one.
            const auto place = HasScoreToolDialog(ScoreToolDialogs::Kind::PastePart)
                                   ? ScoreToolDialog().PastePart()
                                   : ScoreToolDialogs::PastePlace::kBelow;
            if (place == ScoreToolDialogs::PastePlace::kCancel) return 0;
            request.where = place == ScoreToolDialogs::PastePlace::kAbove ? -1 : 0x7FFF;
        }
        // Systems and parts are pasted into a work copy, so a failure before the commit leaves the
        // open score as it was.
        CEMFScore work(m_pHeader, ScoreData{});
        if (!BeginWorkCopy(work)) return 0;
        pasted = EmfPasteClipData(work, *bytes, request, nullptr);
        if (pasted == 0) {
            EmfSetSelectionBelow(work.GetData(), kSelectionBelowPart, 0);
        } else if (replacing && kind == kSystemsKind) {
            // Unlike records, systems are pasted before the old ones are deleted. Deleting first
            // would be refused for a part whose only system is selected, since the last system of
            // a part may not go.
            DeleteSelection(false, &work);
        }
        if (!CommitWorkCopy(work)) return 0;
        const ScoreData active = m_pScore->GetData();
        EmfNumberMeasures(active, m_pScore->GetCurPart(0));
        ScoreMidiCalls().Rebuild(active, 0, 256);
        // The part pasted in place of the selected one: the structure command removes that one.
        if (pasted != 0 && replacing && kind == kPartKind) OnCmdMsg(cmd::kRemovePart, CmdCode::Command, nullptr);
    }
    return pasted;
}

}  // namespace lyr
