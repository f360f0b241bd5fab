/*
 * Builds the palette menu and binds its commands to the palette manager. Recycle is kept as a bit
 * in the score views' settings and copied into the manager by ApplyRecycleOption, while the
 * startup option is a bit of the manager's own tool state. Check marks are read afresh from these
 * places at each update.
 */
#include "app/PaletteCommands.h"

#include "document/palettes/PaletteManager.h"
#include "document/palettes/ToolNames.h"
#include "model/score/ViewSettings.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/CmdUI.h"

namespace lyr {
namespace {

constexpr UINT kFirstPalette = static_cast<UINT>(tool::kFirstPaletteId);
// Inclusive, as the command ranges below need it; it covers the last palette too, although the
// menu does not list that one.
constexpr UINT kLastPalette = kFirstPalette + tool::kPaletteCount - 1;
// The last palette holds no tool the user can choose: the menu leaves it out.
constexpr int kListedPalettes = tool::kPaletteCount - 1;

bool RecycleOn() { return (ViewSettings().Word(vovviewblock::kFlags) & vovviewblock::kReplacePalettes) != 0; }

}  // namespace

std::vector<MenuItem> PaletteMenuItems(MenuItem reset) {
    std::vector<MenuItem> items;
    for (int palette = 0; palette < kListedPalettes; ++palette)
        items.push_back(MenuItem::Command(EscapeMenuText(tool::PaletteTitle(palette)), kFirstPalette + static_cast<UINT>(palette)));
    items.push_back(MenuItem::Separator());
    items.push_back(MenuItem::Command("Show &All", ID_VIEW_PALETTES_SHOW_ALL));
    items.push_back(MenuItem::Command("&Hide All", ID_VIEW_PALETTES_HIDE_ALL));
    items.push_back(MenuItem::Command("Re&cycle", ID_VIEW_PALETTES_RECYCLE));
    items.push_back(MenuItem::Separator());
    items.push_back(std::move(reset));
    return items;
}

void ApplyRecycleOption() { PaletteManager().m_bReplacePalettes = RecycleOn(); }

void MapPaletteCommands(CCmdTarget& frame) {
    // TogglePalette takes the command id itself, whereas IsPaletteVisible below takes a palette
    // number counted from 0.
    frame.MapCommandRange(kFirstPalette, kLastPalette, [](UINT id) { PaletteManager().TogglePalette(static_cast<int>(id)); });
    frame.MapUpdateRange(kFirstPalette, kLastPalette, [](CCmdUI& ui) {
        ui.SetCheck(PaletteManager().IsPaletteVisible(static_cast<int>(ui.m_nID - kFirstPalette)) ? 1 : 0);
    });
    // Shown or hidden all at once, nothing is replaced next.
    for (const bool show : {true, false}) {
        frame.MapCommand(show ? ID_VIEW_PALETTES_SHOW_ALL : ID_VIEW_PALETTES_HIDE_ALL, [show] {
            CPaletteManager& palettes = PaletteManager();
            palettes.m_lastPaletteId = 0;
            palettes.ShowAllPalettes(show);
        });
    }
    frame.MapCommand(ID_VIEW_PALETTES_RECYCLE, [] {
        ViewSettingsBlock& view = ViewSettings();
        // The exclusive or flips this one bit and keeps the other view flags. The word must be
        // stored before ApplyRecycleOption, which reads it back.
        view.SetWord(vovviewblock::kFlags, static_cast<std::uint16_t>(view.Word(vovviewblock::kFlags) ^ vovviewblock::kReplacePalettes));
        ApplyRecycleOption();
        PaletteManager().m_lastPaletteId = 0;
    });
    frame.MapUpdate(ID_VIEW_PALETTES_RECYCLE, [](CCmdUI& ui) { ui.SetCheck(RecycleOn() ? 1 : 0); });
    frame.MapCommand(ID_VIEW_PALETTES_AT_STARTUP, [] {
        CPaletteManager& palettes = PaletteManager();
        // The mask limits the change to the startup bit, and the value is that bit inverted: set
        // gives 0, clear gives the bit.
        palettes.SetToolBits(editmode::kOpenAtStartup, (palettes.State() & editmode::kOpenAtStartup) ^ editmode::kOpenAtStartup);
    });
    frame.MapUpdate(ID_VIEW_PALETTES_AT_STARTUP,
                    [](CCmdUI& ui) { ui.SetCheck((PaletteManager().State() & editmode::kOpenAtStartup) != 0 ? 1 : 0); });
}

}  // namespace lyr
