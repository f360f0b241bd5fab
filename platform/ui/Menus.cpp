/*
 * Turns menu definitions into Qt menus and finds their actions again by command id. BuildMenuBar
 * makes one popup per entry through BuildPopupMenu, and AddItems fills it, calling itself for
 * nested popups. Items are the actions that actionFor hands over, so one action can sit in several
 * menus and share its state.
 */
#include "platform/ui/Menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace lyr {
namespace {

QString ToQString(const std::string& text) { return QString::fromStdString(text); }

constexpr const char* kWindowListProperty = "lyrWindowList";

QMenu* NewPopup(const MenuItem& popup, QWidget* pParent) {
    auto* menu = new QMenu(ToQString(popup.text), pParent);
    if (popup.windowList) menu->setProperty(kWindowListProperty, true);
    return menu;
}

// An item for which actionFor gives null is left out without a gap. Nested popups get their own
// aboutToShow connection through the recursion.
void AddItems(QMenu* pMenu, const std::vector<MenuItem>& items, const MenuCallbacks& callbacks) {
    for (const MenuItem& item : items) {
        if (item.IsSeparator()) {
            pMenu->addSeparator();
        } else if (item.IsPopup()) {
            QMenu* sub = NewPopup(item, pMenu);
            pMenu->addMenu(sub);
            AddItems(sub, item.items, callbacks);
        } else if (QAction* action = callbacks.actionFor(item.nID)) {
            // With "Save\tCtrl+S" the text becomes "Save"; without a tab, find gives npos and the
            // whole text stays.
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
    QMenu* menu = NewPopup(popup, pOwner);
    AddItems(menu, popup.items, callbacks);
    return menu;
}

bool IsWindowListMenu(const QMenu* pMenu) { return pMenu != nullptr && pMenu->property(kWindowListProperty).toBool(); }

std::string EscapeMenuText(std::string_view text) {
    std::string escaped;
    // "R&D" becomes "R&&D", which Qt draws as "R&D".
    for (const char c : text) escaped += c == '&' ? std::string("&&") : std::string(1, c);
    return escaped;
}

// The first serial is 1, so a frame's initial shown serial of 0 matches no menu set.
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
