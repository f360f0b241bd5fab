/*
 * Sets up the score document template and the palette windows, handing each to the caller as the
 * owner.
 */
#include "app/ScoreWindows.h"

#include <string>

#include "app/AppStrings.h"
#include "app/PaletteCommands.h"
#include "app/ScoreMenu.h"
#include "document/EMFDoc.h"
#include "document/EMFFrame.h"
#include "document/palettes/PaletteManager.h"
#include "document/palettes/QtPaletteWindows.h"
#include "document/view/EMFView.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/WinApp.h"

namespace lyr {

std::unique_ptr<CDocTemplate> MakeScoreDocTemplate() {
    // The template gets functions that make the document, frame and view, so building it creates
    // none of them.
    auto score = std::make_unique<CDocTemplate>(
        ids::kVovTemplate, AppStringOrEmpty(ids::kVovTemplate), [] { return new CEMFDoc; }, [] { return new CEMFFrame; },
        &CEMFView::CreateObject);
    score->SetMenu(ScoreMenu(), ScoreAccelerators());
    return score;
}

std::unique_ptr<QtPaletteWindows> CreatePalettes(QWidget& frame) {
    CPaletteManager& manager = PaletteManager();
    auto palettes = std::make_unique<QtPaletteWindows>(manager, &frame);
    ApplyRecycleOption();
    // Loading needs the desktop area from the palette windows, so they are made first, and the
    // placements are loaded before they are applied.
    manager.LoadPlacements(palettes->DesktopArea());
    manager.ApplyPlacements(false);
    return palettes;
}

}  // namespace lyr
