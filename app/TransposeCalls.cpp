/*
 * Joins the transposition tools to the program: the Transpose sheet, the default options block,
 * the run behind the structure commands, and the adapter used when pasting. RunTransposition takes
 * the range, keys and clef from the request but the way of transposing from the stored settings.
 */
#include "app/TransposeCalls.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "app/MidiThruShell.h"
#include "app/ScoreToolDialogCalls.h"
#include "document/StructureCommandHooks.h"
#include "model/score/EMFScore.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "store/cursor/ScoreCursor.h"
#include "tools/dialogs/TransposeSheet.h"
#include "tools/transpose/PasteAdapter.h"
#include "tools/transpose/TransposeJob.h"
#include "tools/transpose/TransposeOptions.h"

namespace lyr {

bool ProgramScoreTools::Transpose(CEMFScore& score, TransposeChoices& choices) {
    CWnd* main = AfxGetMainWnd();
    return RunTransposeSheet(score, choices, main != nullptr ? main->GetWidget() : nullptr);
}

void ProgramShellCalls::ApplyDefaultTransposeOptions(std::span<std::uint8_t, 8> block) {
    TranspBlock packed;
    // The block is copied in before packing and back out after it, so bytes that packing leaves
    // alone keep the caller's values.
    std::copy(block.begin(), block.end(), packed.bytes.begin());
    PackDefaultTransposeOptions(packed);
    std::copy(packed.bytes.begin(), packed.bytes.end(), block.begin());
}

TransposeOutcome RunTransposition(CEMFScore& score, const TransposeRequest& request) {
    TransposeOptions options;
    options.Load(TranspSettings());
    TransposeScope scope;
    // The part comes from the score's edit row, not from the request.
    scope.scorePart = score.GetCurPart(kEditRow);
    scope.fromMeasure = request.firstMeasure;
    scope.toMeasure = request.lastMeasure;
    scope.startKey = request.key;
    scope.newKey = request.newKey;
    scope.startClef = request.clef;
    scope.partFilter = request.staff;
    scope.voiceFilter = request.voice;
    scope.adjustStems = options.adjustStems != 0;
    scope.transposeSymbols = options.transposeSymbols != 0;
    scope.moveRests = options.moveRests != 0;
    scope.mode = request.mode;
    scope.strategy = options.strategy;
    // What the two numbers mean depends on the mode: mode 0 takes the new clef and the octaves
    // option, mode 1 the key difference with the direction option, and other modes the half steps
    // with the direction. In mode 1, going from key 2 to key -1 gives a change of -3.
    int change = options.halfSteps;
    int how = options.direction;
    if (request.mode == 0) {
        change = request.newClef;
        how = options.octaves;
    } else if (request.mode == 1) {
        change = request.newKey - request.key;
    }
    TransposeJob job(score, scope);
    const TransposeRun run = job.Run(change, how, options.askChord != 0);
    TransposeOutcome outcome;
    outcome.changed = true;
    // The job sets its failure mark apart from the run's result, so it is read only after Run
    // returns.
    outcome.failed = job.failed;
    outcome.cancelled = run == TransposeRun::Cancelled;
    return outcome;
}

ClefRepitcher& ProgramPasteAdaptation() {
    static PasteAdaptation adaptation;
    return adaptation;
}

}  // namespace lyr
