/*
 * Carries out the commands on the velocity and tempo lanes and passes the drum kit and MIDI
 * refresh commands on to the MIDI link. Velocity passes change the live score inside an undo step.
 * Tempo passes change a work copy, which the document commits as a new version; the live score's
 * tempo curve is then brought into line and the MIDI rendered again. A message reports the outcome
 * when the affected lane is hidden, and for velocities also when nothing changed.
 */
#include "document/ControllerCommands.h"

#include "document/EMFDoc.h"
#include "document/MidiLinkHooks.h"
#include "document/StructureCommandHooks.h"
#include "document/StructureCommandSupport.h"
#include "model/score/ScorePos.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/WinApp.h"

namespace lyr {

namespace {

constexpr int kAnyTrack = 127;

// The tempo lane's points dropped and the store's tempo data reset; always 1.
int ResetTempoController(CEMFScore& score) { return score.FreeControllerData(); }

// The tempo lane pulled by the factor towards its middle; 1 when anything changed.
int NormalizeTempoController(CEMFScore& score, double factor) {
    const int changed = score.SmoothTempo(factor);
    if (changed != 0) score.ControllerManager().Refresh();
    return changed;
}

void RefreshLanesAndViews(CEMFDoc& doc, CEMFScore& score, int flag) {
    score.RefreshControllers(flag);
    UpdateViewsWithHint(doc, 0);
}

// With its lane hidden a pass would show nothing: it says what it did.
void TellOutcome(const char* text) { ShowMessage(Message{AfxGetAppName(), text, MsgIcon::Information, MsgButtons::Ok}); }

// An undo step of the whole score around a pass over the velocity lane.
template <class Pass>
void VelocityStep(CEMFDoc& doc, int refreshFlag, Pass pass, const char* done, const char* unchanged) {
    CEMFEditScore* score = doc.GetScore();
    if (score == nullptr) return;
    score->SelectContext();
    const CScorePos row(score, 0, 0);
    // Nothing returns between BeginUndoStep and EndUndoStep, so the step opened here is closed
    // again; a check added in between must keep it so.
    score->BeginUndoStep(32);
    const int changed = pass(*score);
    if (changed != 0 && VelocityLaneVisible()) RefreshLanesAndViews(doc, *score, refreshFlag);
    score->EndUndoStep(changed);
    if (changed != 0) doc.SetModifiedFlag(true);
    // A pass without effect is reported even with the lane visible; one that changed notes is
    // reported only when the lane is hidden.
    if (changed == 0 || !VelocityLaneVisible()) TellOutcome(changed != 0 ? done : unchanged);
}

}  // namespace

double NormalizeFactor(int id) {
    // Neighbouring ids are 20 percent apart: 33140 * 20 - 662780 = 20 gives 0.2, and 33143 gives
    // 80, so 0.8. The tempo range starts four ids later, so its offset is 80 larger: 33144 * 20 -
    // 662860 = 20 gives 0.2 again.
    if (id >= cmd::kNormalizeVelocityFirst && id <= cmd::kNormalizeVelocityLast) return (id * 20 - 662780) * 0.01;
    if (id >= cmd::kNormalizeTempoFirst && id <= cmd::kNormalizeTempoLast) return (id * 20 - 662860) * 0.01;
    return 0.0;
}

void ResetController(CEMFDoc& doc, int id) {
    if (id == cmd::kResetVelocity) {
        VelocityStep(
            doc, 0, [](CEMFScore& score) { return StructureCommands().ResetVelocityController(score); },
            "The notes' velocities were set back to the default.", "Every note already has the default velocity.");
        return;
    }
    if (id != cmd::kResetTempo) return;
    CEMFEditScore* score = doc.GetScore();
    if (score == nullptr) return;
    score->SelectContext();
    CEMFScore work(doc.GetHeader(), {});
    if (doc.BeginWorkCopy(work)) {
        // The reset runs on the work copy first, so that the committed version is without the
        // tempo points, and after the commit once more on the live score. It can be repeated,
        // unlike the pull in NormalizeTempo, because a reset does not build on the earlier values.
        ResetTempoController(work);
        if (doc.CommitWorkCopy(work)) {
            score->SelectContext();
            ResetTempoController(*score);
            // Whole, with the tempo: the points gone leave no tempo event behind.
            RenderWholeScore(doc, true);
            if (!TempoLaneVisible()) TellOutcome("The tempo changes of the score were removed.");
        }
    }
    if (TempoLaneVisible()) RefreshLanesAndViews(doc, *score, 1);
}

void NormalizeVelocity(CEMFDoc& doc, int id) {
    const double factor = NormalizeFactor(id);
    // A tempo id gets a usable factor from the line above, so the range is checked here to keep it
    // out of a velocity pass.
    if (id < cmd::kNormalizeVelocityFirst || id > cmd::kNormalizeVelocityLast) return;
    VelocityStep(
        doc, 1, [factor](CEMFScore& score) { return StructureCommands().NormalizeVelocityController(score, factor); },
        "The notes' velocities were drawn closer together.", "The notes' velocities are already even.");
}

void NormalizeTempo(CEMFDoc& doc, int id) {
    if (id < cmd::kNormalizeTempoFirst || id > cmd::kNormalizeTempoLast) return;
    CEMFEditScore* score = doc.GetScore();
    if (score == nullptr) return;
    const double factor = NormalizeFactor(id);
    score->SelectContext();
    CWinApp* app = AfxGetApp();
    CEMFScore work(doc.GetHeader(), {});
    if (doc.BeginWorkCopy(work)) {
        if (app != nullptr) app->BeginWaitCursor();
        const int changed = NormalizeTempoController(work, factor);
        const bool committed = doc.CommitWorkCopy(work);
        if (committed && !TempoLaneVisible())
            TellOutcome(changed != 0 ? "The tempo changes were drawn closer to the score's tempo." : "The tempo has no changes to draw closer.");
        if (committed && changed != 0) {
            // The committed version holds the pulled points: the score's
            // curve takes them as they are (pulling again would pull twice).
            score->SelectContext();
            score->AttachTempoBuffer();
            score->ControllerManager().Refresh();
            RenderWholeScore(doc, true);
        }
        // This stands outside the commit tests, so a visible lane is refreshed even when the
        // commit failed or nothing changed.
        if (TempoLaneVisible()) RefreshLanesAndViews(doc, *score, 1);
        if (app != nullptr) app->EndWaitCursor();
    }
}

// Does nothing unless the score has a linked MIDI document; EditDrumKit keeps the same rule.
void ToggleDrumKitRecording(CEMFDoc& doc) {
    if (doc.GetScore() == nullptr) return;
    doc.GetScore()->SelectContext();
    const ScoreData data = doc.GetScore()->GetData();
    if (MidiLink().GetDoc(doc.GetHeader(), data) != nullptr)
        MidiLink().ToggleDrumKitRecording(doc.GetHeader(), data, kAnyTrack);
}

void EditDrumKit(CEMFDoc& doc) {
    if (doc.GetScore() == nullptr) return;
    doc.GetScore()->SelectContext();
    const ScoreData data = doc.GetScore()->GetData();
    if (MidiLink().GetDoc(doc.GetHeader(), data) != nullptr) MidiLink().EditDrumKit(doc.GetHeader(), data);
}

// Both outputs are cleared before the score is checked, so a document without one shows the item
// disabled and unchecked. The pointers are written without a test and must not be null.
void DrumKitState(CEMFDoc& doc, bool* enabled, bool* checked) {
    *enabled = false;
    *checked = false;
    if (doc.GetScore() == nullptr) return;
    doc.GetScore()->SelectContext();
    MidiLink().GetDrumKitState(doc.GetHeader(), doc.GetScore()->GetData(), enabled, checked);
}

// Unlike the drum kit commands, this does not look for a linked document itself; the handler from
// MapCommandAvailability disables the command when there is none.
void RefreshMidi(CEMFDoc& doc) {
    CEMFEditScore* score = doc.GetScore();
    if (score == nullptr) return;
    const CScorePosArray rows(score);
    score->SelectContext();
    MidiLink().RefreshDoc(doc.GetHeader(), score->GetData(), true);
}

}  // namespace lyr
