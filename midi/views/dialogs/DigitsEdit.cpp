#include "midi/views/dialogs/DigitsEdit.h"

#include <QApplication>
#include <QTimer>

#include <limits>

namespace lyr {

DigitsEdit::DigitsEdit(QWidget* parent) : QLineEdit(parent) {
    QObject::connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { OnTextEdited(text); });
    QObject::connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (IsDigits(text)) m_accepted = text;
    });
}

bool DigitsEdit::IsDigits(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

unsigned DigitsEdit::Value() const {
    bool ok = false;
    const unsigned value = text().toUInt(&ok);
    // Too many digits for a number: the largest one.
    if (!ok) return IsDigits(text()) ? std::numeric_limits<unsigned>::max() : 0;
    return value;
}

void DigitsEdit::SetValue(unsigned value) { setText(QString::number(value)); }

void DigitsEdit::OnTextEdited(const QString& text) {
    if (!isEnabled() || IsDigits(text)) return;
    setText(m_accepted);
    ++m_refusals;
    QApplication::beep();
    selectAll();
}

void DigitsEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    QTimer::singleShot(0, this, [this] { selectAll(); });
}

void DigitsEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (m_left && IsDigits(text())) m_left(Value());
}

}  // namespace lyr
