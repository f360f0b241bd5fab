#include "document/SystemCommands.h"

#include <algorithm>

#include "document/EMFDoc.h"
#include "document/StaffStartRecords.h"
#include "document/StructureCommandHooks.h"
#include "document/StructureCommandSupport.h"
#include "model/score/ScorePos.h"
#include "notation/edit/operations/BarlineOperations.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/WinApp.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/LevelEdits.h"
#include "store/clipboard/SelectionMarks.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/MeasureNumbers.h"
#include "store/edits/SignatureCarry.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

// Where a system insert puts the new system relative to row 0's.
enum class SystemSide { kAbove, kBelow };

// 1 when a page after row 0's page of its score part names a scanned image; rows stay.
bool LaterPagesHaveImages(ScoreData data) {
    SavedCursor saved{};
    EmfSaveCursor(data, kScratchRow, saved);
    EmfCopyCursor(data, kEditRow, kScratchRow);
    bool found = false;
    const int pages = EmfPageCount(data, kScratchRow);
    for (int page = EmfCurPage(data, kEditRow) + 1; page < pages && !found; ++page) {
        if (EmfSeekPage(data, kScratchRow, page) == 0) break;
        const auto path = EmfPageImagePath(data, kScratchRow);
        found = !path.empty() && path[0] != 0;
    }
    EmfRestoreCursor(data, kScratchRow, saved);
    return found;
}

// The staves just made in row 0's system take the places of the staves of
// row 3's system, which has the same rectangle, until the reflow lays them out.
void TakeStaffRects(CEMFScore& work) {
    const ScoreData data = work.GetData();
    const int staves = std::min(EmfStaffCount(data, kEditRow), EmfStaffCount(data, kScratchRow));
    for (int staff = 0; staff < staves; ++staff) {
        RECT rect{};
        if (EmfSeekStaff(data, kEditRow, staff) == 0 || EmfSeekStaff(data, kScratchRow, staff) == 0) continue;
        work.GetStaffRect(3, &rect);
        work.SetStaffRect(0, &rect);
    }
    EmfReleaseStaff(data, kEditRow);
    EmfReleaseStaff(data, kScratchRow);
}

// Row 0 of `data` goes down to the system with the ordinal, at its first staff.
bool GotoSystem(ScoreData data, int ordinal) {
    if (EmfGotoSystemOrdinal(data, ordinal) == 0) return false;
    return EmfSeekStaff(data, kEditRow, 0) != 0;
}

// Row 3 goes to the first system of row 0's score part; answers its indent (-1 none).
double FirstSystemIndent(CEMFScore& score) {
    const ScoreData data = score.GetData();
    EmfResetCursor(data, kScratchRow);
    if (EmfSeekPart(data, kScratchRow, EmfCurPart(data, kEditRow)) == 0 || EmfSeekPage(data, kScratchRow, 0) == 0 ||
        EmfSeekSystem(data, kScratchRow, 0) == 0)
        return -1.0;
    return score.GetFirstSystemIndent(kScratchRow);
}

void InsertSystem(CEMFDoc& doc, SystemSide side) {
    CEMFEditScore* score = doc.GetScore();
    if (score == nullptr) return;
    score->SelectContext();
    RefreshLanesWhenShown(*score, 1);
    EmfSetSelectionBelow(score->GetData(), 32, 0);
    const std::uint32_t remembered = score->GetPackedPos(0);

    CEMFScore work(doc.GetHeader(), {});
    ScoreMidiCalls().EnableSync(0);
    bool committed = false;
    int ordinal = -1;
    double indent = -1.0;
    if (doc.BeginWorkCopy(work)) {
        const ScoreData wd = work.GetData();
        indent = FirstSystemIndent(work);
        RECT rect{};
        work.GetSystemRect(0, &rect);
        EmfReleaseStaff(wd, kEditRow);
        const bool inserted = work.InsertSystem(side == SystemSide::kAbove ? -1 : kSeekNext, &rect) != 0;
        if (inserted) {
            // Row 3 on the existing neighbour: the system after the new one, or before it.
            EmfCopyCursor(wd, kEditRow, kScratchRow);
            const int neighbour = EmfCurSystem(wd, kEditRow) + (side == SystemSide::kAbove ? 1 : -1);
            EmfSeekSystem(wd, kScratchRow, neighbour);
            const auto from = EmfCurrentStaffTable(wd, kScratchRow);
            const auto to = EmfLevelStaffTable(wd, kEditRow);
            if (!from.empty() && to.size() == from.size()) std::copy(from.begin(), from.end(), to.begin());
            EmfCreateSystemStaves(wd);
            TakeStaffRects(work);
            work.MarkPartForLayout(0);
            ordinal = EmfCurSystemOrdinal(wd);
        }
        committed = inserted && doc.CommitWorkCopy(work);
    }

    const ScoreData data = score->GetData();
    if (committed && GotoSystem(data, ordinal)) {
        AddStaffEndBarlines(*score);
        // Row 3 on the neighbour the new system takes its start signatures from.
        EmfCopyCursor(data, kEditRow, kScratchRow);
        const bool found = side == SystemSide::kAbove ? score->SeekNextSystemAcrossPages(3) != 0
                                                : score->SeekPrevSystemAcrossPages(3) != 0;
        EmfReleaseStaff(data, kEditRow);
        if (found) CopyStartSignaturesFromRow3(*score);
        if (indent > -1.0) score->SetPartFirstSystemIndent(indent);
        if (side == SystemSide::kBelow) {
            EmfRederiveTimeSignatures(data, false);
            score->SeekToPackedPos(0, (remembered & 0xFFFFFF00u));
        }
        // The commit showed the new system bare: its barlines, signatures
        // and the measure numbers after it came in since.
        UpdateViewsWithHint(doc, 0);
    }
    ScoreMidiCalls().EnableSync(1);
    RenderWholeScore(doc);
    if (committed && LaterPagesHaveImages(score->GetData())) StructureCommands().PostMainCommand(cmd::kArrangeSystems);
}

}  // namespace

void InsertSystemAbove(CEMFDoc& doc) { InsertSystem(doc, SystemSide::kAbove); }
void InsertSystemBelow(CEMFDoc& doc) { InsertSystem(doc, SystemSide::kBelow); }

bool CanRemoveSystem(CEMFDoc& doc) {
    CEMFEditScore* score = doc.GetScore();
    if (score == nullptr) return false;
    return score->GetSystemCount(0) > 1 || score->GetPageCount(0) > 1;
}

bool CanRemovePart(CEMFDoc& doc) {
    CEMFEditScore* score = doc.GetScore();
    return score != nullptr && score->GetPartCount(0) > 1;
}

void RemoveSystem(CEMFDoc& doc) {
    CEMFEditScore* score = doc.GetScore();
    if (score == nullptr) return;
    score->SelectContext();
    RefreshLanesWhenShown(*score, 1);
    EmfSetSelectionBelow(score->GetData(), 32, 0);
    if (!CanRemoveSystem(doc)) return;

    CEMFScore work(doc.GetHeader(), {});
    ScoreMidiCalls().EnableSync(0);
    bool committed = false;
    double indent = -1.0;
    if (doc.BeginWorkCopy(work)) {
        const ScoreData wd = work.GetData();
        indent = FirstSystemIndent(work);
        CScorePosArray rows(score);
        const bool lastPage = EmfIsLastPage(wd, kEditRow) != 0;
        if (!lastPage || LaterPagesHaveImages(wd)) work.RemoveSystemSpace(0);
        EmfReleaseStaff(wd, kEditRow);
        if (work.DeleteSystem() != 0) {
            work.MarkPartForLayout(0);
            committed = doc.CommitWorkCopy(work);
        }
        // `rows` puts the four rows of the document's score back here.
    }
    if (committed) {
        const ScoreData data = score->GetData();
        EmfNumberMeasures(data, EmfCurPart(data, kEditRow));
        if (indent > -1.0) score->SetPartFirstSystemIndent(indent);
        UpdateViewsWithHint(doc, 0);
    }
    ScoreMidiCalls().EnableSync(1);
    RenderWholeScore(doc);
}

void RemovePart(CEMFDoc& doc) {
    CEMFEditScore* score = doc.GetScore();
    if (score == nullptr) return;
    if (ShowMessage(Message{AfxGetAppName(), "Are you sure you want to delete current part?", MsgIcon::Question,
                            MsgButtons::YesNo}) != MsgAnswer::Yes)
        return;
    score->SelectContext();
    if (score->GetPartCount(0) < 2) return;
    RefreshLanesWhenShown(*score, 1);
    CEMFScore work(doc.GetHeader(), {});
    if (doc.BeginWorkCopy(work)) {
        EmfReleasePage(work.GetData(), kEditRow);
        if (work.FreeScore() != 0) doc.CommitWorkCopy(work);
    }
    RenderWholeScore(doc);
}

}  // namespace lyr
