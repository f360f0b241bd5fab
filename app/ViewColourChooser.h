#pragma once
// The score view's pane colours through the program's colour dialog.

#include "document/view/ViewDialogs.h"

namespace lyr {

class ViewColourChooser : public ViewDialogs {
public:
    bool ChooseColour(COLORREF& colour) override;
};

ViewColourChooser& ProgramViewColourChooser();

}  // namespace lyr
