// A new score's Playback menu in the program, on a timer module of a
// virtual clock: the items a user finds and their states, and the space
// bar of the score's MIDI document playing the score with its view following.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "app/MainFrame.h"
#include "document/EMFDoc.h"
#include "document/MidiLinkHooks.h"
#include "document/WholeScoreCommands.h"
#include "document/view/EMFView.h"
#include "document/view/PlaybackFollow.h"
#include "document/view/ScorePlayback.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiCommandIds.h"
#include "midi/document/MidiTransport.h"
#include "midi/sequencer/MidiPlayer.h"
#include "model/score/EditScore.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApp.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/ProgramTimerFakes.h"

namespace lyr::test {
namespace {

// The Playback menu as a user opens it: its items updated.
QMenu* ShownPlaybackMenu(CMainFrame& frame) {
    for (QAction* top : frame.menuBar()->actions()) {
        if (top->menu() != nullptr && top->text() == "&Playback") {
            Q_EMIT top->menu()->aboutToShow();
            return top->menu();
        }
    }
    return nullptr;
}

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
        // Set Play Range and Midi Devices wait for their dialogs.
        const Item idle[] = {{kPlay, "Play", true},           {kStop, "St&op", false},
                             {kRewind, "Re&wind", true},      {kSetPlayRange, "Set Play R&ange...", false},
                             {kConsole, "Co&nsole...", true}, {kMiniConsole, "&Mini Console", true},
                             {kMidiDevices, "Midi De&vices...", false}, {kStepTimeRecord, "Step Time R&ecord", true}};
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

}  // namespace
}  // namespace lyr::test
