/*
 * A checked edit for unsigned numbers that takes only the digits 0 to 9. Empty text fails the
 * check too, so deleting the last digit brings it back.
 */
#include "midi/views/dialogs/DigitsEdit.h"

#include <limits>

namespace lyr {

DigitsEdit::DigitsEdit(QWidget* parent)
    : CCheckedEdit([](const std::string& text) { return IsDigits(QString::fromStdString(text)); }, parent) {}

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

void DigitsEdit::OnValueLeft(std::function<void(unsigned)> handler) {
    SetOnLeave([this, handler = std::move(handler)] {
        // Show does not check its text, so the edit may hold something other than digits here; the
        // handler is then not called.
        if (handler && IsDigits(text())) handler(Value());
    });
}

}  // namespace lyr
