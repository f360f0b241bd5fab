#pragma once
// The score view as the host of the in-place text editor: the keyboard's
// Shift and Ctrl, the clipboard's plain text, a one-pixel caret in the view,
// and the device context text items are measured with (the view's
// resolution).

#include <QPointer>

#include "notation/layout/TextBlockHost.h"
#include "notation/layout/TextEditHooks.h"

class QWidget;

namespace lyr {

class ViewTextHost : public TextBlockHost, public MeasuringDcProvider {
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
    std::unique_ptr<DeviceContext> ClientDC() override;

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_caret;
};

}  // namespace lyr
