#pragma once
// The program's colour dialogs for the score view: the colour dialog of the
// pane colour commands, which lives with the application shell, and the
// voice-colour dialog of the score tools ("Define Voice Colors", or in its
// hidden-symbols form "Define Hidden Symbols Color"), which edits the colours
// of the "VOVView" block itself; and the "Set MIDI Play Range" dialog of the
// MIDI dialogs. Without them nothing changes.

#include "platform/core/HookSlot.h"
#include "platform/gfx/GdiTypes.h"

namespace lyr {

// What the "Set MIDI Play Range" dialog opens with and hands back: the
// score's measures (numbered as the score shows them), the range, whether
// the whole score plays and whether playback loops.
struct PlayRangeChoice {
    int first = 1;
    int last = 1;
    int from = 0;
    int to = 0;
    bool wholeScore = true;
    bool loop = false;
};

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
    // The "Set MIDI Play Range" dialog on `choice`; true with the user's
    // choice on OK. Set Play Range is disabled until it is there.
    virtual bool PlayRange(PlayRangeChoice& /*choice*/) { return false; }
    virtual bool HasPlayRange() const { return false; }
};

HookSlot<ViewDialogs>& ViewDialogsSlot();

}  // namespace lyr
