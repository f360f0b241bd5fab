#pragma once
// The score view's pane colours (and the console's part colours) through
// the program's colour dialog, its voice and hidden-symbol colours through
// the score tools' Define Voice Colors dialog, and
// its Set MIDI Play Range through the MIDI menus' play-range dialog.

#include "document/view/ViewDialogs.h"

namespace lyr {

class ViewColourChooser : public ViewDialogs {
public:
    bool ChooseColour(COLORREF& colour) override;
    bool VoiceColours(bool hiddenSymbols) override;
    bool HasVoiceColours() const override { return true; }
    bool PlayRange(PlayRangeChoice& choice) override;
    bool HasPlayRange() const override { return true; }
};

ViewColourChooser& ProgramViewColourChooser();

// The program's colour dialog over the main window, starting at `colour`:
// true with the colour confirmed (the console's swatches choose through it).
bool ChooseProgramColour(COLORREF& colour);

}  // namespace lyr
