#pragma once
// A dialog's push button with its control id, never the default button
// unless the dialog makes it one.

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

}  // namespace lyr
