// A new score's Playback menu in the program, on a timer module of a
// virtual clock: the items a user finds and their states, and the space
// bar of the score's MIDI document playing the score with its view following.
// A saved two-page score played from the menu through the synthesizer
// rendering offline: the notes on time and heard, each sounding chord shown
// in the selection colour, the page turned, Pause, Stop, Rewind and Space.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "app/MainFrame.h"
#include "document/EMFDoc.h"
#include "document/EMFFrame.h"
#include "document/EMFSplitter.h"
#include "document/MidiLinkHooks.h"
#include "document/WholeScoreCommands.h"
#include "document/palettes/PaletteBar.h"
#include "document/palettes/PaletteManager.h"
#include "document/view/EMFView.h"
#include "document/view/PlaybackFollow.h"
#include "document/view/ScorePlayback.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiCommandIds.h"
#include "midi/document/MidiTransport.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/MidiTrack.h"
#include "model/score/EditScore.h"
#include "platform/midi/FluidSynthOutput.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApp.h"
#include "store/cursor/ScoreCursor.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/FirstPageStaff.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/app/ScoreUser.h"
#include "tests/document/view/FirstPageCopy.h"

namespace lyr::test {
namespace {

TEST(ScorePlaybackUserTest, ThePlaybackMenuAndTheSpaceBarOfTheScoresMidiDocument) {
    ScopedXdgFolders folders;
    ShownMessages messages;
    VirtualTimerModule timer;
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        SetPlaybackFollowState(0);
        FindMenuAction(frame.menuBar(), ID_FILE_NEW)->trigger();
        QTest::qWait(5);
        const auto scores = AfxGetApp()->GetOpenDocuments(kMaskScore);
        ASSERT_FALSE(scores.empty());
        auto* score = dynamic_cast<CEMFDoc*>(scores.back());
        ASSERT_NE(score, nullptr);
        auto* midi = dynamic_cast<CMidDoc*>(MidiLink().GetDoc(score->GetHeader(), score->GetScore()->GetData()));
        ASSERT_NE(midi, nullptr);

        QMenu* menu = ShownPlaybackMenu(frame);
        ASSERT_NE(menu, nullptr);
        struct Item {
            UINT id;
            const char* text;
            bool enabled;
        };
        using namespace playcmd;
        // Every command of the menu has what it opens.
        const Item idle[] = {{kPlay, "Play", true},           {kStop, "St&op", false},
                             {kRewind, "Re&wind", true},      {kSetPlayRange, "Set Play R&ange...", true},
                             {kConsole, "Co&nsole...", true}, {kMiniConsole, "&Mini Console", true},
                             {kMidiDevices, "Midi De&vices...", true}, {kStepTimeRecord, "Step Time R&ecord", true}};
        for (const Item& item : idle) {
            QAction* action = FindMenuAction(menu, item.id);
            if (action == nullptr) {
                ADD_FAILURE() << "no item " << item.id;
                continue;
            }
            EXPECT_EQ(action->text().toStdString(), item.text) << item.id;
            EXPECT_EQ(action->isEnabled(), item.enabled) << item.text;
        }
        EXPECT_NE(FindMenuAction(menu, cmd::kAutomaticDrumTrack), nullptr);

        // The space bar in the score's MIDI document plays the score, its
        // view following.
        midi->OnCmdMsg(kPlayPauseCommand, CmdCode::Command, nullptr);
        EXPECT_TRUE(midi->Transport().Player().IsPlaying());
        EXPECT_TRUE(midi->FollowsScoreWindow());
        EXPECT_EQ(PlaybackFollowState(), 1);
        ShownPlaybackMenu(frame);
        QAction* play = FindMenuAction(menu, kPlay);
        EXPECT_EQ(play != nullptr ? play->text().toStdString() : "", "Pause");
        QAction* stop = FindMenuAction(menu, kStop);
        EXPECT_TRUE(stop != nullptr && stop->isEnabled());

        // Stop from the menu.
        if (stop != nullptr) stop->trigger();
        EXPECT_FALSE(midi->Transport().Player().IsPlaying());
        ShownPlaybackMenu(frame);
        EXPECT_FALSE(FindMenuAction(menu, kStop)->isEnabled());
        EXPECT_EQ(FindMenuAction(menu, kPlay)->text().toStdString(), "Play");
        SetPlaybackFollowState(0);
        AfxGetApp()->CloseAllDocuments(false);
    });
    EXPECT_TRUE(messages.shown.empty());
}

// The synthesizer rendering offline and a recording, in one output slot.
class RenderingAndRecording : public MidiOutput {
public:
    std::string Name() const override { return synth->Name(); }
    void Send(std::uint32_t word, std::int64_t timeUs) override {
        synth->Send(word, timeUs);
        recording->Send(word, timeUs);
    }
    std::shared_ptr<FluidSynthOutput> synth = std::make_shared<FluidSynthOutput>(FluidSynthOutput::Mode::Offline);
    std::shared_ptr<RecordingOutput> recording = std::make_shared<RecordingOutput>();
};

float Peak(const std::vector<float>& samples, std::int64_t fromUs, std::int64_t toUs) {
    const auto frame = [](std::int64_t us) { return static_cast<std::size_t>(std::max<std::int64_t>(us, 0) * FluidSynthOutput::kSampleRate / 1000000); };
    const std::size_t end = std::min(frame(toUs) * 2, samples.size());
    float peak = 0;
    for (std::size_t i = std::min(frame(fromUs) * 2, end); i < end; ++i) peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

bool IsNoteOn(std::uint32_t word) { return IsNoteOnWord(word); }
bool IsNoteOff(std::uint32_t word) { return (word & 0xF0) == 0x80 || ((word & 0xF0) == 0x90 && (word >> 16 & 0x7F) == 0); }

// Each chord is heard at its time and shown marked on both staffs (their
// notes are taken in the same instant), the page turning with the music.
// Then Rewind, Space, Pause, Play and Stop as a user uses them.
TEST(ScorePlaybackUserTest, ATwoPageScorePlaysOnTimeHeardMarkedAndTurningItsPage) {
    ScopedXdgFolders folders;
    const std::string path = folders.Root() + "/Two pages.vov";
    ShownMessages messages;
    VirtualTimerModule timer;
    auto output = std::make_shared<RenderingAndRecording>();
    ASSERT_TRUE(output->synth->IsOpen()) << output->synth->Error();
    timer.module.SetOutputs({output});
    const std::uint32_t toolState = PaletteManager().State();
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        SetPlaybackFollowState(0);
        ScoreUser user{{frame}};
        MakeTwoPageScore(user, path);
        if (::testing::Test::HasFatalFailure()) return;
        AfxGetApp()->CloseAllDocuments(false);
        {
            ScopedFileChooser chooser([&](const FileDialogRequest&) { return FileDialogAnswer{true, {path}, 1}; });
            frame.CommandAction(ID_FILE_OPEN)->trigger();
        }
        QTest::qWait(20);
        ASSERT_TRUE(user.TakeActiveView());
        auto* midi = dynamic_cast<CMidDoc*>(MidiLink().GetDoc(user.Doc().GetHeader(), user.Score().GetData()));
        ASSERT_NE(midi, nullptr);

        // The chords the score plays, by tick: two notes each, three a page.
        std::map<std::int32_t, int> chords;
        for (const CMidiTrack* track : midi->m_Song.m_tracks) {
            if (track == nullptr) continue;
            MidiNode at = track->m_objects.Head();
            while (const CMidiEvent* event = track->StepEvent(at, true)) {
                if (event->IsNoteOn()) ++chords[event->GetAbsTime()];
            }
        }
        std::vector<std::int32_t> ticks;
        for (const auto& [tick, notes] : chords) {
            EXPECT_EQ(notes, 2) << tick;
            ticks.push_back(tick);
        }
        ASSERT_EQ(ticks.size(), 6u);
        std::uint32_t tempo = 0;
        midi->m_Song.GetTempoAt(tempo, 0);
        ASSERT_GT(tempo, 0u);
        std::int64_t start = timer.clock.Now();
        const auto timeOf = [&](std::int32_t tick) { return start + std::int64_t{tick} * tempo / 96; };
        const auto noteOns = [&] {
            std::vector<std::int64_t> times;
            for (const RecordingOutput::Sent& sent : output->recording->Messages()) {
                if (IsNoteOn(sent.word)) times.push_back(sent.timeUs);
            }
            return times;
        };
        // The clock runs; what the module posts reaches the program as the
        // main frame hands it on.
        const auto run = [&](std::int64_t until) { RunVirtualClock(timer, until); };
        const auto shot = [&] { return user.view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); };

        // Playback > Play to the end.
        ASSERT_TRUE(user.Choose(playcmd::kPlay));
        EXPECT_TRUE(midi->Transport().Player().IsPlaying());
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            SCOPED_TRACE("chord " + std::to_string(i));
            run(timeOf(ticks[i]) + 30'000);
            const int page = static_cast<int>(i / 3);
            const int beat = static_cast<int>(i % 3) + 1;
            EXPECT_EQ(user.ShownPage(), page);
            const QImage seen = shot();
            for (int staff = 0; staff < 2; ++staff) {
                EXPECT_GT(user.MarkedAt(seen, page, staff, beat), 10) << "staff " << staff << " marked";
                if (beat > 1) {
                    EXPECT_EQ(user.MarkedAt(seen, page, staff, beat - 1), 0) << "the chord before released";
                }
            }
        }
        run(timeOf(ticks.back()) + 2'000'000);
        EXPECT_FALSE(midi->Transport().Player().IsPlaying()) << "stopped at the end";
        std::vector<std::int64_t> expected;
        for (const std::int32_t tick : ticks) expected.insert(expected.end(), 2, timeOf(tick));
        EXPECT_EQ(noteOns(), expected) << "every note at its time";
        output->synth->RenderUntil(timer.clock.Now());
        const std::vector<float>& samples = output->synth->Samples();
        EXPECT_LT(Peak(samples, 0, timeOf(ticks.front())), 1e-4f) << "silent before the first note";
        for (const std::int32_t tick : ticks) {
            EXPECT_GT(Peak(samples, timeOf(tick), timeOf(tick) + 50'000), 0.01f) << "heard at tick " << tick;
        }
        // After the rest that opens page 2 the chord is a new onset.
        EXPECT_LT(Peak(samples, timeOf(ticks[3]) - 100'000, timeOf(ticks[3])),
                  Peak(samples, timeOf(ticks[3]), timeOf(ticks[3]) + 50'000));

        // Rewind shows page 1 again.
        ASSERT_TRUE(user.Choose(playcmd::kRewind));
        EXPECT_EQ(user.ShownPage(), 0);

        output->recording->Clear();
        start = timer.clock.Now();
        // Space plays as Play does: a key of the main window's, the score
        // view having the keys.
        frame.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
        user.view->setFocus();
        QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : user.view, Qt::Key_Space);
        QCoreApplication::processEvents();
        EXPECT_TRUE(midi->Transport().Player().IsPlaying());
        run(timeOf(ticks[0]) + 30'000);
        EXPECT_EQ(noteOns(), (std::vector<std::int64_t>{timeOf(ticks[0]), timeOf(ticks[0])}));
        EXPECT_GT(user.MarkedAt(shot(), 0, 0, 1), 10);

        // Pause holds the position; Play goes on from it.
        run(timeOf(ticks[0]) + 200'000);
        QAction* pause = user.PlaybackItem(playcmd::kPlay);
        ASSERT_NE(pause, nullptr);
        EXPECT_EQ(pause->text().toStdString(), "Pause");
        ASSERT_TRUE(user.Choose(playcmd::kPlay));
        EXPECT_TRUE(midi->Transport().Player().IsPaused());
        const std::int32_t held = timer.module.CurrentTick();
        const std::int64_t pausedAt = timer.clock.Now();
        run(pausedAt + 1'000'000);
        EXPECT_EQ(noteOns().size(), 2u) << "nothing plays while paused";
        EXPECT_EQ(timer.module.CurrentTick(), held);
        EXPECT_EQ(user.PlaybackItem(playcmd::kPlay)->text().toStdString(), "Play");
        ASSERT_TRUE(user.Choose(playcmd::kPlay));
        EXPECT_TRUE(midi->Transport().Player().IsPlaying());
        EXPECT_FALSE(midi->Transport().Player().IsPaused());
        start += timer.clock.Now() - pausedAt;  // the music is that much later
        run(timeOf(ticks[1]) + 30'000);
        const std::vector<std::int64_t> resumed = noteOns();
        ASSERT_EQ(resumed.size(), 4u);
        EXPECT_NEAR(static_cast<double>(resumed[2]), static_cast<double>(timeOf(ticks[1])), 20'000) << "goes on from where it paused";
        EXPECT_GT(user.MarkedAt(shot(), 0, 1, 2), 10);

        // Stop leaves no note sounding.
        ASSERT_TRUE(user.Choose(playcmd::kStop));
        EXPECT_FALSE(midi->Transport().Player().IsPlaying());
        const std::int64_t stoppedAt = timer.clock.Now();
        run(stoppedAt + 1'500'000);
        std::map<std::uint32_t, int> sounding;
        for (const RecordingOutput::Sent& sent : output->recording->Messages()) {
            if (IsNoteOn(sent.word)) ++sounding[sent.word & 0xFF0F];
            if (IsNoteOff(sent.word)) --sounding[sent.word & 0xFF0F];
        }
        for (const auto& [key, count] : sounding) EXPECT_LE(count, 0) << std::hex << "key and channel " << key;
        EXPECT_EQ(noteOns().size(), 4u);
        output->synth->RenderUntil(timer.clock.Now());
        EXPECT_LT(Peak(output->synth->Samples(), stoppedAt + 1'000'000, stoppedAt + 1'500'000), 1e-3f) << "silent after Stop";

        CloseScoresUnsaved();
    });
    RestoreToolsAndReport(toolState, messages.shown);
}

}  // namespace
}  // namespace lyr::test
