// A saved score reopened from the recent-file list while its window is in
// front: the user is told it is already open and keeps the edit mode; the
// file dialogs start in the score's folder.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "document/palettes/PaletteManager.h"
#include "document/view/EMFView.h"
#include "model/score/EditModeBits.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Menus.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/ScoreWindowUser.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr {
namespace {

// Takes a new score through Save As, select mode, its own entry in the recent-file list, and then
// both file dialogs once more. A scripted chooser notes the starting folder of each dialog, and a
// recording sink collects the messages. The results are gathered while the program runs and are
// compared after it has closed.
TEST(ReopenUserTest, TheScoreInFrontIsReopenedWithAWordAndItsFolderIsWhereTheDialogsStart) {
    test::ScopedXdgFolders folders;
    // The palette manager's state outlives the program run, so it is noted here and written back
    // afterwards over all 32 bits.
    const std::uint32_t toolState = PaletteManager().State();
    const std::string folder = folders.Root() + "/scores";
    QDir().mkpath(QString::fromStdString(folder));
    test::RecordingMessageSink messages;
    std::vector<std::string> startedIn;
    ScopedFileChooser chooser([&](const FileDialogRequest& request) {
        startedIn.push_back(request.initialDir);
        // The first request is the Save As that gives the score its file. Later requests get a
        // default answer, since just their starting folder matters.
        if (startedIn.size() == 1) return FileDialogAnswer{true, {folder + "/Song.vov"}, 1};
        return FileDialogAnswer{};
    });
    std::uint32_t modeBefore = 0;
    std::uint32_t modeAfter = 0;
    std::vector<std::string> told;
    test::RunProgram(
        [&](CWinApp&, CMainFrame& frame) {
            test::ScoreWindowUser user{frame};
            ASSERT_TRUE(user.NewScore());
            FindMenuAction(frame.menuBar(), ID_FILE_SAVE_AS)->trigger();
            FindMenuAction(frame.menuBar(), viewcmd::kSelectMode)->trigger();
            QCoreApplication::processEvents();
            modeBefore = PaletteManager().State() & editmode::kClassMask;
            // Drops what was said while saving, so that `told` holds just the messages caused by
            // the reopening.
            messages.Clear();
            QAction* recent = FindMenuAction(frame.menuBar(), ID_FILE_MRU_FILE1);
            ASSERT_NE(recent, nullptr);
            recent->trigger();
            QCoreApplication::processEvents();
            modeAfter = PaletteManager().State() & editmode::kClassMask;
            for (const Message& message : messages.Messages()) told.push_back(message.text);
            FindMenuAction(frame.menuBar(), ID_FILE_OPEN)->trigger();
            FindMenuAction(frame.menuBar(), ID_FILE_SAVE_AS)->trigger();
            test::CloseScoresUnsaved();
        },
        [&messages] { SetMessageSink(&messages); });
    PaletteManager().ResetToolFlags(true);
    PaletteManager().SetToolBits(0xFFFFFFFF, toolState);
    EXPECT_EQ(told, std::vector<std::string>{"\"Song.vov\" is already open."});
    EXPECT_EQ(modeAfter, modeBefore);
    // Makes sure select mode had really been entered. Otherwise equal modes before and after would
    // prove little.
    EXPECT_EQ(modeBefore, static_cast<std::uint32_t>(editmode::kSelect));
    // Save As, Open and Save As again make three requests. The count is asserted first because the
    // entries are then read by index.
    ASSERT_EQ(startedIn.size(), 3u);
    EXPECT_EQ(startedIn[1], folder + "/") << "File > Open";
    EXPECT_EQ(startedIn[2], folder + "/") << "Save As";
}

}  // namespace
}  // namespace lyr
