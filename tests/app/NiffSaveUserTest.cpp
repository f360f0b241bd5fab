// File > Save As with the four NIFF save types on a new score: the program's
// NIFF exchange writes each file with its form, version and string-offset
// width, read back by the tests' own NIFF reader.

#include <gtest/gtest.h>

#include <QMenuBar>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/SettingsBlocks.h"
#include "document/EMFDoc.h"
#include "document/ScoreAppFlags.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApp.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/app/ScoreUser.h"
#include "tests/niff/NiffDump.h"

namespace lyr {
namespace {

std::vector<std::uint8_t> SavedFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class NiffSaveUserTest : public ::testing::Test {
protected:
    test::ScopedXdgFolders folders;
};

TEST_F(NiffSaveUserTest, EachNiffSaveTypeWritesItsFile) {
    test::RunProgram([&](CWinApp& app, CMainFrame& frame) {
        FindMenuAction(frame.menuBar(), ID_FILE_NEW)->trigger();
        QTest::qWait(5);
        const auto scores = app.GetOpenDocuments(kMaskScore);
        ASSERT_EQ(scores.size(), 1U);
        auto* score = dynamic_cast<CEMFDoc*>(scores.back());
        ASSERT_NE(score, nullptr);
        SetAppSettingsFlags(AppSettingsFlags() & ~appsetting::kSibeliusAdvice);
        test::ShownMessages shown;
        ScopedHook<MessageSink> sink(MessageSinkSlot(), &shown);

        const struct {
            int type;
            const char* name;
            const char* form;
            const char* version;  // the nnfo chunk's first bytes
            const char* offsets;
        } cases[] = {{4, "lime.nif", "RIFX NIFF ", "nnfo 14 3661", "offsets=16"},
                     {5, "sibelius.nif", "RIFX NIFF ", "nnfo 14 3662", "offsets=32"},
                     {6, "plain.nif", "RIFX NIFF ", "nnfo 14 3662", "offsets=32"},
                     {7, "finale.fin", "RIFX FFIN ", "nnfo 14 312e30", "offsets=16"}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.type);
            const std::string path = folders.TempFolder() + "/" + c.name;
            shown.shown.clear();
            {
                ScopedFileChooser chooser(
                    [&](const FileDialogRequest&) { return FileDialogAnswer{true, {path}, c.type}; });
                FindMenuAction(frame.menuBar(), ID_FILE_SAVE_AS)->trigger();
            }
            ASSERT_EQ(shown.shown.size(), 1U);
            EXPECT_EQ(shown.shown[0].text.rfind("The score has been exported to", 0), 0U) << shown.shown[0].text;
            const NiffDump dump = DumpNiff(SavedFileBytes(path));
            EXPECT_TRUE(dump.Ok()) << (dump.errors.empty() ? "" : dump.errors.front());
            EXPECT_EQ(dump.text.rfind(c.form, 0), 0U) << dump.text.substr(0, 40);
            EXPECT_NE(dump.text.find(c.version), std::string::npos);
            EXPECT_NE(dump.text.find(c.offsets), std::string::npos);
            EXPECT_NE(dump.text.find("LIST staf"), std::string::npos);
        }
        // An export does not save the score: it keeps its name and stays unsaved.
        EXPECT_EQ(score->GetPathName(), "");
    });
}

// The user enters a rest and three notes on each staff and saves as NIFF:
// the staves carry them in the order of the score.
TEST_F(NiffSaveUserTest, NotesTheUserEnteredAreExportedInTheirOrder) {
    test::RunProgram([&](CWinApp&, CMainFrame& frame) {
        test::ScoreUser user{{frame}};
        test::MakeTwoPageScore(user, folders.TempFolder() + "/Notes.vov");
        if (::testing::Test::HasFatalFailure()) return;
        SetAppSettingsFlags(AppSettingsFlags() & ~appsetting::kSibeliusAdvice);
        test::ShownMessages shown;
        ScopedHook<MessageSink> sink(MessageSinkSlot(), &shown);
        const std::string path = folders.TempFolder() + "/Notes.nif";
        {
            ScopedFileChooser chooser([&](const FileDialogRequest&) { return FileDialogAnswer{true, {path}, 6}; });
            frame.OnCommand(ID_FILE_SAVE_AS);
        }
        const NiffDump dump = DumpNiff(SavedFileBytes(path));
        EXPECT_TRUE(dump.Ok()) << (dump.errors.empty() ? "" : dump.errors.front());
        // Each staff of each page: the rest, then three stems each with its note.
        std::string order;
        for (std::size_t at = 0; at < dump.text.size();) {
            const std::size_t end = dump.text.find('\n', at);
            const std::string line = dump.text.substr(at, end - at);
            at = end == std::string::npos ? dump.text.size() : end + 1;
            const std::string chunk = line.substr(std::min(line.find_first_not_of(' '), line.size()));
            for (const char* kind : {"rest ", "stem ", "note "}) {
                if (chunk.rfind(kind, 0) == 0) order += kind[0];
            }
        }
        EXPECT_EQ(order, "rsnsnsn" "rsnsnsn" "rsnsnsn" "rsnsnsn") << dump.text;
    });
}

}  // namespace
}  // namespace lyr
