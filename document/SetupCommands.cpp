/*
 * Runs the dialogs that edit score-wide tables and hands the System Manager's result on to the New
 * command. The table editors share one path: the dialog changes a byte copy, and only an accepted
 * copy is written into a work copy of the score and committed, so a cancelled dialog writes no
 * table back. Holding Shift and Ctrl diverts two of the commands, one to another dialog and one to
 * a view without effect. The passes called by other code work straight on the score or table they
 * are given, so committing the result is up to the caller.
 */
#include "document/SetupCommands.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "document/EMFDoc.h"
#include "document/ScoreToolDialogs.h"
#include "document/StaffStartRecords.h"
#include "document/StructureChoices.h"
#include "document/StructureCommandHooks.h"
#include "document/StructureCommandSupport.h"
#include "document/StructureDialogs.h"
#include "model/score/DocumentSettings.h"
#include "model/score/InstrumentTable.h"
#include "model/score/StaffTable.h"
#include "model/score/VoiceTable.h"
#include "platform/core/KeyState.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/WinApp.h"
#include "store/clipboard/SelectionMarks.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

constexpr std::size_t kBreakBarlinesWord = 38;

bool ShiftAndControlHeld() { return IsKeyDown(kVkShiftKey) && IsKeyDown(kVkControlKey); }

void ClearSelection(CEMFScore& score) {
    score.SelectContext();
    EmfSetSelectionBelow(score.GetData(), 32, 0);
}

// Uses the score unchecked, so the caller must have made sure there is one, as SystemManager does.
// The score is rendered again even when no work copy could be begun.
void StaveTemplates(CEMFDoc& doc) {
    StructureCommands().Beep();
    CEMFEditScore& score = *doc.GetScore();
    const auto types = EmfStaffTypeTable(score.GetData());
    std::vector<std::uint8_t> copy(types.begin(), types.end());
    if (!StructureDialog().StaveTemplates(copy)) return;
    CEMFScore work(doc.GetHeader(), {});
    if (doc.BeginWorkCopy(work)) {
        const auto target = EmfStaffTypeTable(work.GetData());
        // The shorter length decides, so neither buffer is overrun if the sizes differ.
        std::copy_n(copy.begin(), std::min(copy.size(), target.size()), target.begin());
        doc.CommitWorkCopy(work);
    }
    RenderWholeScore(doc);
}

}  // namespace

// Walks the score parts on the scratch row until a seek fails, so row 0 is not moved but the
// scratch row's position is lost. A count of zero or less returns first, which also keeps the
// modulo from dividing by zero. With a count of 5, instrument 7 becomes 2 and instrument 4 stays.
void WrapInstrumentRefs(CEMFScore& score, int count) {
    if (count <= 0) return;
    const ScoreData data = score.GetData();
    EmfResetCursor(data, kScratchRow);
    for (int part = 0; EmfSeekPart(data, kScratchRow, part) != 0; ++part) {
        const CStaffTable parts(EmfLevelStaffTable(data, kScratchRow));
        for (int i = 0; i < parts.Count(); ++i) {
            const auto entry = parts.EntryBytes(i);
            for (std::size_t voice = 4; voice < 8; ++voice)
                if (entry[voice] >= count) entry[voice] = static_cast<std::uint8_t>(entry[voice] % count);
        }
    }
    EmfResetCursor(data, kScratchRow);
}

void EditInstrumentTemplates(CEMFDoc& doc) {
    CEMFEditScore* score = doc.GetScore();
    if (score == nullptr) return;
    ClearSelection(*score);
    const ScoreData data = score->GetData();
    const auto instruments = score->GetInstrumentTable();
    std::vector<std::uint8_t> copy(instruments.begin(), instruments.end());
    const CStaffTable table(EmfCurrentStaffTable(data, kEditRow));
    // Offers the kind of row 0's staff; a negative current staff is read as staff 0, and without a
    // staff table the choice falls back to 0.
    const int preselect = table ? table.Kind(std::max(EmfCurStaff(data, kEditRow), 0)) : 0;
    bool chosen = false;
    {
        // The inner block ends this scope as soon as the dialog closes, before the work copy is
        // begun.
        const StructureModeScope structureMode(doc);
        chosen = StructureDialog().InstrumentTemplates(doc, copy, preselect);
    }
    if (!chosen) return;

    score->SelectContext();
    CEMFScore work(doc.GetHeader(), {});
    if (doc.BeginWorkCopy(work)) {
        const auto target = work.GetInstrumentTable();
        std::copy_n(copy.begin(), std::min(copy.size(), target.size()), target.begin());
        // The count comes from the table just written, and the wrap runs before the commit, so the
        // new table and the references that fit it go in as one change.
        WrapInstrumentRefs(work, CInstrumentTable(target).Count());
        doc.CommitWorkCopy(work);
    }
    RenderWholeScore(doc);
}

void SystemManager(CEMFDoc& doc) {
    CEMFEditScore* score = doc.GetScore();
    if (score == nullptr) return;
    score->SelectContext();
    RefreshLanesWhenShown(*score, 1);
    ClearSelection(*score);
    if (ShiftAndControlHeld()) {
        StaveTemplates(doc);
        return;
    }
    SystemManagerChoices choices;
    // The System Report's "Open Super System" asks once: the next Ctrl+M opens as usual.
    choices.fromSystemReport = doc.m_bFromSystemReport;
    int result = 0;
    {
        const StructureModeScope structureMode(doc);
        result = StructureDialog().SystemManager(doc, choices);
    }
    // Cleared whatever the dialog answered. The Stave Templates branch returns earlier and leaves
    // the flag set for the next call.
    doc.m_bFromSystemReport = false;
    if (result != kSystemManagerNewScore) return;
    // The template for the new score, kept by this document for the next new
    // one to read: per staff and voice 1 when the dialog's first option is set
    // and the voice is not marked off, else 0.
    auto pending = std::make_unique<SystemTemplate>(std::move(choices.result));
    const bool firstOption = pending->options[0] != 0;
    pending->voiceDrops.assign(pending->staves.size(), VoiceMask{});
    // With the first option set and only voice 1 of staff 2 marked off, that voice gets 0 and the
    // others get 1. A staff beyond the end of voiceOff counts as not marked off. Only
    // choices.result was moved from above, so voiceOff can still be read.
    for (std::size_t staff = 0; staff < pending->voiceDrops.size(); ++staff)
        for (std::size_t voice = 0; voice < 4; ++voice)
            pending->voiceDrops[staff][voice] =
                firstOption && !(staff < choices.voiceOff.size() && choices.voiceOff[staff][voice]) ? 1 : 0;
    // The template and the application flag are both in place before the New command is posted, so
    // they are there whenever it runs.
    doc.m_pTemplate = std::move(pending);
    if (CWinApp* app = AfxGetApp()) app->m_nAppFlags |= appflag::kFromSystemTemplate;
    StructureCommands().PostMainCommand(ID_FILE_NEW);
}

// Edits the voice table of row 0's score part; the key combination shows the current system's
// table instead.
void EditBracketing(CEMFDoc& doc) {
    CEMFEditScore* score = doc.GetScore();
    if (score == nullptr) return;
    score->SelectContext();
    const auto parts = score->GetRowVoiceTable(0);
    if (parts.empty()) return;
    std::vector<std::uint8_t> buffer(parts.begin(), parts.end());
    const auto instruments = score->GetInstrumentTable();
    bool breakBarlines = false;
    if (ShiftAndControlHeld()) {
        // A look at the current system's groups: whatever the dialog answers changes nothing.
        StructureCommands().Beep();
        const auto system = score->GetVoiceTable(kEditRow);
        // Overlays the front of the buffer; when the system's table is shorter, the rest still
        // comes from the score part's table.
        if (!system.empty()) std::copy_n(system.begin(), std::min(system.size(), buffer.size()), buffer.begin());
        ScoreToolDialog().Bracketing(buffer, instruments, &breakBarlines);
        return;
    }
    if (!ScoreToolDialog().Bracketing(buffer, instruments, &breakBarlines)) return;
    // The groups and the systems that show them change in one undo step.
    CEMFScore work(doc.GetHeader(), {});
    if (!doc.BeginWorkCopy(work)) return;
    work.SelectContext();
    const auto target = work.GetRowVoiceTable(0);
    std::copy_n(buffer.begin(), std::min(buffer.size(), target.size()), target.begin());
    StructureCommands().RebuildGroups(work, 0);
    if (!doc.CommitWorkCopy(work)) return;
    // The settings are not part of the work copy, so they are touched only after the commit has
    // succeeded. The OR keeps the word's other bits.
    if (breakBarlines)
        DocumentSettings().SetWord(kBreakBarlinesWord, static_cast<std::uint16_t>(
                                                           DocumentSettings().Word(kBreakBarlinesWord) | kBreakBarlinesByBrackets));
    doc.SetModifiedFlag(true);
    UpdateViewsWithHint(doc, 1);
}

void EditDrumSet(CEMFDoc& doc) {
    if (doc.GetScore() == nullptr) return;
    if (ScoreToolDialog().DrumSet()) RenderWholeScore(doc, true);
}

namespace {

// One pass over the staves of row 0's system in the order given: a staff of
// a changed part with start records becomes the source (row 3); a following
// staff without start symbols of a new part, after a staff of a changed
// part, takes the source's records (or a treble clef) and its part counts
// as changed from then on.
void FillPass(CEMFScore& score, std::vector<std::uint8_t>& changed, std::span<const std::uint8_t> added, bool forward) {
    const ScoreData data = score.GetData();
    const int staves = EmfStaffCount(data, kEditRow);
    if (staves <= 0) return;
    // A part number outside the table counts as unmarked, which covers the -1 that previousPart
    // starts with.
    auto marked = [](std::span<const std::uint8_t> flags, int part) {
        return part >= 0 && part < static_cast<int>(flags.size()) && flags[static_cast<std::size_t>(part)] != 0;
    };
    const CStaffTable table(EmfCurrentStaffTable(data, kEditRow));
    // Zero means that this pass has met no source yet, so a staff to be filled gets the treble
    // clef.
    int sourceLeading = 0;
    int previousPart = -1;
    for (int step = 0; step < staves; ++step) {
        const int staff = forward ? step : staves - 1 - step;
        // A staff that cannot be reached is passed over without becoming the previous staff.
        if (EmfSeekStaff(data, kEditRow, staff) == 0) continue;
        const int part = table.PartNumber(staff);
        const int leading = EmfStartSignatureLength(data, kEditRow);
        if (leading != 0) {
            if (marked(changed, part)) {
                // Row 0 moves on through the staves, so the source's place is kept in row 3, where
                // the copy below reads it.
                EmfCopyCursor(data, kEditRow, kScratchRow);
                sourceLeading = leading;
            }
        } else if (step > 0 && marked(added, part) && marked(changed, previousPart)) {
            // The nonzero length also serves as the copy's clef flag, so the source's own clef is
            // kept.
            if (sourceLeading != 0) CopyStaffStartRecords(score, 0, 3, sourceLeading, startcopy::kSignatures);
            else InsertStartClef(score, rec::clef::kTreble);
            // This carries the fill along a run of new parts. With parts 0, 1 and 2 on one staff
            // each, part 0 changed and the others new, staff 1 is filled from staff 0, part 1 then
            // counts as changed, and so staff 2 is filled as well.
            if (part >= 0 && part < static_cast<int>(changed.size())) changed[static_cast<std::size_t>(part)] = 1;
        }
        previousPart = part;
    }
}

}  // namespace

int FillNewStaffStarts(CEMFScore& score, std::span<const std::uint8_t> changed, std::span<const std::uint8_t> added) {
    score.SelectContext();
    const ScoreData data = score.GetData();
    EmfReleaseStaff(data, kEditRow);
    // Both passes share this copy, so marks set going down still hold going up, while the caller's
    // table stays as it was. The upward pass is what reaches a new staff above its source: going
    // down, such a staff comes before any source has been seen.
    std::vector<std::uint8_t> changedParts(changed.begin(), changed.end());
    FillPass(score, changedParts, added, true);
    FillPass(score, changedParts, added, false);
    return 1;
}

int RemapStaffEntryIndices(std::span<std::uint8_t> staffTable, std::span<const int> typeMap,
                           std::span<const int> instrumentMap) {
    const CStaffTable table(staffTable);
    // A negative map entry also leaves the index alone. With the map {2, -1}, 0 becomes 2 while 1
    // and 5 stay. Each byte is mapped once, so a map that swaps two indices works.
    auto remap = [](std::span<const int> map, std::uint8_t& value) {
        if (value < map.size() && map[value] >= 0) value = static_cast<std::uint8_t>(map[value]);
    };
    for (int i = 0; i < table.Count(); ++i) {
        const auto entry = table.EntryBytes(i);
        remap(typeMap, entry[3]);
        for (std::size_t voice = 4; voice < 8; ++voice) remap(instrumentMap, entry[voice]);
    }
    return 1;
}

}  // namespace lyr
