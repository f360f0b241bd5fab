// After start-up the shell's MIDI thru calls reach the program's thru and
// its monitor, the timer module's notifications travel from the module's
// thread through the main frame to the current MIDI document, and a
// notification that arrives while another one runs is run after it.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <fstream>
#include <thread>
#include <vector>

#include "app/AppHooks.h"
#include "app/AppServices.h"
#include "app/Application.h"
#include "app/CompositionRoot.h"
#include "app/MainFrame.h"
#include "app/ProgramNames.h"
#include "app/SettingsStore.h"
#include "app/TimerHooks.h"
#include "app/TimerMessageRelay.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiCommandIds.h"
#include "midi/document/MidiDeviceDialogs.h"
#include "midi/document/MidiRecorder.h"
#include "midi/document/MidiThruDlg.h"
#include "midi/sequencer/InstrumentNames.h"
#include "midi/views/dialogs/MetronomeDlg.h"
#include "midi/views/dialogs/ProgramDeviceDialogs.h"
#include "model/score/ProgramNames.h"
#include "platform/midi/MidiThru.h"
#include "platform/midi/TimerModule.h"
#include "platform/ui/CmdUI.h"
#include "tests/app/AppTestFolders.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

constexpr std::uint32_t kUser = 0x0400;

TEST(MidiHooksWiringTest, TheShellsThruIsTheProgramsThruAndItsMonitor) {
    QtTestApp qt;
    const bool wasOn = IsThruEnabled();
    auto hooks = InstallProgramHooks();
    MidiThru* thru = InstalledMidiThru();
    ASSERT_NE(thru, nullptr);

    AppShellCalls().ThruSwitched(true);
    EXPECT_TRUE(thru->IsThruOn());
    EXPECT_EQ(AppShellCalls().AnyThruInputOpen(), thru->AnyThruInputOpen());

    // The monitor shows the flag, and its check box switches thru off.
    SetThruEnabled(true);
    bool shownChecked = false;
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto* dialog = dynamic_cast<CMidiThruDlg*>(&modal);
        ASSERT_NE(dialog, nullptr);
        shownChecked = dialog->m_pThru->isChecked();
        dialog->m_pThru->setChecked(false);
        dialog->reject();
    });
    AppShellCalls().RunMidiThruDialog();
    EXPECT_TRUE(shownChecked);
    EXPECT_FALSE(IsThruEnabled());
    EXPECT_FALSE(thru->IsThruOn());

    SetThruEnabled(wasOn);
    hooks.reset();
    EXPECT_EQ(InstalledMidiThru(), nullptr);
}

TEST(MidiHooksWiringTest, NotificationsGoToTheCurrentMidiDocument) {
    QtTestApp qt;
    auto hooks = InstallProgramHooks();
    EXPECT_FALSE(TimerNotificationCalls().OnTimerMessage(kUser + 266, 0, 5));  // no document
    {
        CMidDoc document;
        EXPECT_TRUE(TimerNotificationCalls().OnTimerMessage(kUser + 266, 0, 1234));
        EXPECT_EQ(document.m_nCurTime, 1234);
        TimerNotificationCalls().OnTimerMessage(kUser + 272, 0x123, 0);
        TimerNotificationCalls().OnTimerMessage(kUser + 268, 0x45, 50);
        EXPECT_EQ(document.m_Channels[0x123].program, 0x45);
        EXPECT_FALSE(TimerNotificationCalls().OnTimerMessage(kUser + 271 + 2, 0, 0));  // not the module's
    }
    EXPECT_FALSE(TimerNotificationCalls().OnTimerMessage(kUser + 266, 0, 5));
}

// Every MIDI document records through its own recorder: Record is enabled
// with the device table's first input.
TEST(MidiHooksWiringTest, EveryMidiDocumentGetsARecorder) {
    QtTestApp qt;
    auto hooks = InstallProgramHooks();
    CMidDoc document;
    EXPECT_NE(dynamic_cast<CMidiRecorder*>(&document.Transport().Recorder()), nullptr);
    EXPECT_TRUE(document.Transport().CanRecord());
    EXPECT_FALSE(document.RecorderPaused());
}

// The MIDI documents' device commands open the program's dialogs, and
// Metronome Settings is enabled with them.
TEST(MidiHooksWiringTest, TheDeviceCommandsOpenTheProgramsDialogs) {
    QtTestApp qt;
    EXPECT_FALSE(MidiDeviceDialog().Has());
    {
        auto hooks = InstallProgramHooks();
        EXPECT_EQ(&MidiDeviceDialog(), &ProgramMidiDeviceDialogs());
        CMidDoc document;
        CCmdUI ui(kMetronomeSettingsCommand);
        document.OnCmdMsg(kMetronomeSettingsCommand, CmdCode::UpdateUI, &ui);
        EXPECT_TRUE(ui.Enabled().value_or(false));
        QtTestApp::WhenModalShown([](QWidget& modal) {
            EXPECT_NE(dynamic_cast<CMetronomeDlg*>(&modal), nullptr);
            static_cast<CDialog&>(modal).reject();
        });
        EXPECT_FALSE(document.OnMetronomeSettings());
    }
    EXPECT_FALSE(MidiDeviceDialog().Has());
}

// Program and drum names reach the structure dialogs from the sequencer's
// naming systems, the current MIDI document answers the sequencer's name
// hooks from its output slots, and start-up loads the profile's names file.
TEST(MidiHooksWiringTest, NamesComeFromTheNamingSystemsAndTheProfilesFile) {
    QtTestApp qt;
    auto hooks = InstallProgramHooks();
    std::string name;
    EXPECT_EQ(GetProgramDisplayName(name, 40, 0), "Violin");
    EXPECT_EQ(GetDrumDisplayName(name, 35, 7), "Acoustic Bass Drum");
    {
        CMidDoc document;
        EXPECT_EQ(MidiCalls().GetInstrumentSetCount(0), 1);
        EXPECT_EQ(MidiCalls().GetInstrumentSet(0, 0).drumChannels, 0x200);
        EXPECT_EQ(MidiCalls().GetNamingSystem(7).drumFirstKey, 35);
        MidiCalls().GetInstrumentNameText(name, 64, 1, 0);
        EXPECT_EQ(name, "Acou Piano 1");
    }

    ScopedXdgFolders folders;
    const std::string file = folders.TempFolder() + "/names.cif";
    std::ofstream(file) << "[InstrumentNames]\n0=House Piano\n";
    const std::string before = SettingsStrings().instrNamesFile;
    SettingsStrings().instrNamesFile = file;
    LoadCustomNamesAtStartup();
    GetInstrumentNameText(0, name, 64, kCustomInstrumentSystem);
    EXPECT_EQ(name, "House Piano");
    SettingsStrings().instrNamesFile = folders.TempFolder() + "/missing.cif";
    LoadCustomNamesAtStartup();
    GetInstrumentNameText(0, name, 64, kCustomInstrumentSystem);
    EXPECT_EQ(name, "Acoustic Grand Piano");
    SettingsStrings().instrNamesFile = before;
}

// The measures' play range and rebuild reach the current MIDI document,
// which installs itself as the sequencer's document when it becomes current.
TEST(MidiHooksWiringTest, ThePlayRangeAndMeasureRebuildAreTheCurrentDocuments) {
    QtTestApp qt;
    auto hooks = InstallProgramHooks();
    CMidDoc document;
    document.m_nRangeStart = 384;
    document.m_nRangeEnd = 768;
    std::int32_t start = 0;
    std::int32_t end = 0;
    MidiCalls().GetPlayRange(start, end);
    EXPECT_EQ(start, 384);
    EXPECT_EQ(end, 768);
    MidiCalls().SetPlayRange(0, 384);
    EXPECT_EQ(document.m_nRangeStart, 0);
    EXPECT_EQ(document.m_nRangeEnd, 384);

    document.m_Song.CreateSpecialTrack(true, 0);
    document.m_nSongLength = 1000;
    MidiCalls().RebuildMeasures();
    EXPECT_EQ(document.m_MeasureTable.GetCount(), 4);
}

TEST(MidiHooksWiringTest, ThePosterReachesTheDocumentThroughTheMainFrame) {
    ScopedXdgFolders folders;
    char arg0[] = "lyrandelle";
    char* argv[] = {arg0, nullptr};
    std::int32_t position = 0;
    bool posting = false;
    const int result = RunApplication(1, argv, [&](CMainFrame& frame) {
        // Start-up loaded the module: its poster is the program's.
        auto* poster = dynamic_cast<TimerPoster*>(TimerModuleSlot().Installed());
        posting = poster != nullptr;
        if (poster) {
            CMidDoc document;
            std::thread timerThread([poster] { poster->Post(nullptr, kUser + 266, 0, 777); });
            timerThread.join();
            QElapsedTimer waited;
            waited.start();
            while (document.m_nCurTime != 777 && waited.elapsed() < 2000) QCoreApplication::processEvents();
            position = document.m_nCurTime;
        }
        frame.close();
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(posting);
    EXPECT_EQ(position, 777);
}

// Records the notifications it is handed; the first +263 brings a +264 and
// a +262 in while it runs.
class NestingNotifications : public TimerNotificationHooks {
public:
    explicit NestingNotifications(TimerMessageRelay& relay) : m_relay(relay) {}
    bool OnTimerMessage(std::uint32_t message, std::uintptr_t, std::intptr_t lParam) override {
        handled.push_back(static_cast<int>(message - kUser) * 10 + static_cast<int>(lParam));
        if (message == kUser + 263 && lParam == 1) {
            m_relay.Deliver(kUser + 264, 0, 2);
            m_relay.Deliver(kUser + 262, 0, 3);
        }
        return true;
    }
    std::vector<int> handled;

private:
    TimerMessageRelay& m_relay;
};

TEST(TimerMessageRelayTest, ABufferNotificationArrivingWhileOneRunsRunsAfterIt) {
    TimerMessageRelay relay;
    NestingNotifications notifications(relay);
    ScopedHook<TimerNotificationHooks> install(TimerNotificationSlot(), &notifications);
    relay.Deliver(kUser + 263, 0, 1);
    // The position message runs at once; the taken-event one after the first.
    EXPECT_EQ(notifications.handled, (std::vector<int>{2631, 2623, 2642}));
    relay.Deliver(kUser + 265, 0, 4);
    EXPECT_EQ(notifications.handled.back(), 2654);
}

}  // namespace
}  // namespace lyr::test
