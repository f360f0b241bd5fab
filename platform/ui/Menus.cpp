#include "platform/ui/Menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace lyr {
namespace {

QString ToQString(const std::string& text) { return QString::fromStdString(text); }

void AddItems(QMenu* pMenu, const std::vector<MenuItem>& items, const MenuCallbacks& callbacks) {
    for (const MenuItem& item : items) {
        if (item.IsSeparator()) {
            pMenu->addSeparator();
        } else if (item.IsPopup()) {
            QMenu* sub = pMenu->addMenu(ToQString(item.text));
            AddItems(sub, item.items, callbacks);
        } else if (QAction* action = callbacks.actionFor(item.nID)) {
            action->setText(ToQString(item.text.substr(0, item.text.find('\t'))));
            pMenu->addAction(action);
        }
    }
    if (callbacks.onAboutToShow) {
        QObject::connect(pMenu, &QMenu::aboutToShow, pMenu, [pMenu, cb = callbacks.onAboutToShow] { cb(pMenu); });
    }
}

}  // namespace

std::vector<QMenu*> BuildMenuBar(QMenuBar* pBar, const MenuBarDef& popups, QWidget* pOwner,
                                 const MenuCallbacks& callbacks) {
    std::vector<QMenu*> menus;
    for (const MenuItem& popup : popups) {
        QMenu* menu = BuildPopupMenu(popup, pOwner, callbacks);
        pBar->addMenu(menu);
        menus.push_back(menu);
    }
    return menus;
}

QMenu* BuildPopupMenu(const MenuItem& popup, QWidget* pOwner, const MenuCallbacks& callbacks) {
    auto* menu = new QMenu(ToQString(popup.text), pOwner);
    AddItems(menu, popup.items, callbacks);
    return menu;
}

std::uint64_t NewMenuSerial() {
    static std::uint64_t serial = 0;
    return ++serial;
}

UINT CommandIdOf(const QAction* pAction) {
    if (pAction == nullptr || pAction->menu() != nullptr || pAction->isSeparator()) return 0;
    return pAction->data().toUInt();
}

QAction* FindMenuAction(const QWidget* pMenuOrBar, UINT nID) {
    if (pMenuOrBar == nullptr) return nullptr;
    const auto actions = pMenuOrBar->actions();
    for (QAction* action : actions) {
        if (QMenu* sub = action->menu()) {
            if (QAction* found = FindMenuAction(sub, nID)) return found;
        } else if (CommandIdOf(action) == nID && nID != 0) {
            return action;
        }
    }
    return nullptr;
}

}  // namespace lyr
