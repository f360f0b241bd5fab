/*
 * Runs one Tempo dialog for two callers that count differently: the score's tempo is converted to
 * beats of the chosen unit and back, while a metronome mark's values go in and out unconverted.
 */
#include "app/TempoCalls.h"

#include "app/ScoreToolDialogCalls.h"
#include "model/elements/TaggedElements.h"
#include "notation/edit/tools/ToolDialogs.h"
#include "platform/core/MulDiv.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "tools/dialogs/TempoDlg.h"

namespace lyr {

namespace {

// The dialog belongs to the main window.
QWidget* TempoDialogParent() { return AfxGetMainWnd() != nullptr ? AfxGetMainWnd()->GetWidget() : nullptr; }

constexpr int kNoVisibilityChoice = -1;

}  // namespace

bool ProgramScoreTools::Tempo(TempoChoices& choices) {
    // The score keeps quarters per minute; the dialog shows beats of the unit.
    const int unit = choices.beatUnit > 0 ? choices.beatUnit : CTempoDlg::kQuarter;
    int beatUnit = unit;
    // A unit twice as long as a quarter turns 120 quarters per minute into 60 beats.
    int bpm = MulDiv(choices.bpm, TicksOfBeatUnit(CTempoDlg::kQuarter), TicksOfBeatUnit(unit));
    int visibility = choices.markVisible ? 1 : 0;
    if (!RunTempoDialog(beatUnit, bpm, visibility, TempoDialogParent())) return false;
    choices.beatUnit = beatUnit;
    // Converts with the unit the dialog answered, which may differ from the one it opened with.
    choices.bpm = QuarterBpm(bpm, beatUnit);
    choices.markVisible = visibility != 0;
    return true;
}

bool RunTempoToolDialog(TempoValues& values) {
    int visibility = kNoVisibilityChoice;
    return RunTempoDialog(values.beatUnit, values.bpm, visibility, TempoDialogParent());
}

}  // namespace lyr
