// Editing a MIDI song as the user does, in the program (offscreen) with a
// generated song in its piano roll: the Edit and Options menus show what
// can be done (Save off until a change, Refresh MIDI off for a file of its
// own, the snap grid chosen checked); Options > File Settings (a scripted
// dialog) sets the tempo at tick 0 and the ruler repaints, Edit > Undo and
// Redo take it back and again; Ctrl+C and Ctrl+V duplicate a selected note;
// File > Save As format 0 and opening the file again gives the same events.

#include <gtest/gtest.h>

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiCommandIds.h"
#include "midi/document/MidiDialogs.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/views/roll/MidView.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApp.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/MenuStates.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/midi/sequencer/SmfBytes.h"

namespace lyr::test {
namespace {

using MidiEditUserTest = SongProgramTest;

class TempoDialog : public MidiDialogs {
public:
    bool HasDialog(MidiDialogKind kind) override { return kind == MidiDialogKind::FileSettings; }
    bool RunFileSettings(CMidDoc& /*document*/, FileSettingsFields& fields) override {
        fields.tempo = 100;
        return true;
    }
};

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Every event of the song but the End of Track: (tick, status, first data byte).
std::vector<std::array<std::int64_t, 3>> SongEvents(const CMidDoc& doc) {
    std::vector<std::array<std::int64_t, 3>> events;
    for (const CMidiTrack* track : doc.m_Song.m_tracks) {
        if (!track) continue;
        MidiNode pos = track->m_objects.Head();
        while (const CMidiEvent* event = track->StepEvent(pos, true)) {
            if (event->IsEndOfTrackMeta()) continue;
            const std::uint32_t message = event->GetMessage(0);
            events.push_back({event->GetAbsTime(), message & 0xFF, (message >> 8) & 0xFF});
        }
    }
    std::sort(events.begin(), events.end());
    return events;
}

std::uint32_t TempoAtStart(const CMidDoc& doc) {
    std::uint32_t tempo = 0;
    doc.m_Song.GetTempoAt(tempo, 0);
    return tempo;
}

TEST_F(MidiEditUserTest, MenusFileSettingsUndoClipboardAndSaveAsFormatZero) {
    const std::string song = ScaleSong("scale.mid");
    const std::string saved = folders.TempFolder() + "/scale0.mid";
    TempoDialog dialog;

    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        // In place of the program's dialogs, which start-up installed.
        const ScopedMidiDialogs installDialog(&dialog);
        CMidDoc* doc = nullptr;
        CMidView* view = OpenSongInPianoRoll(frame, song, doc);
        ASSERT_NE(view, nullptr);

        // Edit, Options and File as they open.
        EXPECT_FALSE(MenuState(frame, ID_FILE_SAVE).enabled);
        EXPECT_TRUE(MenuState(frame, ID_FILE_SAVE_AS).enabled);
        EXPECT_FALSE(MenuState(frame, ID_EDIT_UNDO).enabled);
        EXPECT_FALSE(MenuState(frame, ID_EDIT_COPY).enabled);
        EXPECT_FALSE(MenuState(frame, kRefreshMidiCommand).enabled);
        EXPECT_TRUE(MenuState(frame, kFileSettingsCommand).enabled);
        FindMenuAction(frame.menuBar(), kSnapNothingCommand)->trigger();
        EXPECT_FALSE(MenuState(frame, kSnapSixteenthCommand).checked);
        FindMenuAction(frame.menuBar(), kSnapSixteenthCommand)->trigger();
        EXPECT_TRUE(MenuState(frame, kSnapSixteenthCommand).checked);
        EXPECT_FALSE(MenuState(frame, kSnapNothingCommand).checked);
        EXPECT_EQ(FindMenuAction(frame.menuBar(), ID_EDIT_UNDO)->shortcut().toString(QKeySequence::PortableText),
                  "Ctrl+Z");

        // Options > File Settings: 100 a minute is a tempo of 600,000 at tick 0; the ruler repaints.
        PaintCounter paints;
        view->viewport()->installEventFilter(&paints);
        QCoreApplication::processEvents();
        paints.paints = 0;
        FindMenuAction(frame.menuBar(), kFileSettingsCommand)->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(TempoAtStart(*doc), 600000u);
        EXPECT_GT(paints.paints, 0);
        view->viewport()->removeEventFilter(&paints);
        EXPECT_TRUE(MenuState(frame, ID_FILE_SAVE).enabled);

        // Edit > Undo restores it, Edit > Redo again.
        ASSERT_TRUE(MenuState(frame, ID_EDIT_UNDO).enabled);
        FindMenuAction(frame.menuBar(), ID_EDIT_UNDO)->trigger();
        EXPECT_EQ(TempoAtStart(*doc), 500000u);
        ASSERT_TRUE(MenuState(frame, ID_EDIT_REDO).enabled);
        FindMenuAction(frame.menuBar(), ID_EDIT_REDO)->trigger();
        EXPECT_EQ(TempoAtStart(*doc), 600000u);

        // Ctrl+C and Ctrl+V: the first note again at the time selection.
        const std::size_t before = SongEvents(*doc).size();
        CMidiTrack& notes = *doc->m_Song.GetTrack(1);
        MidiNode pos = notes.m_objects.Head();
        CMidiEvent* first = notes.StepEvent(pos, true);
        while (first && !first->IsNote()) first = notes.StepEvent(pos, true);
        ASSERT_NE(first, nullptr);
        first->SetSelected(true, false, nullptr);
        frame.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
        // The keys' actions take their states on idle, as after any input.
        AfxGetApp()->RunIdle();
        QTest::keyClick(&frame, Qt::Key_C, Qt::ControlModifier);
        doc->m_nSelStart = doc->m_nSelEnd = 768;
        AfxGetApp()->RunIdle();
        QTest::keyClick(&frame, Qt::Key_V, Qt::ControlModifier);
        const auto events = SongEvents(*doc);
        EXPECT_EQ(events.size(), before + 2);
        EXPECT_NE(std::find(events.begin(), events.end(), std::array<std::int64_t, 3>{768, 0x90, 60}), events.end());

        // File > Save As format 0, then the file again: the same events.
        {
            ScopedFileChooser chooser([&](const FileDialogRequest&) { return FileDialogAnswer{true, {saved}, 1}; });
            frame.CommandAction(ID_FILE_SAVE_AS)->trigger();
        }
        EXPECT_FALSE(doc->IsModified());
        doc->OnCloseDocument();
        QCoreApplication::processEvents();
        CMidDoc* again = OpenSongFromFileMenu(frame, saved);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->m_Song.m_header.m_wFormat, 0);
        EXPECT_EQ(SongEvents(*again), events);
        EXPECT_EQ(TempoAtStart(*again), 600000u);
        EXPECT_TRUE(messages.shown.empty());
    });
}

}  // namespace
}  // namespace lyr::test
