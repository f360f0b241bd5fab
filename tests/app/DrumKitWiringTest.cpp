// The virtual drum kit as the program wires it: the settings loader builds
// the default kit into a "VDK" block never set or stored at another size,
// the kit reads and writes that block, every MIDI document carries a
// CDrumKeyMap, while the current document's kit is on the program's key
// hook hands it every key first, and the definition dialog is the program's.

#include <gtest/gtest.h>

#include <QPushButton>

#include <vector>

#include "app/AppHooks.h"
#include "app/CompositionRoot.h"
#include "app/ProgramKeyboardHook.h"
#include "app/SettingsBlocks.h"
#include "app/SettingsStore.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/views/controls/DrumKeyMap.h"
#include "midi/views/controls/DrumKitSettings.h"
#include "midi/views/dialogs/DrumKitDefinitionDlg.h"
#include "platform/ui/Profile.h"
#include "platform/ui/VirtualKeys.h"
#include "tests/app/AppTestFolders.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

int Entry(const VdkBlock& block, int note) { return block.bytes[note * 2u] | block.bytes[note * 2u + 1] << 8; }

TEST(DrumKitWiringTest, TheSettingsLoaderBuildsTheDefaultKitIntoTheBlockTheKitReads) {
    QtTestApp qt;
    ScopedXdgFolders folders;
    auto hooks = InstallProgramHooks();
    EXPECT_EQ(DrumKitBlock().data(), VdkSettings().bytes.data());
    EXPECT_EQ(DrumKitBlock().size(), VdkSettings().bytes.size());

    // A fresh store: sixteen pads, "c" on the snare.
    LoadSettings();
    EXPECT_EQ(Entry(VdkSettings(), 38), 'C');
    int pads = 0;
    for (int note = 0; note < 128; ++note) pads += Entry(VdkSettings(), note) != 0;
    EXPECT_EQ(pads, 16);

    // A stored value of another size: the defaults again, not its bytes.
    const std::vector<std::uint8_t> shorter(100, 0x41);
    WriteProfileBinary("Settings", "VDK", shorter);
    LoadSettings();
    EXPECT_EQ(Entry(VdkSettings(), 38), 'C');
    EXPECT_EQ(Entry(VdkSettings(), 0), 0);

    // A stored kit of the block's size is the kit.
    CDrumKeyMap kit;
    kit.LoadFromList({60u << 16 | 'Q'});
    kit.SaveToSettings();
    SaveSettings();
    LoadSettings();
    CDrumKeyMap reloaded;
    EXPECT_EQ(reloaded.Size(), 1u);
    EXPECT_EQ(reloaded.NoteOf('Q'), 60);
}

TEST(DrumKitWiringTest, TheCurrentDocumentsKitTakesEveryKeyFirstWhileItIsOn) {
    QtTestApp qt;
    auto hooks = InstallProgramHooks();
    CMidDoc document;
    document.MakeCurrent();
    auto* kit = dynamic_cast<CDrumKeyMap*>(document.DrumKit());
    ASSERT_NE(kit, nullptr);
    KeyMsg space;
    space.message = WM_KEYDOWN;
    space.nChar = VK_SPACE;
    EXPECT_FALSE(MidiDocumentCalls().IsDrumKeyMapActive(document));
    EXPECT_FALSE(CurrentDrumKitTakesKey(space));

    kit->Activate(false);
    EXPECT_TRUE(MidiDocumentCalls().IsDrumKeyMapActive(document));
    EXPECT_TRUE(CurrentDrumKitTakesKey(space));
    EXPECT_TRUE(AppPreTranslateMessage(space));
    EXPECT_FALSE(document.Transport().IsRunning()) << "the space bar does not play while the kit is on";
    KeyMsg typed = space;
    typed.message = WM_CHAR;
    EXPECT_FALSE(CurrentDrumKitTakesKey(typed));

    document.SwitchDrumKitOff();
    EXPECT_FALSE(CurrentDrumKitTakesKey(space));
}

TEST(DrumKitWiringTest, TheDefinitionDialogIsTheProgramsAndItsOkReloadsTheDocumentsKit) {
    QtTestApp qt;
    ScopedXdgFolders folders;
    auto hooks = InstallProgramHooks();
    EXPECT_TRUE(MidiDocumentCalls().HasVirtualDrumKitDialog());
    CDrumKeyMap stored;
    stored.LoadFromList({60u << 16 | 'Q'});
    stored.SaveToSettings();
    CMidDoc document;
    auto* kit = dynamic_cast<CDrumKeyMap*>(document.DrumKit());
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(kit->NoteOf('C'), -1);

    // Default, then OK: the block and the document's kit hold the default pads.
    bool shown = false;
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto* dialog = dynamic_cast<CDrumKitDefinitionDlg*>(&modal);
        shown = dialog != nullptr;
        if (!dialog) return;
        dialog->m_pDefault->click();
        dialog->m_pOk->click();
    });
    document.OnVirtualDrumKitDefinition();
    EXPECT_TRUE(shown);
    EXPECT_EQ(kit->NoteOf('C'), 38);
    EXPECT_EQ(Entry(VdkSettings(), 38), 'C');
}

}  // namespace
}  // namespace lyr::test
