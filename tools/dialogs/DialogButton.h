#pragma once
// A dialog's push buttons: one with its control id, never the default
// button unless the dialog makes it one; and the OK and Cancel pair.

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>
#include <QString>

#include "platform/ui/DlgItems.h"
#include "platform/ui/WinDefs.h"

namespace lyr {

inline QPushButton* DialogButton(const char* text, UINT id, QWidget* parent) {
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    SetDlgItemID(button, id);
    button->setAutoDefault(false);
    return button;
}

// "OK" (the default button) and "Cancel" in a row (right-aligned) or a
// column (at the top), reaching the dialog's OK and Cancel.
inline QBoxLayout* OkCancelButtons(QDialog* dialog, Qt::Orientation orientation) {
    QPushButton* ok = DialogButton("OK", IDOK, dialog);
    ok->setDefault(true);
    QPushButton* cancel = DialogButton("Cancel", IDCANCEL, dialog);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    const bool row = orientation == Qt::Horizontal;
    auto* buttons = new QBoxLayout(row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (row) buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    if (!row) buttons->addStretch();
    return buttons;
}

}  // namespace lyr
