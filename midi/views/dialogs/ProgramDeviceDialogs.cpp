/*
 * Runs the MIDI document's device dialogs modally over the active window: the caller's values are
 * copied into the dialog's members, and copied back when DoModal returns IDOK, so a cancelled
 * dialog leaves the caller's values unchanged.
 */
#include "midi/views/dialogs/ProgramDeviceDialogs.h"

#include <QApplication>

#include "midi/views/dialogs/InstrumentSettingsDlg.h"
#include "midi/views/dialogs/MetronomeDlg.h"
#include "midi/views/dialogs/MidiDevicesDlg.h"
#include "platform/ui/WinDefs.h"

namespace lyr {

bool ProgramDeviceDialogs::MidiDevices(std::uint32_t& inputMask, std::uint32_t& outputMask) {
    CMidiDevicesDlg dialog(QApplication::activeWindow());
    dialog.m_inputMask = inputMask;
    dialog.m_outputMask = outputMask;
    if (dialog.DoModal() != IDOK) return false;
    inputMask = dialog.m_inputMask;
    outputMask = dialog.m_outputMask;
    return true;
}

bool ProgramDeviceDialogs::InstrumentSettings(std::vector<CMidiOutDeviceSettings>& slots, int slot, int set) {
    CInstrumentSettingsDlg dialog(QApplication::activeWindow());
    dialog.m_slots = slots;
    dialog.m_port = slot;
    // Slot -1 forces the bank to -1 whatever set says, and a bank of -1 turns allBanks on: slot 2
    // with set 5 gives bank 5 and allBanks 0.
    dialog.m_bank = slot == -1 ? -1 : set;
    dialog.m_allBanks = dialog.m_bank == -1 ? 1 : 0;
    if (dialog.DoModal() != IDOK) return false;
    slots = dialog.m_slots;
    return true;
}

bool ProgramDeviceDialogs::MetronomeSettings(MetronomeFields& fields) {
    CMetronomeDlg dialog(QApplication::activeWindow());
    dialog.m_fields = fields;
    if (dialog.DoModal() != IDOK) return false;
    fields = dialog.m_fields;
    return true;
}

// The function-local static is built on first use and shared by later callers.
ProgramDeviceDialogs& ProgramMidiDeviceDialogs() {
    static ProgramDeviceDialogs dialogs;
    return dialogs;
}

}  // namespace lyr
