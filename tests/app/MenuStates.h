#pragma once
// A menu item of the main frame's menu bar as the user finds it: its menu
// about to show (the update handlers run), then its enabled and checked
// state and its text.

#include <QAction>
#include <QMenu>

#include "app/MainFrame.h"
#include "platform/ui/Menus.h"

namespace lyr::test {

struct ItemState {
    bool enabled;
    bool checked;
    QString text;
};

inline ItemState MenuState(CMainFrame& frame, UINT id) {
    QAction* action = FindMenuAction(frame.menuBar(), id);
    if (!action) return {false, false, {}};
    for (QObject* object : action->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(object)) Q_EMIT menu->aboutToShow();
    }
    return {action->isEnabled(), action->isChecked(), action->text()};
}

}  // namespace lyr::test
