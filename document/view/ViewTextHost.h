#pragma once
// The score view as the host of the in-place text editor: the keyboard's
// Shift and Ctrl, the clipboard's plain text, and a one-pixel caret in the
// view.

#include <QPointer>

#include "notation/layout/TextBlockHost.h"

class QWidget;

namespace lyr {

class ViewTextHost : public TextBlockHost {
public:
    // The widget the caret is shown in (the view's client area).
    void SetWindow(QWidget* window) { m_window = window; }

    bool ShiftHeld() override;
    bool ControlHeld() override;
    bool ClipboardHasText() override;
    std::optional<std::string> ClipboardText() override;
    bool SetClipboardText(std::string_view text) override;
    void ShowCaret(int x, int y, int height) override;
    void HideCaret() override;
    bool CaretShown() const;

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_caret;
};

}  // namespace lyr
