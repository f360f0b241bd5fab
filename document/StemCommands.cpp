/*
 * Runs the stem, beam and voice operations on the selected stems of the score. The plain
 * operations share one frame that gets the edit score, tests for selected stems, runs the
 * operation as an undo step, drops the selection and repaints. Vertical alignment has a frame of
 * its own, because its undo step can be switched off and its operation depends on how many chords
 * are selected. Joining voices first runs the join passes over the score and then walks the parts
 * to align them, with a distance remembered between calls.
 */
#include "document/StemCommands.h"

#include <functional>

#include "document/EMFDoc.h"
#include "document/EditFrame.h"
#include "document/EditModeCommands.h"
#include "document/ScoreCommandIds.h"
#include "document/StructureDialogs.h"
#include "document/palettes/PaletteManager.h"
#include "model/score/ScorePos.h"
#include "notation/edit/records/EditOperationHooks.h"
#include "notation/edit/records/Selection.h"
#include "notation/edit/operations/StemOperations.h"
#include "notation/edit/operations/StemPasses.h"
#include "platform/ui/CmdUI.h"
#include "store/clipboard/SelectionMarks.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {

namespace {

constexpr int kUndoWholeScore = 32;

bool HasSelectedStems(CEMFEditScore& score) {
    score.SelectContext();
    return EmfHasSelectedStems(score.GetData()) != 0;
}

// Deselects everything in every score part (row 3 walks the parts).
void ClearWholeSelection(CEMFEditScore& score) {
    score.SelectContext();
    const ScoreData data = score.GetData();
    const int parts = score.GetPartCount(0);
    for (int part = 0; part < parts; ++part) {
        // Row 3 is reset ahead of each seek, so that a part is not sought from wherever the last
        // pass left the row.
        EmfResetCursor(data, kScratchRow);
        if (!EmfSeekPart(data, kScratchRow, part)) break;
        ClearSelection(score, 3, nullptr);
    }
}

// The frame of the stem commands: nothing without selected stems, else
// the operation under an undo step, the selection cleared and a redraw; a
// change marks the document modified, so that closing asks to save it.
void RunStemCommand(CEMFDoc& doc, const std::function<int(CEMFEditScore&)>& operation, bool closeWithResult = false) {
    CEMFEditScore* score = BeginEdit(doc);
    if (!score || !HasSelectedStems(*score)) return;
    // With a result of 0 or less the document is not marked modified, but the selection is still
    // dropped and the view repainted.
    const int result = RunUndoStep(doc, kUndoWholeScore, operation, closeWithResult);
    ClearWholeSelection(*score);
    FinishEdit(doc, result > 0, kHintRepaint);
}

void OnFlipStem(CEMFDoc& doc) {
    CEMFEditScore* score = BeginEdit(doc);
    if (!score) return;
    if (!HasSelectedStems(*score)) {
        CPaletteManager& palettes = PaletteManager();
        // The XOR inverts the forced-stem bits of the current state, so a second Flip Stem without
        // a selection undoes the first.
        palettes.SetToolBits(editmode::kForcedStem, palettes.State() ^ editmode::kForcedStem);
        palettes.RefreshCursor(0);
        return;
    }
    RunStemCommand(doc, [](CEMFEditScore& s) { return FlipSelectedStems(s); });
}

// Bit 7 of byte 3 of row 0's score-part block switches the alignment's undo step off.
bool AlignmentUndoSuppressed(CEMFEditScore& score) {
    score.SelectContext();
    const auto part = CursorRow(score.GetData(), kEditRow).LevelBytes(layout::kLevelPart);
    // The size is tested first: byte 3 exists only in a block of at least four bytes, and a
    // shorter or empty block leaves the undo step on.
    return part.size() > 3 && (part[3] & 0x80) != 0;
}

}  // namespace

// Hands out a reference to one variable, so assigning to the call's result changes what later
// calls see; it starts at 6.
int& JoinVoicesDistance() {
    static int distance = 6;
    return distance;
}

int AlignVoices(CEMFDoc& doc, int distance) {
    CEMFEditScore* score = BeginEdit(doc);
    if (!score || !HasSelectedStems(*score)) return 0;
    CScorePos keep(score, 0, 0);
    // Read once, before the operation, so that the begin and the end of the undo step below always
    // go together.
    const bool undo = !AlignmentUndoSuppressed(*score);
    if (undo) score->BeginUndoStep(kUndoWholeScore);
    const int chords = CountSelectedStemChords(*score);
    int result = 0;
    // Two or more chords take the distance; a single chord goes to the stem alignment, which does
    // not get it. With no chord counted the result stays 0 and an open undo step is closed with 0.
    if (chords >= 2) {
        result = AlignSelectedChords(*score, distance);
    } else if (chords == 1) {
        result = AlignSelectedStems(*score);
    }
    score->SelectContext();
    if (undo) score->EndUndoStep(result > 0 ? 1 : 0);
    ClearWholeSelection(*score);
    FinishEdit(doc, false, kHintRepaint);
    return result;
}

void CEMFDoc::SetDefaultVoices() {
    RunStemCommand(*this, [](CEMFEditScore& s) { return DefaultVoices(s); });
}

void CEMFDoc::SetSelectedStemsVoice(int voice) {
    RunStemCommand(*this, [voice](CEMFEditScore& s) { return SetVoiceOfSelection(s, voice); });
}

void CEMFDoc::JoinVoices(int distance, int flag) {
    CEMFEditScore* score = BeginEdit(*this);
    if (!score) return;
    // A distance of -1 asks the user; another value replaces the remembered one and skips the
    // dialog. After JoinVoices(4, 1), for example, JoinVoices(-1, 1) opens the dialog with 4.
    if (distance != -1) JoinVoicesDistance() = distance;
    int chosen = JoinVoicesDistance();
    // The dialog writes to a copy, so Cancel leaves both the remembered distance and the score as
    // they were.
    if (distance == -1 && !StructureDialog().JoinVoices(chosen)) return;
    JoinVoicesDistance() = chosen;
    StructureDialog().RunJoinVoices(*score, chosen, flag, m_nRecognizedSpacing);
    CScorePos keep(score, 0, 0);
    score->ReleaseLevel(0, 16);
    const int parts = score->GetPartCount(0);
    for (int part = 0; part < parts; ++part) {
        // AlignVoices works on row 0's score part, so the walk has to move row 0 itself; `keep`
        // holds the position it had before the walk.
        score->ReleaseLevel(0, 16);
        if (!score->SeekPart(0, part)) break;
        AlignVoices(*this, chosen);
    }
}

void MapStemCommands(CEMFDoc& doc) {
    using namespace scorecmd;
    doc.MapCommand(kFlipStem, [&doc] { OnFlipStem(doc); });
    doc.MapUpdate(kFlipStem, [](CCmdUI& ui) { ui.SetCheck((PaletteManager().State() & editmode::kFlipStem) != 0 ? 1 : 0); });
    doc.MapCommand(kSwapStems, [&doc] { RunStemCommand(doc, [](CEMFEditScore& s) { return SwapStems(s); }, true); });
    doc.MapCommand(kBeamNotes, [&doc] { RunStemCommand(doc, [](CEMFEditScore& s) { return BeamSelectedNotes(s); }); });
    doc.MapCommand(kSplitVoices,
                   [&doc] { RunStemCommand(doc, [](CEMFEditScore& s) { return SplitSelectedVoices(s); }); });
    doc.MapCommand(kVerticalAlignment, [&doc] { AlignVoices(doc, 0); });
    // Without selected stems these would do nothing: they wait for a selection.
    for (const UINT id : {kSwapStems, kBeamNotes, kSplitVoices, kVerticalAlignment}) {
        doc.MapUpdate(id, [&doc](CCmdUI& ui) {
            CEMFEditScore* score = doc.GetScore();
            ui.Enable(score != nullptr && HasSelectedStems(*score));
        });
    }
    doc.MapCommand(kJoinVoices, [&doc] { doc.JoinVoices(-1, 1); });
    doc.MapCommand(kDeleteArticulations, [&doc] {
        CEMFEditScore* score = BeginEdit(doc);
        if (!score) return;
        CScorePos keep(score, 0, 0);
        constexpr int kArticulationsAndTies = 3;
        // Unlike the stem commands, this one finishes the edit only when the tool reports a
        // change.
        if (EditOperations().RunArticulationTool(*score, kArticulationsAndTies)) FinishEdit(doc, true, kHintRepaint);
    });
    doc.MapUpdate(kDeleteArticulations, [&doc](CCmdUI& ui) {
        CEMFEditScore* score = doc.GetScore();
        // Wider than the stem test above: any selected record, or a selected part at row 0, is
        // enough.
        ui.Enable(score != nullptr && (score->GetSelectedCount() > 0 || score->IsPartSelected(0) != 0));
    });
}

}  // namespace lyr
