#pragma once
// The program's colour dialog, which lives with the application shell, for
// the score view's pane colour commands. The shell installs it; without it
// the colour stays.

#include "platform/core/HookSlot.h"
#include "platform/gfx/GdiTypes.h"

namespace lyr {

class ViewDialogs {
public:
    virtual ~ViewDialogs() = default;
    // The colour dialog on `colour`; true with the new colour on OK.
    virtual bool ChooseColour(COLORREF& /*colour*/) { return false; }
};

HookSlot<ViewDialogs>& ViewDialogsSlot();

}  // namespace lyr
