#pragma once
// What the in-place text editor needs of the window it edits in: the state
// of Shift and Ctrl, the clipboard's plain text, and the caret. The score
// view implements it on the platform's clipboard and caret; without a host
// no key is held, the clipboard is empty and no caret is shown.

#include <optional>
#include <string>
#include <string_view>

namespace lyr {

class TextBlockHost {
public:
    virtual ~TextBlockHost() = default;
    virtual bool ShiftHeld() { return false; }
    virtual bool ControlHeld() { return false; }
    virtual bool ClipboardHasText() { return false; }
    // The clipboard's plain text; nothing when it cannot be opened or holds none.
    virtual std::optional<std::string> ClipboardText() { return std::nullopt; }
    // False when the clipboard cannot be written.
    virtual bool SetClipboardText(std::string_view /*text*/) { return false; }
    // A caret one pixel wide at a device point, or none.
    virtual void ShowCaret(int /*x*/, int /*y*/, int /*height*/) {}
    virtual void HideCaret() {}
};

}  // namespace lyr
