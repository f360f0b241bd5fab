/*
 * Passes the shell's thru and drum key calls on to the thru object held by reference, which must
 * outlive this one, and to the drum kit's defaults.
 */
#include "app/MidiThruShell.h"

#include "app/AppServices.h"
#include "midi/document/MidiThruDlg.h"
#include "midi/views/controls/DrumKeyMap.h"
#include "platform/midi/MidiThru.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace lyr {

bool ProgramShellCalls::AnyThruInputOpen() { return m_thru.AnyThruInputOpen(); }

void ProgramShellCalls::ThruSwitched(bool bOn) { m_thru.SetThru(bOn); }

void ProgramShellCalls::RunMidiThruDialog() {
    CWnd* frame = AfxGetMainWnd();
    // The dialog switches thru through the callback; without a main window it has no parent.
    CMidiThruDlg dialog(m_thru, [](bool on) { SetThruEnabled(on); }, frame ? frame->GetWidget() : nullptr);
    dialog.DoModal();
}

void ProgramShellCalls::BuildDefaultDrumKeyMap(std::span<std::uint8_t, 256> block) {
    ResetVirtualDrumKitDefaults(block);
}

}  // namespace lyr
