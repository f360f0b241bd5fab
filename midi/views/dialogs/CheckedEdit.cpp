#include "midi/views/dialogs/CheckedEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTimer>

namespace lyr {

CheckedEdit::CheckedEdit(Check check, QWidget* parent) : QLineEdit(parent), m_check(std::move(check)) {
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { OnTextChanged(text); });
}

void CheckedEdit::Show(const QString& text) {
    m_quiet = true;
    setText(text);
    m_quiet = false;
    m_accepted = text;
}

void CheckedEdit::Refuse() {
    ++m_refusals;
    m_quiet = true;
    setText(m_accepted);
    m_quiet = false;
    QApplication::beep();
    QTimer::singleShot(0, this, [this] { selectAll(); });
}

void CheckedEdit::OnTextChanged(const QString& text) {
    if (m_quiet) return;
    if (m_check && !m_check(text.toStdString())) {
        Refuse();
        return;
    }
    m_accepted = text;
}

void CheckedEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    QTimer::singleShot(0, this, [this] { selectAll(); });
}

void CheckedEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason && onFocusLost) onFocusLost();
}

}  // namespace lyr
