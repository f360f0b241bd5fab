#pragma once
// The score view's calls into the application shell as the program answers
// them: the MIDI thru target follows the active staff. The score tool bar's
// voice buttons and the controller lanes and their refresh still answer the
// do-nothing defaults.

#include "document/view/ViewShellHooks.h"

namespace lyr {

class MidiThru;

class ProgramViewShell : public ViewShellHooks {
public:
    explicit ProgramViewShell(MidiThru& thru) : m_thru(thru) {}
    void SetThruTarget(int channel, int device) override;

private:
    MidiThru& m_thru;
};

}  // namespace lyr
