/*
 * Keeps two texts behind the visible one: the last accepted and the one accepted before it. Typing
 * arrives through textEdited, which setText does not emit, so Show and Refuse can replace the text
 * without it being checked again.
 */
#include "midi/views/dialogs/CheckedEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTimer>

namespace lyr {

CCheckedEdit::CCheckedEdit(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { OnEdited(text); });
}

void CCheckedEdit::Show(const QString& text) {
    setText(text);
    m_accepted = text;
    m_beforeLastChange = text;
}

void CCheckedEdit::Offer(const QString& text) {
    if (!m_check || m_check(text.toStdString())) {
        Show(text);
        return;
    }
    Refuse();
}

void CCheckedEdit::OnEdited(const QString& text) {
    if (!m_check || m_check(text.toStdString())) {
        // Typing 1 and then 2 leaves "1" here and "12" accepted, so TakeBackLastChange returns to
        // "1".
        m_beforeLastChange = m_accepted;
        m_accepted = text;
        return;
    }
    Refuse();
}

void CCheckedEdit::Refuse() {
    setText(m_accepted);
    ++m_refusals;
    QApplication::beep();
    selectAll();
}

void CCheckedEdit::TakeBackLastChange() {
    m_accepted = m_beforeLastChange;
    Refuse();
}

void CCheckedEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // After Qt has placed the caret for the click or key that brought the focus.
    QTimer::singleShot(0, this, [this] { selectAll(); });
}

void CCheckedEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A popup, such as the context menu, borrows the focus only briefly and does not count as
    // leaving.
    if (event->reason() != Qt::PopupFocusReason && m_onLeave) m_onLeave();
}

}  // namespace lyr
