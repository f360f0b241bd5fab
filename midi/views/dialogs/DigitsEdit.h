#pragma once
// A dialog's edit of an unsigned number: while it is enabled every change
// must leave digits only (not empty), otherwise the change is taken back
// with the error beep and the whole text selected; the focus selects the
// whole text, and leaving the field hands its value on.

#include <QLineEdit>
#include <QString>

#include <functional>

namespace lyr {

class DigitsEdit : public QLineEdit {
public:
    explicit DigitsEdit(QWidget* parent = nullptr);

    // The text as a number (0 when it holds none).
    unsigned Value() const;
    void SetValue(unsigned value);
    // Called with the value when the field loses the focus holding digits.
    void OnValueLeft(std::function<void(unsigned)> handler) { m_left = std::move(handler); }
    // How often a change was refused (the beeps sounded).
    int Refusals() const { return m_refusals; }

    static bool IsDigits(const QString& text);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void OnTextEdited(const QString& text);

    QString m_accepted;
    std::function<void(unsigned)> m_left;
    int m_refusals = 0;
};

}  // namespace lyr
