// The piano roll's commands as the user reaches them, in the program
// (offscreen) with a generated three-track song: the Realtime menu as it
// opens; Ctrl+A, Ctrl+C and Ctrl+V duplicate the track's notes at the
// cursor and Edit > Undo takes the paste back at once; Edit > Delete Track
// closes the track's window and Edit > Undo brings the track back in a new
// piano roll; Set Play Range (a scripted dialog) from measure 2 makes Play
// start there.

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

#include <optional>
#include <vector>

#include "midi/document/MidiDialogs.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/views/roll/MidView.h"
#include "midi/views/roll/RollCommandIds.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Menus.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/MenuStates.h"
#include "tests/app/ProgramTimerFakes.h"

namespace lyr::test {
namespace {

// Plays from the measure it is given to the song's end.
class FromMeasureDialog : public MidiDialogs {
public:
    explicit FromMeasureDialog(int from) : m_from(from) {}
    bool HasDialog(MidiDialogKind kind) override { return kind == MidiDialogKind::PlayRange; }
    bool RunPlayRange(CMidDoc& /*document*/, PlayRangeFields& fields) override {
        fields.wholeSong = false;
        fields.from = m_from;
        fields.to = fields.last;
        return true;
    }

private:
    int m_from;
};

// The note-on ticks of a track.
std::vector<std::int32_t> NoteOns(const CMidDoc& doc, int number) {
    std::vector<std::int32_t> ticks;
    const CMidiTrack* track = doc.m_Song.GetTrack(number);
    if (!track) return ticks;
    MidiNode pos = track->m_objects.Head();
    while (const CMidiEvent* event = track->StepEvent(pos, true)) {
        if ((event->GetMessage(0) & 0xF0) == 0x90) ticks.push_back(event->GetAbsTime());
    }
    return ticks;
}

void Trigger(CMainFrame& frame, UINT id) {
    AfxGetApp()->RunIdle();
    if (QAction* action = FindMenuAction(frame.menuBar(), id)) action->trigger();
    QCoreApplication::processEvents();
}

class PianoRollCommandsUserTest : public ::testing::Test {
protected:
    PianoRollCommandsUserTest() {
        WriteSongFile(song, Join({Header(1, 3, 96), ConductorTrack(), RisingQuarterNotes(8), RisingQuarterNotes(2)}));
    }
    // The program with the song open in its piano roll on track 1.
    void Run(const std::function<void(CMainFrame&, CMidDoc&, CMidView&)>& body) {
        RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
            CMidDoc* doc = nullptr;
            CMidView* view = OpenSongInPianoRoll(frame, song, doc);
            ASSERT_NE(doc, nullptr);
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->m_track, 1);
            frame.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
            AfxGetApp()->RunIdle();
            body(frame, *doc, *view);
            if (doc->Transport().Player().IsPlaying()) doc->Transport().StopPlayer();
            for (const Message& message : messages.shown) ADD_FAILURE() << message.text;
            // Closing asks nothing.
            doc->SetModifiedFlag(false);
        });
    }

    ScopedXdgFolders folders;
    ShownMessages messages;
    VirtualTimerModule timer;
    const std::string song = folders.TempFolder() + "/three.mid";
};

TEST_F(PianoRollCommandsUserTest, TheRealtimeMenuOffersTheTransport) {
    Run([&](CMainFrame& frame, CMidDoc& /*doc*/, CMidView& /*view*/) {
        const struct {
            UINT id;
            bool enabled;
            const char* text;
        } items[] = {
            {kPlayCommand, true, "Play"},       {kStopCommand, false, nullptr},
            {kSoloCommand, true, nullptr},      {kExternalTimerCommand, false, nullptr},
            {kMetronomeCommand, false, nullptr}, {kPlaybackConsoleCommand, true, nullptr},
            {kSetPlayRangeCommand, true, nullptr},
            {kDeleteTrackCommand, true, nullptr}, {ID_EDIT_SELECT_ALL, true, nullptr},
        };
        for (const auto& item : items) {
            const ItemState state = MenuState(frame, item.id);
            EXPECT_EQ(state.enabled, item.enabled) << item.id;
            if (item.text) {
                EXPECT_EQ(state.text.toStdString(), item.text) << item.id;
            }
        }
        EXPECT_EQ(FindMenuAction(frame.menuBar(), ID_EDIT_SELECT_ALL)->shortcut().toString(QKeySequence::PortableText),
                  "Ctrl+A");
        EXPECT_EQ(
            FindMenuAction(frame.menuBar(), kPlaybackConsoleCommand)->shortcut().toString(QKeySequence::PortableText),
            "Ctrl+9");
    });
}

TEST_F(PianoRollCommandsUserTest, SelectAllCopyAndPasteDuplicateTheTrackAndUndoTakesThePasteBack) {
    Run([&](CMainFrame& frame, CMidDoc& doc, CMidView& /*view*/) {
        const std::vector<std::int32_t> before = NoteOns(doc, 1);
        ASSERT_EQ(before.size(), 8u);
        QTest::keyClick(&frame, Qt::Key_A, Qt::ControlModifier);
        AfxGetApp()->RunIdle();
        QTest::keyClick(&frame, Qt::Key_C, Qt::ControlModifier);
        doc.m_nSelStart = doc.m_nSelEnd = 1536;  // the cursor, after the notes
        AfxGetApp()->RunIdle();
        QTest::keyClick(&frame, Qt::Key_V, Qt::ControlModifier);
        const std::vector<std::int32_t> pasted = NoteOns(doc, 1);
        ASSERT_EQ(pasted.size(), 16u);
        for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(pasted[8 + i], before[i] + 1536) << i;
        EXPECT_TRUE(NoteOns(doc, 2).size() == 2u);

        Trigger(frame, ID_EDIT_UNDO);
        EXPECT_EQ(NoteOns(doc, 1), before);
    });
}

TEST_F(PianoRollCommandsUserTest, DeleteTrackClosesItsWindowAndUndoShowsItAgain) {
    Run([&](CMainFrame& frame, CMidDoc& doc, CMidView& view) {
        QPointer<QWidget> window = view.GetParentFrame()->GetWidget();
        Trigger(frame, kDeleteTrackCommand);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(doc.m_Song.GetTrack(1), nullptr);
        EXPECT_TRUE(window.isNull());
        EXPECT_EQ(doc.FindView(1, 1), nullptr);
        // The document stays open (its only window was the track's).
        ASSERT_EQ(AfxGetApp()->CountOpenDocuments(kMaskMidi), 1);

        Trigger(frame, ID_EDIT_UNDO);
        ASSERT_NE(doc.m_Song.GetTrack(1), nullptr);
        EXPECT_EQ(NoteOns(doc, 1).size(), 8u);
        EXPECT_NE(doc.FindView(1, 1), nullptr);
    });
}

TEST_F(PianoRollCommandsUserTest, PlayStartsAtThePlayRangeFromMeasureTwo) {
    FromMeasureDialog dialog(2);
    Run([&](CMainFrame& frame, CMidDoc& doc, CMidView& /*view*/) {
        // In place of the program's dialogs, which start-up installed.
        const ScopedMidiDialogs install(&dialog);
        ASSERT_TRUE(MenuState(frame, kSetPlayRangeCommand).enabled);
        Trigger(frame, kSetPlayRangeCommand);
        EXPECT_EQ(doc.m_nRangeStart, 384);

        timer.output->Clear();
        Trigger(frame, kPlayCommand);
        ASSERT_TRUE(doc.Transport().Player().IsPlaying());
        EXPECT_EQ(MenuState(frame, kPlayCommand).text.toStdString(), "Pause");
        for (int step = 0; step < 20; ++step) {
            timer.module.RunUntil(timer.clock, timer.clock.Now() + 20000);
            timer.poster.Deliver();
        }
        std::optional<std::uint32_t> firstKey;
        for (const auto& message : timer.output->Messages()) {
            if ((message.word & 0xF0) == 0x90 && (message.word >> 16 & 0x7F) != 0) {
                firstKey = message.word >> 8 & 0x7F;
                break;
            }
        }
        // Measure 2 opens with the fifth note of the rising scale.
        ASSERT_TRUE(firstKey.has_value());
        EXPECT_EQ(*firstKey, 64u);
        EXPECT_GE(doc.m_nCurTime, 384);
    });
}

}  // namespace
}  // namespace lyr::test
