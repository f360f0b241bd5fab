// The program's MIDI document seams reach the playback console: shown and
// closed, the transport's notifications (a new row), the rows of a channel
// key and of a track's slot, the position and tempo; and closing the
// console of a file's song asks for its conversion; a row's swatch chooses
// in the program's colour dialog.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/ColorDlg.h"
#include "app/CompositionRoot.h"
#include "app/MidiViewSeams.h"
#include "app/ViewColourChooser.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/views/console/ConsoleTrackRow.h"
#include "midi/views/console/PlaybackConsole.h"
#include "midi/views/console/PlaybackConsoleDlg.h"
#include "notation/edit/records/CustomColours.h"
#include "tests/midi/sequencer/SongTracks.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

class KeptWordsDoc : public CMidDoc {
public:
    void TimerMidiMessage(std::uint32_t message, std::uint32_t /*argument*/) override { words.push_back(message); }
    std::vector<std::uint32_t> words;
};

void AddNote(CMidiTrack& track, std::uint8_t slot) {
    CNoteEvent note(CNoteEvent::kOn, CNoteEvent::kNoVoice);
    note.m_byPitch = 60;
    note.m_byChannel = slot;
    note.SetVelocity(90);
    note.InsertIntoTrack(track, true, false, kEndNode, false, false);
}

TEST(MidiConsoleWiringTest, TheDocumentsConsoleCallsReachTheConsole) {
    QtTestApp qt;
    auto hooks = InstallProgramHooks();
    EXPECT_EQ(ConsoleConversionSlot().Installed(), &ConvertClosedConsoleSong);
    MidiDocumentSeams& seams = MidiDocumentCalls();
    {
        KeptWordsDoc doc;
        doc.MakeCurrent();
        CMidiTrack& track = AddSongTrack(doc.m_Song, 1);
        AddNote(track, 0);
        doc.m_nRangeEnd = 384;

        seams.ShowPlaybackConsole(0, true, true, false);
        CPlaybackConsoleDlg* console = PlaybackConsole();
        ASSERT_NE(console, nullptr);
        ASSERT_EQ(console->Panel()->RowCount(), 1);

        // A new slot of the track: its row comes through the transport's notification.
        AddNote(track, 2);
        EXPECT_EQ(console->Panel()->RowCount(), 2);

        // The rows of a channel key show its entry again.
        doc.m_Channels[0].volume = 33;
        seams.ConsoleUpdateRows(0, 10, 11);
        EXPECT_EQ(console->Panel()->Row(0).Volume(), 33);

        // A slot's key moved in the track: its row takes it and tells the timer module.
        const int oldKey = track.m_awRoutes[0];
        track.m_awRoutes[0] = 9;
        seams.ConsoleRefreshRows(13, 1, 0);
        EXPECT_EQ(console->Panel()->Row(0).Key(), 9);
        EXPECT_NE(std::ranges::find(doc.words, 0x9C000000u | static_cast<std::uint32_t>(oldKey) << 12 | 9u), doc.words.end());

        // Position and tempo.
        doc.m_nCurTime = 96;
        seams.RefreshConsolePosition();
        EXPECT_EQ(console->PositionBar()->GetScrollPos(), 96);
        seams.RefreshConsoleTempo();
        EXPECT_EQ(console->ShownTempo(), 120);

        // Closing it from the document: gone, no conversion asked.
        seams.ShowPlaybackConsole(0, false, false, false);
        EXPECT_EQ(PlaybackConsole(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    hooks.reset();
    EXPECT_NE(ConsoleConversionSlot().Installed(), &ConvertClosedConsoleSong);
}

TEST(MidiConsoleWiringTest, ARowsSwatchChoosesInTheProgramsColourDialog) {
    QtTestApp qt;
    CustomColours() = StartCustomColours();
    auto hooks = InstallProgramHooks();
    EXPECT_EQ(ConsoleColourSlot().Installed(), &ChooseProgramColour);
    QtTestApp::WhenModalShown([](QWidget& modal) {
        auto* dialog = dynamic_cast<CColorDlg*>(&modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->currentColor(), QColor(0x33, 0x22, 0x11));
        dialog->setCurrentColor(QColor(0x66, 0x55, 0x44));
        dialog->accept();
    });
    COLORREF colour = 0x00112233;
    EXPECT_TRUE(ConsoleColourSlot().Get()(colour));
    EXPECT_EQ(colour, 0x00445566u);
    hooks.reset();
    EXPECT_NE(ConsoleColourSlot().Installed(), &ChooseProgramColour);
    CustomColours() = StartCustomColours();
}

}  // namespace
}  // namespace lyr::test
