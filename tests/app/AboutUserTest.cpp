// The About box, About Help and the step-time keyboard as the user meets
// them in the program (offscreen): Help > About, the box at the first start,
// help on help, and a step recording whose keypad window enters a note.

#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/HelpAndManual.h"
#include "app/SettingsBlocks.h"
#include "app/SettingsStore.h"
#include "app/widgets/AboutDlg.h"
#include "app/widgets/AboutHelpDlg.h"
#include "app/widgets/StepKeyboardWnd.h"
#include "app/widgets/WaveSound.h"
#include "midi/document/MidiTransport.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiRecording.h"
#include "midi/views/dialogs/NewViewDlg.h"
#include "midi/views/roll/RollCommandIds.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Profile.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/StoredStartCount.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/app/FakeWaveSound.h"
#include "tests/app/QuietFirstStart.h"
#include "tests/midi/document/VirtualTimerModule.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

// The modal handler is set before the menu action is triggered, because a modal box holds the
// triggering call until it closes. Everything the test wants to know is therefore copied out while
// the box is up and compared after the program run has ended.
TEST(AboutUserTest, HelpAboutShowsTheLogoAndVersionAndOkClosesIt) {
    ScopedXdgFolders folders;
    // With 5 stored, this start brings up no box of its own, as the table in the next test shows,
    // so the box seen here is the one asked for from the menu.
    StoreStartCount(5);
    FakeWaveSound sound;
    ScopedWaveSound installed(&sound);
    bool shown = false;
    bool logo = false;
    // Starts as true so that the final EXPECT_FALSE can pass only if the handler ran and found the
    // close timer idle.
    bool closesByItself = true;
    std::string caption;
    RunProgram([&](CWinApp&, CMainFrame& frame) {
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto* box = dynamic_cast<CAboutDlg*>(&modal);
            shown = box != nullptr;
            // Another modal is closed at once, since leaving it open would keep the run waiting.
            // The comma with void() turns the bool from close() into a void result, which the
            // lambda's bare return needs.
            if (box == nullptr) return modal.close(), void();
            logo = box->Logo()->pixmap().width() == 256;
            caption = box->windowTitle().toStdString();
            closesByItself = box->CloseTimer().isActive();
            box->findChild<QPushButton*>()->click();
        });
        frame.CommandAction(ID_APP_ABOUT)->trigger();
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(logo);
    EXPECT_EQ(caption, "About Lyrandelle " + ProgramVersionText());
    EXPECT_FALSE(closesByItself);
    EXPECT_EQ(sound.plays, 1);
}

TEST(AboutUserTest, TheFirstAndTheThousandthStartShowTheBoxClosingByItself) {
    struct Case {
        // The count stored before this start. The start itself makes it one more: 0 leads to the
        // first start, 999 to the thousandth, and 5 to an ordinary sixth one.
        std::uint16_t previous;
        int boxes;
    };
    for (const Case& c : {Case{0, 1}, Case{5, 0}, Case{999, 1}}) {
        // Folders are made anew for each case, so a count written by one run cannot reach the
        // next.
        ScopedXdgFolders folders;
        StoreStartCount(c.previous);
        FakeWaveSound sound;
        ScopedWaveSound installed(&sound);
        KeepStartupAboutBox keep;
        ShownMessages messages;  // the thousandth start's congratulation
        int boxes = 0;
        bool closesByItself = false;
        // The second callback installs the message sink and the modal handler, which must be in
        // place before the start shows its box. The first waits for the outcome: up to 5000 ms
        // where a box is due, and the full 200 ms where none is, to give an unwanted box time to
        // appear.
        RunProgram(
            // The start queued this before the box: it runs while the box is up.
            [&](CWinApp&, CMainFrame&) { (void)QTest::qWaitFor([&] { return boxes > 0; }, c.boxes > 0 ? 5000 : 200); },
            [&] {
                SetMessageSink(&messages);
                QtTestApp::WhenModalShown([&](QWidget& modal) {
                    auto* box = dynamic_cast<CAboutDlg*>(&modal);
                    if (box == nullptr) return modal.close(), void();
                    // Counting the box here also ends the wait in the first callback, whose
                    // condition is boxes > 0.
                    ++boxes;
                    closesByItself = box->CloseTimer().isActive();
                    box->reject();
                });
            });
        EXPECT_EQ(boxes, c.boxes) << c.previous;
        // For the count 5 the handler has no About box to look at, so the flag keeps its initial
        // false and matches c.boxes == 1 being false.
        EXPECT_EQ(closesByItself, c.boxes == 1) << c.previous;
    }
}

TEST(AboutUserTest, HelpOnHelpShowsAboutHelpWithItsThreeLinks) {
    ScopedXdgFolders folders;
    StoreStartCount(5);
    // The targets are copied as strings, because the dialog and its link widgets belong to the
    // modal call and are not to be used after it.
    std::vector<std::string> links;
    RunProgram([&](CWinApp&, CMainFrame&) {
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto* dialog = dynamic_cast<CAboutHelpDlg*>(&modal);
            if (dialog == nullptr) return modal.close(), void();
            for (CHyperlinkStatic* link : {dialog->OnlineHelpLink(), dialog->ManualLink(), dialog->HomeLink()})
                links.push_back(link->Target());
            dialog->accept();
        });
        AppWinHelp(0, HELP_HELPONHELP);
    });
    ASSERT_EQ(links.size(), 3u);
    for (const std::string& link : links) EXPECT_EQ(link.rfind("https://", 0), 0u) << link;
}

// The chime cannot sound while a MIDI document plays: the box pauses it,
// frees the outputs, and when it closes gives them back and plays on.
TEST(AboutUserTest, AChimeThatFailsPausesThePlayingSongUntilTheBoxCloses) {
    ScopedXdgFolders folders;
    StoreStartCount(5);
    FakeWaveSound sound;
    // One failure is enough to send the box down the pausing path: the first play fails, the song
    // is paused, and the second play succeeds, which gives the 2 plays expected below.
    sound.failures = 1;
    ScopedWaveSound installed(&sound);
    ShownMessages messages;
    const std::string song = folders.TempFolder() + "/four.mid";
    WriteScaleSong(song);
    VirtualTimerModule timer;
    bool pausedWhileOpen = false;
    bool playsAfter = false;
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        CMidDoc* doc = OpenSongFromFileMenu(frame, song);
        // A failed ASSERT inside the lambda returns from the lambda only. The expectations after
        // the run are still evaluated and then report the initial false values.
        ASSERT_NE(doc, nullptr);
        doc->Transport().TogglePlay();
        ASSERT_TRUE(doc->Transport().Player().IsPlaying());
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            pausedWhileOpen = doc->Transport().Player().IsPaused();
            modal.close();
        });
        frame.CommandAction(ID_APP_ABOUT)->trigger();
        // Read as soon as the trigger returns, which is after the box has closed, and before the
        // stop below ends the playing.
        playsAfter = doc->Transport().IsRunningUnpaused();
        doc->Transport().StopRecorderAndPlayer();
    });
    EXPECT_EQ(sound.plays, 2) << "tried once more after pausing";
    EXPECT_TRUE(pausedWhileOpen);
    EXPECT_TRUE(playsAfter);
}

TEST(AboutUserTest, TheStepKeyboardShowsDuringStepRecordingAndItsKeysReachThePianoRoll) {
    ScopedXdgFolders folders;
    StoreStartCount(5);
    ShownMessages messages;
    const std::string song = folders.TempFolder() + "/four.mid";
    WriteScaleSong(song);
    VirtualTimerModule timer;
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        // The flag is OR-ed in so that the other application flags keep their values, and it is
        // set before recording starts because the keypad window is looked for right after that.
        SetApplicationFlags(ApplicationFlags() | appblock::kShowStepKeyboard);
        CMidDoc* doc = nullptr;
        CMidView* view = OpenSongInPianoRoll(frame, song, doc);
        ASSERT_NE(view, nullptr);
        // The step-time command asks for its track in a modal dialog, so the answer has to be
        // prepared before the command is sent. Row 0 is selected and accepted.
        QtTestApp::WhenModalShown([](QWidget& modal) {
            auto* dialog = dynamic_cast<CNewViewDlg*>(&modal);
            if (!dialog) return modal.close(), void();
            dialog->m_trackList->setCurrentRow(0);
            dialog->accept();
        });
        view->OnCommand(kStepTimeRecordCommand);
        doc->Transport().TogglePlay();
        MidiRecording& recorder = doc->Transport().Recorder();
        ASSERT_TRUE(recorder.IsStepMode());
        ASSERT_TRUE(recorder.IsRecording());
        auto* keyboard = frame.findChild<CStepKeyboardWnd*>();
        ASSERT_NE(keyboard, nullptr);
        EXPECT_TRUE(keyboard->isVisible());

        // The keypad's "3" chooses eighths; the next played note is one.
        CHotRegionPicture& picture = keyboard->Picture();
        // The region is picked by index, and the check of its command number makes a reordered
        // region table fail here rather than click another key.
        const HotRegion& three = picture.Regions()[11];
        ASSERT_EQ(three.command, 319);
        QTest::mouseClick(&picture, Qt::LeftButton, {}, QPoint((three.left + three.right) / 2, (three.top + three.bottom) / 2));
        // Taken after the key choice and before the note, so that the step is measured as a
        // difference and does not depend on where the take began.
        const std::int32_t at = recorder.StepPosition();
        // Past the count-in: input before the take's start is not taken.
        timer.module.RunUntil(timer.clock, timer.clock.Now() + 5'000'000);
        timer.poster.Deliver();
        // A short MIDI message packed into one integer: status in the low byte, then the two data
        // bytes. Note-on 0x90, pitch 72 (0x48) and velocity 90 (0x5A) give 0x5A4890. The next line
        // sends the matching note-off.
        timer.module.ReceiveInput(0x90u | 72u << 8 | 90u << 16);
        timer.module.ReceiveInput(0x80u | 72u << 8 | 64u << 16);
        timer.module.RunUntil(timer.clock, timer.clock.Now() + 20000);
        timer.poster.Deliver();
        // A quarter has 96 ticks, so an eighth is 96 / 2 = 48.
        EXPECT_EQ(recorder.StepPosition(), at + 48) << "an eighth at 96 ticks a quarter";
        doc->Transport().StopRecorderAndPlayer();
        CMidiTrack& track = *doc->m_Song.GetTrack(1);
        bool found = false;
        MidiNode pos = track.m_objects.Head();
        // The walk ends at the first null event. Each note-on of pitch 72 overwrites the result,
        // so the last one met decides whether its duration of 48 was found.
        while (CMidiEvent* event = track.StepEvent(pos, true))
            if (auto* note = event->AsNoteEvent(); note && !event->IsNoteOff() && note->GetPitch() == 72)
                found = note->GetDuration() == 48;
        EXPECT_TRUE(found) << "the note went into the take as an eighth";
    });
}

}  // namespace
}  // namespace lyr::test
