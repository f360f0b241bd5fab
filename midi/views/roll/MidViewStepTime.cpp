// The step-time keys in the piano roll: the step length, a rest, the step
// position moved a beat or a measure, and the last step taken back.

#include "midi/document/MidDoc.h"
#include "midi/document/MidiTransport.h"
#include "midi/sequencer/MidiDocumentTiming.h"
#include "midi/sequencer/MidiRecording.h"
#include "midi/views/roll/MidView.h"
#include "midi/views/roll/RollCommandIds.h"
#include "midi/views/roll/StepTimeMoves.h"
#include "platform/core/KeyState.h"

namespace lyr {

void CMidView::OnStepTimeKey(UINT command) {
    CMidDoc* doc = GetMidDoc();
    if (!doc) return;
    MidiRecording& recorder = doc->Transport().Recorder();
    if (!recorder.IsStepMode()) return;
    const bool running = recorder.IsRecording() && !recorder.IsPaused();
    if (command <= kStepLastLengthCommand) {
        const StepFraction fraction = StepFractionOf(command);
        recorder.SetStepFraction(fraction.numerator, fraction.denominator);
        // With Shift or Ctrl the key also enters a rest of that length.
        if (running && (IsKeyDown(kVkShiftKey) || IsKeyDown(kVkControlKey))) {
            const std::int32_t step = doc->m_timeBase.wholeNoteTicks * fraction.numerator / fraction.denominator;
            recorder.MoveStepPosition(recorder.StepPosition() + step);
        }
        return;
    }
    if (!running) return;
    if (command == kStepUndoCommand) {
        doc->OnEditUndo();
        return;
    }
    const std::int32_t position = recorder.StepPosition();
    const std::int32_t target = StepMoveTarget(doc->m_MeasureTable, command, position);
    if (target != position) recorder.MoveStepPosition(target);
}

}  // namespace lyr
