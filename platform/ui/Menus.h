#pragma once
// Menus as data: a frame's menu bar is a list of popups, each a list of
// command items, separators and nested popups. The program's menus are
// written this way; the frames build Qt menus from them, with the frame's
// action of each command as the item.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/WinDefs.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace lyr {

struct MenuItem {
    // '&' marks the mnemonic. Text after a tab is left out: the menu shows
    // the key of the action's shortcut.
    std::string text;
    // The command of an item; 0 for a separator or a popup.
    UINT nID = 0;
    // A popup's items.
    std::vector<MenuItem> items;
    // A popup that lists the frame's document windows after its own items.
    bool windowList = false;

    static MenuItem Command(std::string text, UINT nID) { return MenuItem{std::move(text), nID, {}, false}; }
    static MenuItem Separator() { return MenuItem{}; }
    static MenuItem Popup(std::string text, std::vector<MenuItem> items) {
        return MenuItem{std::move(text), 0, std::move(items), false};
    }
    // The Window menu of an MDI frame: its items, then the open document windows.
    static MenuItem WindowPopup(std::string text, std::vector<MenuItem> items) {
        return MenuItem{std::move(text), 0, std::move(items), true};
    }
    bool IsSeparator() const { return nID == 0 && items.empty() && !windowList; }
    bool IsPopup() const { return nID == 0 && (!items.empty() || windowList); }
};

using MenuBarDef = std::vector<MenuItem>;

// `text` (a title, a path) as menu item text that shows it as it stands:
// each '&' is doubled, so none marks a mnemonic.
std::string EscapeMenuText(std::string_view text);

struct MenuCallbacks {
    // The action of a command (the frame's); the item's text is set on it.
    std::function<QAction*(UINT nID)> actionFor;
    // A menu is about to open (its items are updated here).
    std::function<void(QMenu* pMenu)> onAboutToShow;
};

// Fills `pBar` with `popups`; answers the menus made (children of `pOwner`).
std::vector<QMenu*> BuildMenuBar(QMenuBar* pBar, const MenuBarDef& popups, QWidget* pOwner,
                                 const MenuCallbacks& callbacks);
// Whether a built menu is a Window menu (MenuItem::WindowPopup).
bool IsWindowListMenu(const QMenu* pMenu);

// A popup menu (for context menus), owned by `pOwner`.
QMenu* BuildPopupMenu(const MenuItem& popup, QWidget* pOwner, const MenuCallbacks& callbacks);

// A number no other menu set had: frames rebuild their menu bar only when
// the set in force changes.
std::uint64_t NewMenuSerial();

// The command id an action carries (0 for separators and popups).
UINT CommandIdOf(const QAction* pAction);
// The first action with that command in a menu bar or menu, searching nested popups.
QAction* FindMenuAction(const QWidget* pMenuOrBar, UINT nID);

}  // namespace lyr
