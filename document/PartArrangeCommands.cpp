/*
 * Carries out the commands that insert a score part, relink parts and space the systems of a page.
 * Inserting and arranging follow one pattern: a dialog collects the choices, the changes are made
 * on a work copy, and CommitWorkCopy brings them into the document. Relinking gives its dialog
 * copies of the tables and then rebuilds the groups of the score itself. The edit row tells which
 * score part is meant, while the scratch row walks its pages and systems and is left wherever the
 * walk ends.
 */
#include "document/PartArrangeCommands.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "document/EMFDoc.h"
#include "document/ScoreToolDialogs.h"
#include "document/StructureCommandHooks.h"
#include "document/StructureCommandSupport.h"
#include "document/StaffStartRecords.h"
#include "document/StructureDialogs.h"
#include "model/score/FrameWords.h"
#include "model/score/StaffTable.h"
#include "model/score/StaffTypeTable.h"
#include "model/score/DocumentSettings.h"
#include "model/setup/NewDocumentDefaults.h"
#include "model/setup/NewScoreSettings.h"
#include "notation/edit/operations/NewScoreNotation.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/WinApp.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/SignatureCarry.h"
#include "store/parts/VoiceDefaults.h"

namespace lyr {

namespace {

constexpr const char* kTooManySystems =
    "Too many systems per page. Reduce the number of systems or reduce staffline spacing in System Manager.";
constexpr const char* kArrangeErrorCaption = "Arrange Error";

// Nothing changes until the dialog is accepted. The part, its tables, frame and first page are
// then built in the work copy, and only a complete part is committed. Start signatures and end
// barlines follow on the committed score, and the rendering comes last so that it includes them.
void InsertPart(CEMFDoc& doc, bool before) {
    CEMFEditScore* score = doc.GetScore();
    if (score == nullptr) return;
    NewScoreSettings settings = NewDocumentDefaults(DocumentSettings());
    // A new score part keeps the score's title and composer.
    settings.title = score->GetTitle();
    settings.composer = score->GetSubtitle();
    if (!ScoreToolDialog().NewScore(NewScoreMode::kNewPart, score, settings)) return;
    score->SelectContext();
    RefreshLanesWhenShown(*score, 1);

    CEMFScore work(doc.GetHeader(), {});
    bool committed = false;
    int newPart = -1;
    if (doc.BeginWorkCopy(work)) {
        const ScoreData wd = work.GetData();
        if (work.InsertPart(before ? -1 : kSeekNext, "", "") != 0) {
            // The number is read while the edit row stands on the new part. It is needed after the
            // commit, when the cursor is reset and has to find the part again.
            newPart = EmfCurPart(wd, kEditRow);
            work.MergeTemplateTables(settings);
            work.StoreFrameInfo(settings.frame, layout::kDepthPart);
            if (work.InsertPage(0) != 0) {
                work.ApplyNewScoreSettings(settings);
                EmfResetPartVoices(wd, kEditRow);
                committed = doc.CommitWorkCopy(work);
            }
        }
    }
    const ScoreData data = score->GetData();
    score->SelectContext();
    if (committed) {
        EmfResetCursor(data, kEditRow);
        if (EmfSeekPart(data, kEditRow, newPart) != 0) {
            // The clefs of the staff template, and the key and time of the part it was inserted beside.
            if (settings.applyStaffTemplate) CopyPartStartSignatures(*score, settings, before ? 1 : -1);
            AddEndBarlinesToPart(*score);
        }
        // The setting is one higher than the indent it stands for: 0 leaves the system alone, 1
        // asks for an indent of 0.
        if (settings.firstSystemIndent != 0) score->SetFirstSystemIndent(32, settings.firstSystemIndent - 1);
        // Puts the edit row on the first staff of the new part, level by level; the chain ends at
        // the first level that cannot be reached.
        EmfResetCursor(data, kEditRow);
        if (EmfSeekPart(data, kEditRow, newPart) && EmfSeekPage(data, kEditRow, 0) && EmfSeekSystem(data, kEditRow, 0)) EmfSeekStaff(data, kEditRow, 0);
    }
    EmfRederiveStaffStarts(data, false);
    EmfRederiveTimeSignatures(data, true);
    RenderWholeScore(doc);
    // The commit showed the new score part before its signatures and barlines.
    if (committed) UpdateViewsWithHint(doc, 0);
}

// The height of row 3's system without the gap below its last staff.
int SystemHeight(ScoreData data) {
    const CStaffTable table(EmfCurrentStaffTable(data, kScratchRow));
    return table.TotalHeight(CStaffTypeTable(EmfStaffTypeTable(data)), 1);
}

// The page height between the margins of row 3's page.
int UsableHeight(ScoreData data) {
    const auto frame = EmfCurrentFrameInfo(data, kScratchRow);
    return FrameWord(frame, layout::frame::kHeight) - FrameWord(frame, layout::frame::kMarginTop) -
           FrameWord(frame, layout::frame::kMarginBottom);
}

// The space between systems is stored as the distance below the last staff of the upper one. Moves
// the scratch row to that system, so a caller in the middle of a walk must seek again.
void SetSystemGap(ScoreData data, int page, int system, int gap) {
    if (EmfSeekPage(data, kScratchRow, page) == 0 || EmfSeekSystem(data, kScratchRow, system) == 0) return;
    const CStaffTable table(EmfLevelStaffTable(data, kScratchRow));
    if (table.Count() > 0) table.SetDistance(table.Count() - 1, gap);
}

// Divides the free height evenly and takes one unit off: usable 1000, sum 700 and share 3 give
// 100, so 99. A quotient of 0 stays 0, and a share of 0 or less also gives 0, which avoids a
// division by zero.
int SpreadGap(int usable, int sum, int share) {
    int gap = share > 0 ? (usable - sum) / share : 0;
    if (gap != 0) --gap;
    return gap;
}

// Every system of row 0's score part (row 3 walks them) gets the gap that
// spreads the rest of its page over groups of `perPage` systems. False when
// a group does not fit its page (the gaps given before stay).
bool SpreadSystems(ScoreData data, int perPage, int* lastGap) {
    EmfResetCursor(data, kScratchRow);
    // Without the part nothing is spread, but this is no failure to report: lastGap stays as the
    // caller set it.
    if (EmfSeekPart(data, kScratchRow, EmfCurPart(data, kEditRow)) == 0) return true;
    // Holds page and system of the group being filled. The page is needed because a group is not
    // closed at the end of a page.
    std::vector<std::pair<int, int>> group;
    int sum = 0;
    int usable = 0;
    const int pages = EmfPageCount(data, kScratchRow);
    // Writes one gap to all systems collected so far and starts the next group with an empty list
    // and a height of 0.
    auto give = [&](int gap) {
        for (const auto& [page, system] : group) SetSystemGap(data, page, system, gap);
        *lastGap = gap;
        group.clear();
        sum = 0;
    };
    for (int page = 0; page < pages; ++page) {
        if (EmfSeekPage(data, kScratchRow, page) == 0) continue;
        usable = UsableHeight(data);
        const int systems = EmfSystemCount(data, kScratchRow);
        for (int system = 0; system < systems; ++system) {
            // A full group is closed only when another system follows; one that fills up with the
            // last system is left for the code after the loops.
            if (!group.empty() && static_cast<int>(group.size()) == perPage) {
                give(SpreadGap(usable, sum, perPage));
                // Giving the gaps has moved the scratch row to the systems of the old group, so it
                // must return to this page before the next system is sought.
                EmfSeekPage(data, kScratchRow, page);
            }
            EmfSeekSystem(data, kScratchRow, system);
            sum += SystemHeight(data);
            group.emplace_back(page, system);
            // The heights are summed without gaps, so a group failing here would not fit even with
            // its systems touching.
            if (sum > usable) return false;
        }
    }
    if (!group.empty()) {
        const int size = static_cast<int>(group.size());
        give(SpreadGap(usable, sum, size == perPage ? perPage : perPage - size));
    }
    return true;
}

// The gap below the last staff of the row's score part table and of every system's table.
void SetEveryGap(ScoreData data, int gap) {
    EmfResetCursor(data, kScratchRow);
    if (EmfSeekPart(data, kScratchRow, EmfCurPart(data, kEditRow)) == 0) return;
    // The part's own table has to be taken here, while the scratch row stands at part level; the
    // loop below moves it down to the systems.
    const CStaffTable part(EmfLevelStaffTable(data, kScratchRow));
    if (part.Count() > 0) part.SetDistance(part.Count() - 1, gap);
    for (int page = 0; page < EmfPageCount(data, kScratchRow); ++page) {
        if (EmfSeekPage(data, kScratchRow, page) == 0) continue;
        const int systems = EmfSystemCount(data, kScratchRow);
        for (int system = 0; system < systems; ++system) SetSystemGap(data, page, system, gap);
    }
}

}  // namespace

void InsertPartBefore(CEMFDoc& doc) { InsertPart(doc, true); }
void InsertPartAfter(CEMFDoc& doc) { InsertPart(doc, false); }

void PartLinking(CEMFDoc& doc) {
    CEMFEditScore* score = doc.GetScore();
    if (score == nullptr) return;
    score->SelectContext();
    const ScoreData data = score->GetData();
    const auto staffTable = EmfCurrentStaffTable(data, kEditRow);
    // Nothing can be relinked without a staff table, so the command ends before the dialog opens.
    if (staffTable.empty()) return;
    // The dialog gets copies of the three tables next to the score.
    RelinkPartsTables tables;
    tables.staffTable.assign(staffTable.begin(), staffTable.end());
    const auto parts = score->GetRowVoiceTable(0);
    tables.partTable.assign(parts.begin(), parts.end());
    const auto instruments = score->GetInstrumentTable();
    tables.instruments.assign(instruments.begin(), instruments.end());
    bool relinked = false;
    {
        // The block ends structure mode as soon as the dialog closes, before the score is
        // regrouped and rendered.
        const StructureModeScope structureMode(doc);
        relinked = StructureDialog().RelinkParts(doc, *score, tables);
    }
    if (relinked) {
        score->SelectContext();
        // The group flags are put in order first because the groups are rebuilt next, and the
        // rendering then works on the finished groups.
        StructureCommands().NormalizeGroupFlags(score->GetRowVoiceTable(0));
        StructureCommands().RebuildGroups(*score, 0);
        ScoreMidiCalls().EnableSync(1);
        RenderWholeScore(doc, true);
    }
    // Runs after a cancelled dialog as well.
    UpdateViewsWithHint(doc, 0);
}

void ArrangeSystems(CEMFDoc& doc) {
    CEMFEditScore* score = doc.GetScore();
    if (score == nullptr) return;
    score->SelectContext();
    const ScoreData data = score->GetData();
    ArrangeChoices choices;
    const auto partArea = score->GetRowVoiceTable(0);
    // The staff table is the first part of the voice table area. An empty area is passed on as it
    // is, since taking a first piece longer than the span is not allowed.
    const CStaffTable part(partArea.empty() ? partArea : partArea.first(layout::stafftable::kSize));
    // The dialog opens with the present values: the gap below the part's last staff and the number
    // of systems on the current page, not below 0.
    if (part.Count() > 0) choices.spacing = part.Distance(part.Count() - 1);
    choices.perPage = std::max(EmfSystemCount(data, kEditRow), 0);
    const int mode = ScoreToolDialog().ArrangeSystems(choices);
    // Any other answer, such as a cancelled dialog, leaves the score untouched.
    if (mode != kArrangeFixedSpacing && mode != kArrangeSystemsPerPage) return;
    // The number per page divides the page: below 1 there is nothing to arrange.
    if (mode == kArrangeSystemsPerPage && choices.perPage < 1) return;

    CWinApp* app = AfxGetApp();
    if (app != nullptr) app->BeginWaitCursor();
    CEMFScore work(doc.GetHeader(), {});
    // The wait cursor is ended after this block, so leaving the function early from inside it
    // would keep the cursor waiting.
    if (doc.BeginWorkCopy(work)) {
        const ScoreData wd = work.GetData();
        if (mode == kArrangeFixedSpacing) {
            SetEveryGap(wd, choices.spacing);
        } else {
            int lastGap = 0;
            if (!SpreadSystems(wd, choices.perPage, &lastGap)) {
                ShowMessage(Message{kArrangeErrorCaption, kTooManySystems, MsgIcon::Stop, MsgButtons::Ok});
            } else if (lastGap != 0) {
                // The spreading changed only the tables of the systems. The part's own table gets
                // the gap of the last group too, and that is the value the dialog proposes next
                // time. The scratch row is deep in the part by now and has to be sought afresh.
                EmfResetCursor(wd, kScratchRow);
                if (EmfSeekPart(wd, kScratchRow, EmfCurPart(wd, kEditRow)) != 0) {
                    const CStaffTable partTable(EmfLevelStaffTable(wd, kScratchRow));
                    if (partTable.Count() > 0) partTable.SetDistance(partTable.Count() - 1, lastGap);
                }
            }
        }
        doc.CommitWorkCopy(work);
    }
    if (app != nullptr) app->EndWaitCursor();
}

// The dialog is handed the whole document, so the command itself only makes sure that there is a
// score.
void ScoreStructure(CEMFDoc& doc) {
    if (doc.GetScore() == nullptr) return;
    StructureDialog().ScoreStructure(doc);
}

}  // namespace lyr
