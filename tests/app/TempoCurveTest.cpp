// The score's tempo curve in the program: every score object carries it,
// the store's renumbering and the tempo commands reach it, and a saved
// score's curve, pulled towards its middle from the Score menu, sets the
// pace its notes play at.

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/CompositionRoot.h"
#include "app/MainFrame.h"
#include "app/ScoreNoteWrites.h"
#include "app/program/ScoreRefresh.h"
#include "document/ControllerCommands.h"
#include "document/EMFDoc.h"
#include "document/MidiLinkHooks.h"
#include "document/ScoreCommandIds.h"
#include "document/palettes/PaletteManager.h"
#include "document/view/EMFView.h"
#include "document/view/PlaybackFollow.h"
#include "document/view/ScorePlayback.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiTransport.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/views/controllers/TempoBuffer.h"
#include "model/score/EditScore.h"
#include "model/score/TempoBufferEntries.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/WinApp.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/records/ToolIds.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/FirstPageStaff.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/app/ScoreWindowUser.h"
#include "tests/store/edits/SystemFixture.h"

namespace lyr::test {
namespace {

// Checks the tempo curve at two levels. The fixture test works straight on a stored score: it adds
// points, runs a pass over the store, then attaches the buffer again before reading the result.
// The program test takes a curve through saving, opening and normalizing, then compares the song's
// tempos and the times of the sent notes with it. Both read the curve as plain lists in point
// order, so one comparison covers the number, order and content of the points.
std::vector<int> Values(const TempoBuffer& buffer) {
    std::vector<int> values;
    for (const GrCtTempoPoint& point : buffer.Points()) values.push_back(point.nValue);
    return values;
}
std::vector<int> Measures(const TempoBuffer& buffer) {
    std::vector<int> measures;
    for (const GrCtTempoPoint& point : buffer.Points()) measures.push_back(point.nMeasure);
    return measures;
}

class TempoCurveWiringTest : public SystemFixture {
protected:
    void SetUp() override {
        SystemFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // tested here before building on a half-made fixture.
        if (HasFatalFailure()) return;
        Build({1});
    }
};

TEST_F(TempoCurveWiringTest, ScoreObjectsCarryTheCurveTheStoreAndTheTempoPassesReach) {
    // The returned object is held to the end of the test, because the checks below go through the
    // installed hooks.
    auto hooks = InstallProgramHooks();
    EXPECT_EQ(ScoreNoteWriterSlot().Get(), &ProgramScoreNotes()) << "velocities go back through the program's writer";
    CEMFEditScore score(header, data);
    auto* buffer = dynamic_cast<TempoBuffer*>(score.TempoBuffer());
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(IsTempoBufferActive(data), 1);
    for (const auto& [measure, value] : {std::pair{2, 40}, {3, 60}, {4, 100}}) buffer->AddPoint(measure, 0, value);
    buffer->Rebuild();

    // Normalize Tempo's pass reads the stored points and stores the result.
    EXPECT_EQ(score.SmoothTempo(0.4), 1);
    score.AttachTempoBuffer();
    // The expected values fit a pull of 0.4 towards 70, halfway between 40 and 100: 40 + 0.4 * 30
    // = 52 and 60 + 0.4 * 10 = 64. The top value is expected at 89, one above the plain product of
    // 88.
    EXPECT_EQ(Values(*buffer), (std::vector<int>{52, 64, 89}));

    // The store's measure numbering moves them through score playback's hooks.
    const std::vector<MeasureRenumber> changes = {{7, 2, 5}, {8, 3, 6}};
    ScoreMidiCalls().RekeyControllerMeasures(data, changes);
    score.AttachTempoBuffer();
    // Measure 2 becomes 5 and 3 becomes 6, while 4 has no entry and stays. The point from measure
    // 4 therefore now comes first in the list.
    EXPECT_EQ(Measures(*buffer), (std::vector<int>{4, 5, 6}));

    // Reset Tempo's pass leaves nothing stored.
    score.FreeControllerData();
    score.AttachTempoBuffer();
    EXPECT_FALSE(buffer->HasPoints());
    EXPECT_EQ(fld::U16(data.Bytes(), layout::data::kCtrlSize), 0);
}

// Four quarter notes on the first staff of a new score, whose curve (as if
// drawn) starts at 60 and goes up to 140 on the third beat; saved, closed
// and opened again; Normalize Tempo 40 % from the Score menu; Play. The
// notes come at the pace of the pulled curve: 76 then 125 beats a minute.
TEST(TempoCurveUserTest, ASavedCurvePulledTowardsItsMiddleSetsThePaceOfPlayback) {
    ScopedXdgFolders folders;
    const std::string path = folders.Root() + "/Curve.vov";
    ShownMessages messages;
    VirtualTimerModule timer;
    auto output = std::make_shared<RecordingOutput>();
    timer.module.SetOutputs({output});
    // Read before the program runs, because choosing the quarter note below changes the palette;
    // the last line of the test puts this state back.
    const std::uint32_t toolState = PaletteManager().State();
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        SetPlaybackFollowState(0);
        ScoreWindowUser user{frame};
        FindMenuAction(frame.menuBar(), ID_FILE_NEW)->trigger();
        QTest::qWait(20);
        ASSERT_TRUE(user.TakeActiveView());
        frame.OnCommand(scorecmd::kInsertMode);
        ASSERT_TRUE(ScoreWindowUser::ChooseTool(tool::kQuarterNote));
        const RECT staff = FirstPageStaffRect(user.Doc(), 0);
        // Five staff lines enclose four spaces, so an eighth of the height is one step between a
        // line and a space. The clicks start at the middle and rise one step a beat; the fourth is
        // three steps up, still inside the staff.
        const int step = (staff.bottom - staff.top) / 8;
        for (int beat = 0; beat < 4; ++beat) {
            user.ClickAt(staff.left + 300 + 120 * beat, (staff.top + staff.bottom) / 2 - step * beat);
        }
        auto* drawn = dynamic_cast<TempoBuffer*>(user.Score().TempoBuffer());
        ASSERT_NE(drawn, nullptr);
        drawn->AddPoint(1, 0, 60);
        // Position 192 is the third beat, which makes a quarter note 96 units long.
        drawn->AddPoint(1, 192, 140);
        drawn->Rebuild();
        {
            ScopedFileChooser chooser([&](const FileDialogRequest&) { return FileDialogAnswer{true, {path}, 1}; });
            frame.OnCommand(ID_FILE_SAVE_AS);
        }
        // The score is closed so that the curve checked next has to come from the file. The buffer
        // pointer taken earlier belongs to the closed score and is fetched anew after opening.
        AfxGetApp()->CloseAllDocuments(false);
        {
            ScopedFileChooser chooser([&](const FileDialogRequest&) { return FileDialogAnswer{true, {path}, 1}; });
            frame.CommandAction(ID_FILE_OPEN)->trigger();
        }
        QTest::qWait(20);
        ASSERT_TRUE(user.TakeActiveView());
        auto* opened = dynamic_cast<TempoBuffer*>(user.Score().TempoBuffer());
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(Values(*opened), (std::vector<int>{60, 140})) << "the file kept the curve";
        // Emptying the buffer first proves that the refresh loads the points, since leftovers
        // would pass the same comparison.
        opened->FreePoints();
        RefreshAllTempoBuffers(*AfxGetApp(), true);
        EXPECT_EQ(Values(*opened), (std::vector<int>{60, 140})) << "the controller refresh loads the curve again";

        frame.OnCommand(cmd::kNormalizeTempoFirst + 1);  // 40 %
        // The middle of 60 and 140 is 100, and 60 + 0.4 * 40 = 76. A second pull would move both
        // values closer together, so the exact numbers also show that the command ran once.
        EXPECT_EQ(Values(*opened), (std::vector<int>{76, 125})) << "pulled once";
        auto* midi = dynamic_cast<CMidDoc*>(MidiLink().GetDoc(user.Doc().GetHeader(), user.Score().GetData()));
        ASSERT_NE(midi, nullptr);
        std::uint32_t tempo = 0;
        midi->m_Song.GetTempoAt(tempo, 0);
        // Tempos are in microseconds a quarter note: 60,000,000 / 76 rounds to 789474, and
        // 60,000,000 / 125 is 480000. Position 200 below lies just past the change at 192.
        EXPECT_EQ(tempo, 789474u) << "76 beats a minute from the start";
        midi->m_Song.GetTempoAt(tempo, 200);
        EXPECT_EQ(tempo, 480000u) << "125 from the third beat";

        const std::int64_t start = timer.clock.Now();
        ASSERT_TRUE(user.Choose(playcmd::kPlay));
        EXPECT_TRUE(midi->Transport().Player().IsPlaying());
        // Four beats last about 2 * 0.789 + 2 * 0.48 = 2.54 seconds, so three virtual seconds
        // leave room for the player to reach the end and stop.
        RunVirtualClock(timer, start + 3'000'000);
        std::vector<std::int64_t> onsets;
        for (const RecordingOutput::Sent& sent : output->Messages()) {
            if (IsNoteOnWord(sent.word)) onsets.push_back(sent.timeUs);
        }
        // Counting the notes in the song as well tells a note that was never entered from one that
        // playback did not send. Track slots may be null.
        int songNotes = 0;
        for (const CMidiTrack* track : midi->m_Song.m_tracks) {
            if (track == nullptr) continue;
            MidiNode at = track->m_objects.Head();
            while (const CMidiEvent* event = track->StepEvent(at, true)) songNotes += event->IsNoteOn() ? 1 : 0;
        }
        EXPECT_EQ(songNotes, 4);
        // Fatal, because the gaps below index four onsets.
        ASSERT_EQ(onsets.size(), 4u);
        // Gaps between onsets are compared, not absolute times, so a delay before the first note
        // does not matter. The first two gaps lie before the tempo change and the third starts on
        // it; each may differ by 2 milliseconds.
        const std::int64_t beat1 = onsets[1] - onsets[0];
        const std::int64_t beat2 = onsets[2] - onsets[1];
        const std::int64_t beat3 = onsets[3] - onsets[2];
        EXPECT_NEAR(beat1, 789474, 2000);
        EXPECT_NEAR(beat2, 789474, 2000);
        EXPECT_NEAR(beat3, 480000, 2000);

        EXPECT_FALSE(midi->Transport().Player().IsPlaying()) << "stopped at the end";
        CloseScoresUnsaved();
    });
    // With the lanes hidden, Normalize Tempo says what it did.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "The tempo changes were drawn closer to the score's tempo.");
    RestoreToolsAndReport(toolState, {});
}

}  // namespace
}  // namespace lyr::test
