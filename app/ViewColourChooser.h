#pragma once
// The score view's pane colours through the program's colour dialog, and
// its Set MIDI Play Range through the MIDI menus' play-range dialog.

#include "document/view/ViewDialogs.h"

namespace lyr {

class ViewColourChooser : public ViewDialogs {
public:
    bool ChooseColour(COLORREF& colour) override;
    bool PlayRange(PlayRangeChoice& choice) override;
    bool HasPlayRange() const override { return true; }
};

ViewColourChooser& ProgramViewColourChooser();

}  // namespace lyr
