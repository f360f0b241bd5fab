#pragma once
// The application shell's calls as the program answers them: the palette
// calls (PaletteShellCalls), and MIDI thru: whether a thru input is open,
// the Thru switch, and the thru monitor dialog.

#include "app/PaletteShellCalls.h"

namespace lyr {

class MidiThru;

class ProgramShellCalls : public PaletteShellCalls {
public:
    ProgramShellCalls(CPaletteManager& manager, MidiThru& thru) : PaletteShellCalls(manager), m_thru(thru) {}
    bool AnyThruInputOpen() override;
    void ThruSwitched(bool bOn) override;
    void RunMidiThruDialog() override;

private:
    MidiThru& m_thru;
};

}  // namespace lyr
