// The score tools' option dialogs as the program opens them: Drum Set,
// Associate Image Files, Arrange Systems, Auto Save Options, the print scope
// and Paste Part, each over the program's main window.

#include "app/ScoreToolDialogCalls.h"
#include "document/EMFDoc.h"
#include "midi/playback/link/LinkedMidiDoc.h"
#include "midi/playback/link/MidiLinkTable.h"
#include "model/setup/DrumSetSettings.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "tools/dialogs/ArrangeSystemsDlg.h"
#include "tools/dialogs/AssociateImagesDlg.h"
#include "tools/dialogs/AutoSaveDlg.h"
#include "tools/dialogs/DrumSetDlg.h"
#include "tools/dialogs/PastePartDlg.h"
#include "tools/dialogs/PrintScopeDlg.h"

namespace lyr {

namespace {

QWidget* MainWidget() {
    CWnd* main = AfxGetMainWnd();
    return main != nullptr ? main->GetWidget() : nullptr;
}

// The drums sound where the current MIDI document plays: its first output,
// else the first output there is.
std::uint32_t DrumOutputs() {
    LinkedMidiDoc* doc = MidiLink_Current();
    const std::uint32_t devices = doc != nullptr ? doc->OutputDevices() : 0;
    return devices != 0 ? devices & (~devices + 1) : 1;
}

}  // namespace

bool ProgramScoreTools::DrumSet() { return RunDrumSetDialog(DrumSetSettings(), DrumOutputs(), MainWidget()); }

bool ProgramScoreTools::AssociateImageFiles(std::vector<ImageAssociation>& list, int parts) {
    return RunAssociateImagesDialog(list, parts, MainWidget());
}

int ProgramScoreTools::ArrangeSystems(ArrangeChoices& choices) { return RunArrangeSystemsDialog(choices, MainWidget()); }

bool ProgramScoreTools::AutoSaveOptions(AutoSaveChoices& choices) { return RunAutoSaveDialog(choices, MainWidget()); }

int ProgramScoreTools::PrintScope() { return RunPrintScopeDialog(MainWidget()); }

ScoreToolDialogs::PastePlace ProgramScoreTools::PastePart() { return PastePlaceOf(RunPastePartDialog(MainWidget())); }

}  // namespace lyr
