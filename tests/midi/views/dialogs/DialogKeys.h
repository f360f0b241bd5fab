#pragma once
// Typing into a dialog's edit as the user does: the focus into it, its text
// selected and replaced key by key.

#include <QLineEdit>
#include <QTest>

namespace lyr::test {

inline void Retype(QLineEdit* edit, const char* text) {
    edit->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QString::fromLatin1(text));
}

}  // namespace lyr::test
