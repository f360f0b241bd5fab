#pragma once
// The program's colour dialogs for the score view: the colour dialog of the
// pane colour commands, which lives with the application shell, and the
// voice-colour dialog of the score tools ("Define Voice Colors", or in its
// hidden-symbols form "Define Hidden Symbols Color"), which edits the colours
// of the "VOVView" block itself. Without them nothing changes.

#include "platform/core/HookSlot.h"
#include "platform/gfx/GdiTypes.h"

namespace lyr {

class ViewDialogs {
public:
    virtual ~ViewDialogs() = default;
    // The colour dialog on `colour`; true with the new colour on OK.
    virtual bool ChooseColour(COLORREF& /*colour*/) { return false; }
    // The voice colours (or the hidden symbols' colours); true when they changed.
    virtual bool VoiceColours(bool /*hiddenSymbols*/) { return false; }
    // Whether the voice-colour dialog is there: its commands are disabled
    // until it is.
    virtual bool HasVoiceColours() const { return false; }
};

HookSlot<ViewDialogs>& ViewDialogsSlot();

}  // namespace lyr
