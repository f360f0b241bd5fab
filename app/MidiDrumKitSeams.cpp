// The MIDI documents' virtual drum kits and the dialog that defines their
// keys, over the main window.

#include "app/MidiViewSeams.h"
#include "midi/views/controls/DrumKeyMap.h"
#include "midi/views/dialogs/DrumKitDefinitionDlg.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace lyr {

std::unique_ptr<DocumentDrumKit> ProgramMidiSeams::CreateDrumKit() { return std::make_unique<CDrumKeyMap>(); }

bool ProgramMidiSeams::RunVirtualDrumKitDialog(CMidDoc& /*document*/) {
    CWnd* frame = AfxGetMainWnd();
    CDrumKitDefinitionDlg dialog(frame ? frame->GetWidget() : nullptr);
    return dialog.DoModal() == IDOK;
}

}  // namespace lyr
