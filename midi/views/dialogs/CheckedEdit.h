#pragma once
// An edit of the MIDI dialogs that never holds a text its check refuses: a
// refused change is taken back at once, a beep sounds and the whole text is
// selected. It selects its text when it gains the focus and tells its
// dialog when it loses it (where the dialog takes the value).

#include <QLineEdit>

#include <functional>
#include <string>

namespace lyr {

class CheckedEdit : public QLineEdit {
public:
    using Check = std::function<bool(const std::string&)>;

    explicit CheckedEdit(Check check, QWidget* parent = nullptr);

    // Shows `text` as the one a refused change goes back to.
    void Show(const QString& text);
    // Goes back to the last accepted text, with the beep and the selection.
    void Refuse();
    // How many changes were refused (the beeps).
    int Refusals() const { return m_refusals; }

    // Run when the edit loses the focus.
    std::function<void()> onFocusLost;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void OnTextChanged(const QString& text);

    Check m_check;
    QString m_accepted;
    bool m_quiet = false;
    int m_refusals = 0;
};

}  // namespace lyr
