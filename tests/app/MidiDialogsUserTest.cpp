// The MIDI menus' dialogs as the user meets them in the program (offscreen):
// with a song open in its piano roll, Options > File Settings, Options >
// Track and Edit > Select are offered; File Settings with a tempo of 100
// puts that tempo at tick 0, Track Properties with -12 lowers the track's
// notes an octave, and Edit > Undo takes each back.

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiCommandIds.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/views/dialogs/CheckedEdit.h"
#include "midi/views/dialogs/FileSettingsDlg.h"
#include "midi/views/dialogs/NumericScrollField.h"
#include "midi/views/dialogs/TrackPropertiesDlg.h"
#include "midi/views/roll/MidView.h"
#include "midi/views/roll/RollCommandIds.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Menus.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/MenuStates.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/midi/sequencer/SmfBytes.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

using MidiDialogsUserTest = SongProgramTest;

std::vector<int> NotePitchesOf(const CMidDoc& doc, int number) {
    std::vector<int> pitches;
    const CMidiTrack* track = doc.m_Song.GetTrack(number);
    if (!track) return pitches;
    MidiNode pos = track->m_objects.Head();
    while (const CMidiEvent* event = track->StepEvent(pos, true)) {
        const auto* note = dynamic_cast<const CNoteEvent*>(event);
        if (note && !note->GetNoteOff()) pitches.push_back(note->m_byPitch);
    }
    return pitches;
}

std::uint32_t StartTempoOf(const CMidDoc& doc) {
    std::uint32_t tempo = 0;
    doc.m_Song.GetTempoAt(tempo, 0);
    return tempo;
}

// Runs `act` on the dialog of type Dialog as soon as it shows; any other
// modal window is closed.
template <class Dialog>
void WhenDialogShown(const std::function<void(Dialog&)>& act) {
    QtTestApp::WhenModalShown([act](QWidget& modal) {
        auto* dialog = dynamic_cast<Dialog*>(&modal);
        EXPECT_NE(dialog, nullptr);
        if (dialog) {
            act(*dialog);
        } else {
            modal.close();
        }
    });
}

void RunMenuCommand(CMainFrame& frame, UINT command) {
    AfxGetApp()->RunIdle();
    if (QAction* action = FindMenuAction(frame.menuBar(), command)) action->trigger();
    QCoreApplication::processEvents();
}

TEST_F(MidiDialogsUserTest, FileSettingsAndTrackPropertiesChangeTheSongAndUndo) {
    const std::string song = ScaleSong("scale.mid");
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        CMidDoc* doc = nullptr;
        CMidView* view = OpenSongInPianoRoll(frame, song, doc);
        EXPECT_NE(view, nullptr);
        if (!view || !doc) return;
        EXPECT_TRUE(MenuState(frame, kFileSettingsCommand).enabled);
        EXPECT_TRUE(MenuState(frame, kTrackPropertiesCommand).enabled);
        // (Named in full: a score test of the same program has a command of that name.)
        EXPECT_TRUE(MenuState(frame, lyr::kSelectCommand).enabled);

        WhenDialogShown<CFileSettingsDlg>([](CFileSettingsDlg& dialog) {
            CCheckedEdit* tempo = dialog.Tempo()->Edit();
            tempo->setFocus();
            tempo->selectAll();
            QTest::keyClicks(tempo, QStringLiteral("100"));
            QTest::keyClick(tempo, Qt::Key_Return);
        });
        RunMenuCommand(frame, kFileSettingsCommand);
        EXPECT_EQ(StartTempoOf(*doc), 600000u);

        WhenDialogShown<CTrackPropertiesDlg>([](CTrackPropertiesDlg& dialog) {
            CCheckedEdit* transpose = dialog.Transposition();
            transpose->setFocus();
            transpose->selectAll();
            transpose->insert(QStringLiteral("-12"));
            dialog.accept();
        });
        RunMenuCommand(frame, kTrackPropertiesCommand);
        EXPECT_EQ(NotePitchesOf(*doc, 1), (std::vector<int>{48, 49, 50, 51}));

        RunMenuCommand(frame, ID_EDIT_UNDO);
        EXPECT_EQ(NotePitchesOf(*doc, 1), (std::vector<int>{60, 61, 62, 63}));
        RunMenuCommand(frame, ID_EDIT_UNDO);
        EXPECT_EQ(StartTempoOf(*doc), 500000u);
        EXPECT_TRUE(messages.shown.empty());
    });
}

}  // namespace
}  // namespace lyr::test
