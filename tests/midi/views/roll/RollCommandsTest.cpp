// The piano roll's commands in a window: Play's text, Delete Track and the
// track walk, the zoom mode shared by every MIDI view, the channel picker's
// choice, and Play with Solo on following the view that started it.

#include <gtest/gtest.h>

#include <QPointer>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "midi/document/MidiTransport.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/MidiRecording.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/views/roll/MidiZoomMode.h"
#include "midi/views/roll/RollCommandIds.h"
#include "platform/midi/TimerEntries.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommandIds.h"
#include "tests/midi/document/VirtualTimerModule.h"
#include "tests/midi/views/roll/RollFixture.h"

namespace lyr::test {
namespace {

// What an update handler of the view's route shows for a command.
struct ItemState {
    bool enabled;
    int check;
    std::string text;
};

ItemState UpdateOf(CView& view, UINT command) {
    CCmdUI ui(command);
    ui.DoUpdate(&view, true);
    return {ui.Enabled().value_or(false), ui.Check().value_or(0), ui.Text().value_or("")};
}

void RunCommand(CView& view, UINT command) { view.OnCmdMsg(command, CmdCode::Command, nullptr); }

std::vector<const CNoteEvent*> NotesOf(const CMidiTrack& track) {
    std::vector<const CNoteEvent*> notes;
    MidiNode pos = track.m_objects.Head();
    while (const CMidiEvent* event = track.StepEvent(pos, true)) {
        if (const auto* note = dynamic_cast<const CNoteEvent*>(event)) notes.push_back(note);
    }
    return notes;
}

class RollCommandsTest : public RollFixture {
protected:
    void SetUp() override {
        RollFixture::SetUp();
        // The piano roll the document opens itself (its template's mask 4).
        for (int i = 0; i < 2; ++i) {
            m_pApp->AddDocTemplate(std::make_unique<CDocTemplate>(
                20483, "\nMIDI\nMIDI", [] { return new CMidDoc; }, [] { return new TestChildFrame; },
                [] { return new RecordingRoll; }));
        }
        InstallTimerModule(&timer.module);
    }
    void TearDown() override {
        if (doc) doc->Transport().Player().Stop(false);
        InstallTimerModule(nullptr);
        RollFixture::TearDown();
    }
    // The views of the document that show a track.
    int ViewsOn(int track) const {
        int count = 0;
        for (CView* shown : doc->GetViews()) {
            if (auto* roll = dynamic_cast<CMidView*>(shown); roll && roll->m_track == track) ++count;
        }
        return count;
    }

    VirtualTimerModule timer;
    RollSeams seams;
    ScopedMidiDocumentSeams installSeams{&seams};
};

TEST_F(RollCommandsTest, PlayReadsPauseWhileRunningAndStopIsOnlyOnThen) {
    ASSERT_NE(OpenOnOneNote(), nullptr);
    struct Step {
        const char* state;
        const char* playText;
        bool stopEnabled;
    };
    // Stopped, Play starts, Play again pauses.
    const Step steps[] = {{"stopped", "Play", false}, {"playing", "Pause", true}, {"paused", "Play", true}};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        if (i > 0) RunCommand(*view, kPlayCommand);
        const ItemState play = UpdateOf(*view, kPlayCommand);
        EXPECT_TRUE(play.enabled) << steps[i].state;
        EXPECT_EQ(play.text, steps[i].playText) << steps[i].state;
        EXPECT_EQ(UpdateOf(*view, kStopCommand).enabled, steps[i].stopEnabled) << steps[i].state;
    }
    RunCommand(*view, kStopCommand);
    EXPECT_FALSE(doc->Transport().Player().IsPlaying());
}

TEST_F(RollCommandsTest, DeleteTrackIsOffForTrackZeroAndForNoTrack) {
    ASSERT_NE(OpenRoll(2), nullptr);
    const struct {
        int track;
        bool enabled;
    } cases[] = {{0, false}, {CMidView::kNoTrack, false}, {1, true}, {2, true}};
    for (const auto& c : cases) {
        view->SetTrackIndex(c.track);
        EXPECT_EQ(UpdateOf(*view, kDeleteTrackCommand).enabled, c.enabled) << c.track;
    }
    // Off, the command changes nothing.
    view->SetTrackIndex(0);
    RunCommand(*view, kDeleteTrackCommand);
    EXPECT_NE(doc->m_Song.GetTrack(0), nullptr);
}

TEST_F(RollCommandsTest, DeleteTrackClosesItsFramesAndUndoOpensARollOnIt) {
    ASSERT_NE(OpenRoll(3), nullptr);
    AddNote(1, 0, 96, 60);
    view->ShowTrack(1);
    RecordingRoll* other = OpenSecondRoll();
    ASSERT_NE(other, nullptr);
    other->ShowTrack(2);

    RunCommand(*view, kDeleteTrackCommand);
    Settle();
    EXPECT_EQ(doc->m_Song.GetTrack(1), nullptr);
    EXPECT_EQ(ViewsOn(1), 0);
    EXPECT_EQ(doc->GetViews().size(), 1u);

    doc->OnEditUndo();
    Settle();
    ASSERT_NE(doc->m_Song.GetTrack(1), nullptr);
    EXPECT_EQ(NotesOf(*doc->m_Song.GetTrack(1)).size(), 2u);  // the note's pair
    EXPECT_EQ(ViewsOn(1), 1);
}

// The track of the document's only window: a roll on another track keeps
// the document, and with it the undo of the deletion.
TEST_F(RollCommandsTest, DeletingTheOnlyWindowsTrackKeepsTheDocumentOpen) {
    ASSERT_NE(OpenRoll(3), nullptr);
    view->ShowTrack(2);
    RunCommand(*view, kDeleteTrackCommand);
    Settle();
    EXPECT_EQ(doc->m_Song.GetTrack(2), nullptr);
    EXPECT_EQ(ViewsOn(1), 1);
    doc->OnEditUndo();
    Settle();
    EXPECT_NE(doc->m_Song.GetTrack(2), nullptr);
    EXPECT_EQ(ViewsOn(2), 1);
}

// File > Close in a piano roll closes its window; the document stays with
// its other window, and goes with its last.
TEST_F(RollCommandsTest, CloseClosesTheViewsWindow) {
    ASSERT_NE(OpenRoll(), nullptr);
    RecordingRoll* other = OpenSecondRoll();
    ASSERT_NE(other, nullptr);
    QPointer<QWidget> window = frame->GetWidget();
    RunCommand(*view, ID_FILE_CLOSE);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    ASSERT_EQ(doc->GetViews().size(), 1u);
    EXPECT_EQ(doc->GetViews().front(), other);
}

TEST_F(RollCommandsTest, NextAndPreviousTrackWrapPastTrackZero) {
    ASSERT_NE(OpenRoll(3), nullptr);
    const struct {
        int from;
        UINT command;
        int to;
        bool enabled;  // the tool bar's button
    } cases[] = {
        {1, kNextTrackCommand, 2, true},      {2, kNextTrackCommand, 3, true},
        {3, kNextTrackCommand, 1, false},     {3, kPreviousTrackCommand, 2, true},
        {2, kPreviousTrackCommand, 1, true},  {1, kPreviousTrackCommand, 3, false},
    };
    for (const auto& c : cases) {
        view->ShowTrack(c.from);
        ASSERT_EQ(view->m_track, c.from);
        EXPECT_EQ(UpdateOf(*view, c.command).enabled, c.enabled) << c.from << " " << c.command;
        RunCommand(*view, c.command);
        EXPECT_EQ(view->m_track, c.to) << c.from << " " << c.command;
    }
}

TEST_F(RollCommandsTest, ZoomModeSwitchesEveryMidiView) {
    ASSERT_NE(OpenRoll(), nullptr);
    RecordingRoll* other = OpenSecondRoll();
    ASSERT_NE(other, nullptr);
    ASSERT_FALSE(MidiZoomMode());

    RunCommand(*view, kZoomModeCommand);
    EXPECT_TRUE(MidiZoomMode());
    EXPECT_EQ(UpdateOf(*other, kZoomModeCommand).check, 1);
    for (const CMidView* roll : {static_cast<CMidView*>(view), static_cast<CMidView*>(other)})
        EXPECT_EQ(roll->viewport()->cursor().shape(), Qt::BitmapCursor);

    RunCommand(*other, kZoomModeCommand);
    EXPECT_FALSE(MidiZoomMode());
    EXPECT_EQ(UpdateOf(*view, kZoomModeCommand).check, 0);
    for (const CMidView* roll : {static_cast<CMidView*>(view), static_cast<CMidView*>(other)})
        EXPECT_EQ(roll->viewport()->cursor().shape(), Qt::ArrowCursor);
}

// Slot 10 names drum keys, slot 1 instruments: the keyboard column is named
// anew only when the kind of names changes; the selection moves along.
TEST_F(RollCommandsTest, AChannelPickRepaintsTheKeyNamesWhenTheirKindChanges) {
    ASSERT_NE(OpenRoll(), nullptr);
    AddNote(1, 0, 96, 38, 9);
    view->ShowTrack(1);
    CMidiTrack& track = *doc->m_Song.GetTrack(1);
    ASSERT_NE(track.GetKeyNamingStyle(9), track.GetKeyNamingStyle(0));
    ASSERT_EQ(track.GetKeyNamingStyle(0), track.GetKeyNamingStyle(1));
    doc->m_Song.SelectTracks(1, 1, 0x1FFFF);
    view->SetChannelSlot(10);

    const RECT client = view->GetClientRect();
    const RECT keysAndNotes{client.left, view->AxesWidth, client.right, client.bottom};
    const struct {
        int selection;
        bool keyboard;  // the keyboard column repainted too
    } cases[] = {{0, true}, {1, false}, {9, true}};
    for (const auto& c : cases) {
        view->invalidated.clear();
        view->OnChannelPicked(c.selection);
        EXPECT_EQ(view->GetChannelSlot(), c.selection);
        EXPECT_EQ(view->Repainted(keysAndNotes), c.keyboard) << c.selection;
        EXPECT_EQ(view->Repainted(view->NotesCell()), !c.keyboard) << c.selection;
        for (const CNoteEvent* note : NotesOf(track)) EXPECT_EQ(note->m_byChannel, c.selection) << c.selection;
    }
    // The same slot again: nothing to do.
    view->invalidated.clear();
    view->OnChannelPicked(9);
    EXPECT_TRUE(view->invalidated.empty());
}

// A recorder with an input device that takes any view as its target.
struct InputRecorder : MidiRecording {
    std::uint32_t InputMask() const override { return 1; }
    bool SelectTargetTrack() override { return true; }
    static std::unique_ptr<MidiRecording> Make(MidiPlayerHost&, CMidiPlayer&) {
        return std::make_unique<InputRecorder>();
    }
};

// The tool bar's record button: a new track in a new piano roll, armed.
TEST_F(RollCommandsTest, RecordIntoANewTrackOpensItsRollArmed) {
    ScopedHook<MidiRecorderFactory> recorders(MidiRecorderSlot(), &InputRecorder::Make);
    ASSERT_NE(OpenRoll(2), nullptr);
    ASSERT_TRUE(UpdateOf(*view, kRecordNewTrackCommand).enabled);
    RunCommand(*view, kRecordNewTrackCommand);
    Settle();
    ASSERT_NE(doc->m_Song.GetTrack(3), nullptr);
    EXPECT_EQ(ViewsOn(3), 1);
    EXPECT_TRUE(doc->Transport().IsRecordArmed());
    EXPECT_EQ(UpdateOf(*view, kRecordCommand).check, 1);
}

// Play from a view with Solo on plays its track alone, and the view takes
// the play position itself while the other views hear of it by hint.
TEST_F(RollCommandsTest, PlayWithSoloOnMakesTheViewTheSoloView) {
    ASSERT_NE(OpenOnOneNote(), nullptr);
    RecordingRoll* other = OpenSecondRoll();
    ASSERT_NE(other, nullptr);
    MidiTransport& transport = doc->Transport();
    const struct {
        bool solo;
        UINT command;
        int soloTrack;
    } cases[] = {{false, kPlayCommand, -1}, {true, kPlayCommand, 1}, {true, kPlayFromViewCommand, 1}};
    for (const auto& c : cases) {
        if (transport.IsSoloOn() != c.solo) RunCommand(*view, kSoloCommand);
        ASSERT_EQ(transport.IsSoloOn(), c.solo);
        EXPECT_TRUE(UpdateOf(*view, c.command).enabled);
        RunCommand(*view, c.command);
        ASSERT_TRUE(transport.Player().IsPlaying());
        EXPECT_EQ(doc->SoloTrack(), c.soloTrack) << c.command;
        EXPECT_EQ(transport.SoloView(), c.solo ? static_cast<MidiView*>(view) : nullptr);

        transport.OnPeriod(1, 200);
        EXPECT_EQ(view->DrawnPlayCursor(), 200);
        EXPECT_EQ(other->DrawnPlayCursor(), 200);
        // While the document holds its hints back only the solo view follows.
        doc->m_bSuspendUpdates = true;
        transport.OnPeriod(1, 300);
        doc->m_bSuspendUpdates = false;
        EXPECT_EQ(view->DrawnPlayCursor(), c.solo ? 300 : 200);
        EXPECT_EQ(other->DrawnPlayCursor(), 200);
        // Stop lets go of the solo view.
        RunCommand(*view, kStopCommand);
        EXPECT_EQ(transport.SoloView(), nullptr);
        EXPECT_EQ(doc->SoloTrack(), -1);
    }
}

// A solo view that closes is no longer played to.
TEST_F(RollCommandsTest, AClosingSoloViewLetsGo) {
    ASSERT_NE(OpenOnOneNote(), nullptr);
    RecordingRoll* other = OpenSecondRoll();
    ASSERT_NE(other, nullptr);
    other->ShowTrack(2);
    RunCommand(*other, kSoloCommand);
    RunCommand(*other, kPlayCommand);
    ASSERT_EQ(doc->SoloTrack(), 2);
    other->GetParentFrame()->DestroyWindow();
    Settle();
    EXPECT_EQ(doc->Transport().SoloView(), nullptr);
    EXPECT_EQ(doc->SoloTrack(), -1);
    doc->Transport().OnPeriod(1, 100);
    EXPECT_EQ(view->DrawnPlayCursor(), 100);
}

}  // namespace
}  // namespace lyr::test
