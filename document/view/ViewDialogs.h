#pragma once
// The dialogs the score view's option commands open that live with the
// application shell: the program's colour dialog and the hint shown on
// entering Hidden Symbols. The shell installs them; without them the colour
// stays and no hint is shown.

#include "platform/core/HookSlot.h"
#include "platform/gfx/GdiTypes.h"

namespace lyr {

class ViewDialogs {
public:
    virtual ~ViewDialogs() = default;
    // The colour dialog on `colour`; true with the new colour on OK.
    virtual bool ChooseColour(COLORREF& /*colour*/) { return false; }
    // The Hidden Symbols hint with its "do not display again" box; true when that box was ticked.
    virtual bool HiddenSymbolsHint() { return false; }
};

HookSlot<ViewDialogs>& ViewDialogsSlot();

}  // namespace lyr
