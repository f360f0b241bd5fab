#pragma once
// The numeric and time edits of the MIDI dialogs: every typed change is
// checked at once; a text the check refuses is taken back (the text before
// it returns), a beep sounds and the whole text is selected. Gaining the
// focus selects the whole text; leaving it tells the dialog, which takes the
// value then.

#include <QLineEdit>

#include <functional>
#include <string>

namespace lyr {

class CCheckedEdit : public QLineEdit {
public:
    using Check = std::function<bool(const std::string& text)>;

    explicit CCheckedEdit(QWidget* parent = nullptr);
    CCheckedEdit(Check check, QWidget* parent) : CCheckedEdit(parent) { m_check = std::move(check); }

    void SetCheck(Check check) { m_check = std::move(check); }
    void SetOnLeave(std::function<void()> onLeave) { m_onLeave = std::move(onLeave); }
    // A text set by the dialog: the new point an undo returns to.
    void Show(const QString& text);
    // A text the dialog steps to (a spin): shown as the new point when the
    // check accepts it, else refused like a typed change.
    void Offer(const QString& text);
    // A typed change refused: the text before it, a beep and the whole text
    // selected.
    void Refuse();
    // A text refused when the edit is left: the last change taken back, a
    // beep and the whole text selected.
    void TakeBackLastChange();
    // How many changes were refused (beeps sounded).
    int Refusals() const { return m_refusals; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void OnEdited(const QString& text);

    Check m_check;
    std::function<void()> m_onLeave;
    QString m_accepted;
    QString m_beforeLastChange;
    int m_refusals = 0;
};

}  // namespace lyr
