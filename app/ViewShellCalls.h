#pragma once
// The score view's calls into the application shell as the program answers
// them: the score tool bar's voice buttons and place, the text and
// controllers bar, the controllers of every open score, and the MIDI thru
// target following the active staff, and the score's controller manager
// (the active pane's colours, its test entry).

#include "document/view/ViewShellHooks.h"

namespace lyr {

class MidiThru;

class ProgramViewShell : public ViewShellHooks {
public:
    explicit ProgramViewShell(MidiThru& thru) : m_thru(thru) {}
    void UpdateVoiceButtons(int voice, bool coloured) override;
    bool ScoreToolBarRect(RECT* screen) override;
    void RefreshAllControllers(int update) override;
    void RefreshAllTempoBuffers(int update) override;
    void ShowControllerBar() override;
    // The active pane of the score's controllers shows in its own colours
    // while the active staff is shown.
    void SetControllerActiveStaff(CEMFScore& score, bool shown) override;
    // The score's shown staves' MIDI rendered again from their panes.
    void ControllerTest(CEMFScore& score) override;
    void SetThruTarget(int channel, int device) override;

private:
    MidiThru& m_thru;
};

}  // namespace lyr
