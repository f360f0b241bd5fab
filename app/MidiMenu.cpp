#include "app/MidiMenu.h"

#include "app/MainFrame.h"
#include "app/program/DocumentCommands.h"
#include "midi/document/MidiCommandIds.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/VirtualKeys.h"

namespace lyr {

MenuBarDef MidiMenu() {
    using I = MenuItem;
    const MenuBarDef application = NoDocumentMenu();
    MenuBarDef menu = {I::Popup("&File", Joined({FileNewOpenItems(),
                                                 {I::Command("&Close", ID_FILE_CLOSE), I::Command("&Save", ID_FILE_SAVE),
                                                  I::Command("Save &As...", ID_FILE_SAVE_AS), I::Separator(),
                                                  I::Command("E&xit", ID_APP_EXIT)}}))};
    for (const MenuItem& popup : application) {
        if (popup.text == "&Realtime") menu.push_back(popup);
    }
    menu.push_back(I::WindowPopup("&Window", {I::Command("&New Window", ID_WINDOW_NEW),
                                              I::Command("&Cascade", ID_WINDOW_CASCADE),
                                              I::Command("&Tile", ID_WINDOW_TILE_HORZ)}));
    for (const MenuItem& popup : application) {
        if (popup.text == "&Help") menu.push_back(popup);
    }
    return menu;
}

AccelTable MidiAccelerators() {
    const auto key = [](BYTE flags, UINT vk, UINT nID) {
        return ACCEL{static_cast<BYTE>(FVIRTKEY | flags), static_cast<WORD>(vk), static_cast<WORD>(nID)};
    };
    AccelTable keys = MainKeys();
    keys.push_back(key(FCONTROL, 'N', ID_FILE_NEW));
    keys.push_back(key(FCONTROL, 'O', ID_FILE_OPEN));
    keys.push_back(key(FCONTROL, 'S', ID_FILE_SAVE));
    keys.push_back(ACCEL{0, static_cast<WORD>(','), static_cast<WORD>(kRewindCommand)});
    return keys;
}

}  // namespace lyr
