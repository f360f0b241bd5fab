#include "app/ScoreWindows.h"

#include <string>

#include "app/AppStrings.h"
#include "app/MainFrame.h"
#include "document/EMFDoc.h"
#include "document/EMFFrame.h"
#include "document/palettes/PaletteManager.h"
#include "document/palettes/QtPaletteWindows.h"
#include "document/view/EMFView.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WinApp.h"

namespace lyr {

MenuBarDef ScoreMenu() {
    using I = MenuItem;
    // The application's menus, with the File menu of a document window.
    MenuBarDef menu = NoDocumentMenu();
    menu.front() = I::Popup("&File", {I::Command("&New", ID_FILE_NEW), I::Command("&Open...", ID_FILE_OPEN),
                                      I::Command("&Close", ID_FILE_CLOSE), I::Command("&Save", ID_FILE_SAVE),
                                      I::Command("Save &As...", ID_FILE_SAVE_AS), I::Separator(),
                                      I::Command("E&xit", ID_APP_EXIT)});
    return menu;
}

AccelTable ScoreAccelerators() {
    const auto key = [](BYTE flags, UINT vk, UINT nID) {
        return ACCEL{static_cast<BYTE>(FVIRTKEY | flags), static_cast<WORD>(vk), static_cast<WORD>(nID)};
    };
    AccelTable keys = MainKeys();
    for (const ACCEL& file : {key(FCONTROL, 'N', ID_FILE_NEW), key(FCONTROL, 'O', ID_FILE_OPEN), key(FCONTROL, 'S', ID_FILE_SAVE)})
        keys.push_back(file);
    return keys;
}

std::unique_ptr<CDocTemplate> MakeScoreDocTemplate() {
    auto score = std::make_unique<CDocTemplate>(
        ids::kVovTemplate, AppStringOrEmpty(ids::kVovTemplate), [] { return new CEMFDoc; }, [] { return new CEMFFrame; },
        &CEMFView::CreateObject);
    score->SetMenu(ScoreMenu(), ScoreAccelerators());
    return score;
}

void MapFileCommands(CWinApp& app) {
    app.MapCommand(ID_FILE_NEW, [&app] {
        if (CDocTemplate* score = app.GetDocTemplate(1)) score->OpenDocumentFile({});
    });
    app.MapCommand(ID_FILE_OPEN, [&app] {
        std::string path;
        if (!app.DoPromptFileName(path, "Open", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, true, app.GetDocTemplate(1))) return;
        app.OpenDocumentFile(path);
    });
}

std::unique_ptr<QtPaletteWindows> CreatePalettes(QWidget& frame) {
    CPaletteManager& manager = PaletteManager();
    auto palettes = std::make_unique<QtPaletteWindows>(manager, &frame);
    manager.LoadPlacements(palettes->DesktopArea());
    manager.ApplyPlacements(false);
    return palettes;
}

}  // namespace lyr
