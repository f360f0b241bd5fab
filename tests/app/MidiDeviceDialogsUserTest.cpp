// The MIDI device dialogs as the user meets them, in the program
// (offscreen): Options > Instrument Settings > Load of a damaged ".CIF"
// tells so and keeps the names, and Options > Metronome Settings takes a
// new click volume to the timer module.

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>

#include <fstream>
#include <string>

#include "app/MainFrame.h"
#include "midi/document/MetronomeSounds.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiCommandIds.h"
#include "midi/sequencer/InstrumentNames.h"
#include "midi/views/dialogs/DigitsEdit.h"
#include "midi/views/dialogs/InstrumentSettingsDlg.h"
#include "midi/views/dialogs/MetronomeDlg.h"
#include "platform/midi/TimerModule.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Menus.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/MenuStates.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

// Runs the program on a virtual timer with a small song open and takes that one session through
// two menu commands. Each answer to a dialog is registered before its menu action is triggered,
// since the callback has to be waiting when the modal window appears. The results are then read
// outside the dialogs: in the collected messages, the custom instrument names and the timer
// module's metronome settings.
std::string CustomInstrument(int program) {
    std::string text;
    GetInstrumentNameText(program, text, kCustomNameSize, kCustomInstrumentSystem);
    return text;
}

TEST(MidiDeviceDialogsUserTest, ALoadOfADamagedNamesFileTellsAndTheMetronomeReachesTheModule) {
    ScopedXdgFolders folders;
    ShownMessages messages;
    const std::string song = folders.TempFolder() + "/song.mid";
    // One note: pitch 60 starts at tick 0 and ends after a delta of 0x60, that is 96 ticks or one
    // quarter at this division; FF 2F 00 closes the track.
    WriteSongFile(song, Join({Header(0, 1, 96), Track({0x00, 0x90, 60, 0x50, 0x60, 0x80, 60, 0x40, 0x00, 0xFF, 0x2F, 0x00})}));
    const std::string damaged = folders.TempFolder() + "/damaged.CIF";
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before Load opens it.
    std::ofstream(damaged, std::ios::binary) << "\x7F\x45\x4C\x46 garbage";
    VirtualTimerModule timer;

    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        CMidDoc* doc = OpenSongFromFileMenu(frame, song);
        ASSERT_NE(doc, nullptr);
        const std::string before = CustomInstrument(0);
        // An empty name here would let the later comparison pass with nothing kept.
        EXPECT_FALSE(before.empty());

        // 1. Instrument Settings > Load of the damaged file.
        EXPECT_TRUE(MenuState(frame, kInstrumentSettingsCommand).enabled);
        bool sawDialog = false;
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto* dialog = dynamic_cast<CInstrumentSettingsDlg*>(&modal);
            sawDialog = dialog != nullptr;
            if (dialog) {
                // The scripted chooser answers Load with the damaged path and lasts only for this
                // block, so it must exist before the click.
                ScopedFileChooser chooser([&](const FileDialogRequest&) { return FileDialogAnswer{true, {damaged}, 1}; });
                dialog->m_pLoad->click();
            }
            static_cast<CDialog&>(modal).reject();
        });
        FindMenuAction(frame.menuBar(), kInstrumentSettingsCommand)->trigger();
        EXPECT_TRUE(sawDialog);
        // Stops here unless exactly one message came, because the next line indexes it.
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, "Cannot load instrument names from file:\n" + damaged);
        EXPECT_EQ(CustomInstrument(0), before) << "the names are kept";

        // 2. Metronome Settings: a new primary volume goes to the module.
        EXPECT_TRUE(MenuState(frame, kMetronomeSettingsCommand).enabled);
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            if (auto* dialog = dynamic_cast<CMetronomeDlg*>(&modal)) dialog->m_pPrimaryVolume->setText("64");
            static_cast<CDialog&>(modal).accept();
        });
        FindMenuAction(frame.menuBar(), kMetronomeSettingsCommand)->trigger();
        EXPECT_EQ(timer.module.MetronomeSettings().primaryVolume, 64);
    });
    // The metronome sounds are shared by the whole process, so the defaults go back for the tests
    // that follow.
    ProcessMetronomeSounds() = MetronomeSounds{};
}

}  // namespace
}  // namespace lyr::test
