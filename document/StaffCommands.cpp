/*
 * Inserts or removes one staff of row 0's system. A command first takes an image of the system's
 * staff table, edits that image, then stores it in a work copy and commits. After a commit the
 * live score is found again by system ordinal, and only then are start records, arpeggios and
 * barlines brought into line with the new staves. MIDI sync is switched off before the work copy
 * is made and on again in FinishStaffEdit, so each path in between has to reach that call, whether
 * the commit succeeded or not.
 */
#include "document/StaffCommands.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "document/EMFDoc.h"
#include "document/PartNumbering.h"
#include "document/ScoreFormatCommands.h"
#include "document/StaffStartRecords.h"
#include "document/StructureCommandHooks.h"
#include "document/StructureCommandSupport.h"
#include "document/SystemBarlines.h"
#include "model/elements/ArpeggioElement.h"
#include "model/score/StaffTable.h"
#include "model/score/VoiceTable.h"
#include "store/clipboard/SelectionMarks.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/SignatureCarry.h"
#include "store/hooks/ScoreObjectHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

enum class StaffSide { kAbove, kBelow };

// What every staff command starts from: the system's staff table and the
// staff-type table as they were, and row 0's staff.
struct StaffEdit {
    StaffTableImage table{};
    std::vector<std::uint8_t> types;
    int staff = 0;
    // Finds the system again after the commit, when the relayout may have put it on another page.
    int ordinal = 0;
};

// Fails before anything is edited when there is no score or the staff table is too small. On
// success the selection has been cleared and the edit filled.
bool PrepareStaffEdit(CEMFDoc& doc, StaffEdit& edit) {
    CEMFEditScore* score = doc.GetScore();
    if (score == nullptr) return false;
    score->SelectContext();
    RefreshLanesWhenShown(*score, 1);
    const ScoreData data = score->GetData();
    EmfSetSelectionBelow(data, 32, 0);
    const auto table = EmfCurrentStaffTable(data, kEditRow);
    // The image has a fixed size and is copied whole, so a shorter live table must be refused
    // here.
    if (table.size() < edit.table.size()) return false;
    std::copy_n(table.begin(), edit.table.size(), edit.table.begin());
    const auto types = EmfStaffTypeTable(data);
    edit.types.assign(types.begin(), types.end());
    // Without a current staff the command acts on the first one.
    edit.staff = std::max(EmfCurStaff(data, kEditRow), 0);
    edit.ordinal = EmfCurSystemOrdinal(data);
    return true;
}

// Puts the types taken at the start into the work copy; if the table sizes differ, the work copy
// keeps its own.
void TakeStaffTypes(CEMFScore& work, const StaffEdit& edit) {
    const auto types = EmfStaffTypeTable(work.GetData());
    if (types.size() == edit.types.size()) std::copy(edit.types.begin(), edit.types.end(), types.begin());
}

// The system's stored table, the layout bits cleared, committed.
bool StoreAndCommit(CEMFDoc& doc, CEMFScore& work, StaffTableImage& table) {
    work.StoreSystemRecord(table, 128);
    work.MarkPartForLayout(0);
    return doc.CommitWorkCopy(work);
}

// Row 0 on the new staff takes row 3's start records, or a treble clef.
void FillNewStaff(CEMFScore& score, int leading) {
    if (leading != 0) CopyStaffStartRecords(score, 0, 3, leading, startcopy::kSignatures);
    else InsertStartClef(score, rec::clef::kTreble);
}

// The system's barlines redone and the staff starts carried on.
void AfterStaffChange(CEMFScore& score) {
    RelinkAllArpeggios(&score, 0);
    RelayoutSystemBarlines(score);
    EmfRederiveStaffStarts(score.GetData(), true);
}

// Works on the live score, after a failed commit too, since the sync must be switched on again and
// the views redrawn either way.
void FinishStaffEdit(CEMFDoc& doc) {
    CEMFEditScore* score = doc.GetScore();
    score->SelectContext();
    ScoreMidiCalls().EnableSync(1);
    StructureCommands().NormalizeGroupFlags(score->GetRowVoiceTable(0));
    StructureCommands().RebuildGroups(*score, 0);
    RenderWholeScore(doc);
    // The commit showed the staves as they were before the edits after it.
    UpdateViewsWithHint(doc, 0);
}

int InsertStaff(CEMFDoc& doc, StaffSide side) {
    StaffEdit edit;
    if (!PrepareStaffEdit(doc, edit)) return 0;
    CEMFEditScore* score = doc.GetScore();
    ScoreMidiCalls().EnableSync(0);
    CEMFScore work(doc.GetHeader(), {});
    bool committed = false;
    int newStaff = 0;
    int oldStaff = 0;
    if (doc.BeginWorkCopy(work)) {
        TakeStaffTypes(work, edit);
        // A view over edit.table: the insertions below change the image that StoreAndCommit later
        // writes to the system.
        const CStaffTable table(edit.table);
        const CVoiceTable parts(work.GetRowVoiceTable(0));
        const int c = edit.staff;
        const int e = table.PartNumber(c);
        const int n = table.Count();
        if (side == StaffSide::kBelow) {
            // Part numbers are compared to see whether the score part has a part that this system
            // doesn't show just below staff c. With parts 0 and 2 on neighbouring staves the
            // difference is 2, so part 1 is free and the new staff joins it. With 0 and 1 there is
            // no gap and a part must be made. On the last staff, a part is made only if e is the
            // part table's last.
            const bool newPart = (c < n - 1 && table.PartNumber(c + 1) - e < 2) || (c == n - 1 && e >= parts.Count() - 1);
            if (newPart) {
                RaisePartNumbersFrom(work, e + 1);
                InsertPartCopy(work, e + 1, e + 1);
                table.InsertAt(c + 1, c + 1);
                for (int i = c + 1; i < parts.Count() && i < table.Count(); ++i)
                    table.SetPartNumber(i, table.PartNumber(i - 1) + 1);
                // Bytes 4 to 7 are the four instruments: the new part plays with those of the
                // staff above it.
                std::memcpy(table.EntryBytes(c + 1).data() + 4, table.EntryBytes(c).data() + 4, 4);
            } else {
                table.InsertAt(c + 1, c + 1);
                // Replaces the entry just inserted with the unshown part's own. Part e + 1 exists
                // here, because the test above found either a gap after e or parts beyond it.
                const auto entry = parts.Staves().EntryBytes(e + 1);
                std::copy(entry.begin(), entry.end(), table.EntryBytes(c + 1).begin());
            }
            newStaff = c + 1;
            oldStaff = c;
        } else {
            // The same test looking upwards: a first staff whose part is not 0, or a gap to the
            // staff above. With parts 0 and 3, inserting above the second staff joins part 2.
            const bool joinAbove = (c == 0 && e != 0) || (c > 0 && e - table.PartNumber(c - 1) > 1);
            if (joinAbove) {
                table.InsertAt(c, c);
                const auto entry = parts.Staves().EntryBytes(e - 1);
                std::copy(entry.begin(), entry.end(), table.EntryBytes(c).begin());
            } else {
                RaisePartNumbersFrom(work, e);
                // The image is separate from the work copy, so its part numbers need their own
                // shift to match the call above.
                table.RenumberVoices(e, 1);
                InsertPartCopy(work, e, e);
                // The insertion reads from a snapshot, so the entry it copies is not one being
                // shifted in the same table.
                StaffTableImage before = edit.table;
                table.InsertCopy(c, c, CStaffTable(before));
                // The new staff is numbered one below the staff it pushed down, for example 1
                // above 2.
                table.SetPartNumber(c, table.PartNumber(c + 1) - 1);
            }
            newStaff = c;
            oldStaff = c + 1;
        }
        EmfReleaseStaff(work.GetData(), kEditRow);
        committed = StoreAndCommit(doc, work, edit.table);
    }
    if (committed) {
        // Row 0 visits the old staff first, to measure its start records and leave row 3 there as
        // the source; then it moves to the new staff, which FillNewStaff writes to.
        const ScoreData data = score->GetData();
        if (EmfGotoSystemOrdinal(data, edit.ordinal) != 0 && EmfSeekStaff(data, kEditRow, oldStaff) != 0) {
            const int leading = EmfStartSignatureLength(data, kEditRow);
            EmfCopyCursor(data, kEditRow, kScratchRow);
            if (EmfSeekStaff(data, kEditRow, newStaff) != 0) FillNewStaff(*score, leading);
            AfterStaffChange(*score);
        }
    }
    FinishStaffEdit(doc);
    if (side == StaffSide::kAbove) {
        FormatScore(doc);
        UpdateViewsWithHint(doc, 0);
    }
    return 1;
}

}  // namespace

bool CanInsertStaff(CEMFDoc& doc) {
    if (doc.GetScore() == nullptr) return false;
    doc.GetScore()->SelectContext();
    const CStaffTable table(EmfCurrentStaffTable(doc.GetScore()->GetData(), kEditRow));
    return table && table.Count() < CStaffTable::kMaxEntries;
}

bool CanRemoveStaff(CEMFDoc& doc) {
    if (doc.GetScore() == nullptr) return false;
    doc.GetScore()->SelectContext();
    const CStaffTable table(EmfCurrentStaffTable(doc.GetScore()->GetData(), kEditRow));
    return table && table.Count() > 1;
}

int InsertStaffAbove(CEMFDoc& doc) { return InsertStaff(doc, StaffSide::kAbove); }
int InsertStaffBelow(CEMFDoc& doc) { return InsertStaff(doc, StaffSide::kBelow); }

// Edits only the table image until the commit, so a failed work copy leaves the system's staves as
// they were.
int RemoveStaff(CEMFDoc& doc) {
    StaffEdit edit;
    if (!PrepareStaffEdit(doc, edit)) return 0;
    CEMFEditScore* score = doc.GetScore();
    const ScoreData before = score->GetData();
    // Read before the commit, to tell afterwards whether the ordinal still leads to the same score
    // part.
    const int part = EmfCurPart(before, kEditRow);
    ScoreMidiCalls().EnableSync(0);
    CStaffTable(edit.table).RemoveAt(edit.staff);
    CEMFScore work(doc.GetHeader(), {});
    bool committed = false;
    if (doc.BeginWorkCopy(work)) {
        TakeStaffTypes(work, edit);
        EmfReleaseStaff(work.GetData(), kEditRow);
        committed = StoreAndCommit(doc, work, edit.table);
    }
    const ScoreData data = score->GetData();
    // Row 0 restarts at the first staff, since the one it stood on is gone; it is placed there
    // only when the system found belongs to the same part.
    if (committed) {
        // The system may have moved to another page in the relayout: its ordinal has not.
        if (EmfGotoSystemOrdinal(data, edit.ordinal) != 0 && EmfCurPart(data, kEditRow) == part) EmfSeekStaff(data, kEditRow, 0);
        RelinkAllArpeggios(score, 0);
        RelayoutSystemBarlines(*score);
    }
    RelayoutSystemBarlines(*score);
    ScoreObjectCalls().ValidateTiesInLevel(data, 32);
    FinishStaffEdit(doc);
    return 1;
}

}  // namespace lyr
