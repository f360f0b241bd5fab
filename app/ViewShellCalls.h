#pragma once
// The score view's calls into the application shell as the program answers
// them: the score tool bar's voice buttons and place, the text and
// controllers bar, the controllers of every open score, and the MIDI thru
// target following the active staff. The controller lanes' own calls (the
// active-staff switch, the manager's test entry) belong to score playback
// and still answer the do-nothing defaults.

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
    void SetThruTarget(int channel, int device) override;

private:
    MidiThru& m_thru;
};

}  // namespace lyr
