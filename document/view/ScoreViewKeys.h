#pragma once
// The score view's keys: while a text or lyric is edited in place the keys
// go to the editor (the clipboard shortcuts still reach the view); otherwise
// single keys choose tools and editing commands, scroll, turn pages and show
// palettes, and two held keys change the mouse for a while (Shift: Change
// mode; M: marking the anchors of a drag-drawn symbol). The view owns one.

#include "platform/ui/WinDefs.h"

class QKeyEvent;

namespace lyr {

class CEMFView;
struct KeyMsg;

class ScoreViewKeys {
public:
    explicit ScoreViewKeys(CEMFView& view) : m_view(view) {}
    ScoreViewKeys(const ScoreViewKeys&) = delete;
    ScoreViewKeys& operator=(const ScoreViewKeys&) = delete;

    // A key message before the window's own handling; false leaves it to the
    // window (the view is not editing a text, or the message is not a key's).
    bool PreTranslate(const KeyMsg& msg);
    void KeyDown(UINT key, UINT repeat, UINT flags);
    void KeyUp(UINT key, UINT repeat, UINT flags);
    // A key event of the view's widget; false when it is no key of ours.
    bool Press(QKeyEvent& event);
    bool Release(QKeyEvent& event);

private:
    CEMFView& m_view;
    // The modifiers of the key event being handled (MK_SHIFT, MK_CONTROL):
    // they count with the key state, for a key sent to the view alone.
    UINT m_modifiers = 0;
};

}  // namespace lyr
