// Edit > Score Structure in the running program opens the Score Structure
// dialog on every open score. Cancel builds nothing and changes no score;
// both documents selected with the mouse, joined and applied, make a third
// score window titled after the first with both scores' parts. Either way the
// score the command ran on shows its part names. The new score, not yet
// saved, printed through File > Save as PDF, never lands under a score's name.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/StructureDialogCalls.h"
#include "document/EMFDoc.h"
#include "document/PartArrangeCommands.h"
#include "document/view/EMFView.h"
#include "model/score/EditScore.h"
#include "model/score/ViewSettings.h"
#include "model/score/VoiceTable.h"
#include "model/vov/VovFile.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WinDefs.h"
#include "store/cursor/ScoreCursor.h"
#include "structure/dialogs/ScoreStructureDlg.h"
#include "structure/dialogs/StructureView.h"
#include "tools/dialogs/PrintScopeDlg.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/app/TwoNewScores.h"
#include "tests/support/PdfPages.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

using namespace structure;
using namespace structurecmd;

namespace vv = vovviewblock;
// The value 2 moved up two bits gives 8, the form it has inside the flags word, so it can be
// compared with the masked word without shifting back.
constexpr std::uint16_t kPartNames = 2 << 2;

// Serialises the score into memory, so two snapshots taken around a command show by plain equality
// whether the command changed it. A failed write is recorded as a test failure, and the function
// still returns whatever was gathered.
std::vector<std::uint8_t> BytesOf(CEMFDoc& doc) {
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(WriteScoreBytes(*doc.GetScore(), nullptr, bytes), 1);
    return bytes;
}

// The part count of every score part.
std::vector<int> PartCounts(CEMFDoc& doc) {
    CEMFEditScore& score = *doc.GetScore();
    // The score is made current before its data is fetched and its cursor rows are moved, because
    // the tests switch between several open scores.
    score.SelectContext();
    const ScoreData data = score.GetData();
    std::vector<int> counts;
    EmfResetCursor(data, kScratchRow);
    const int scoreParts = EmfPartCount(data, kScratchRow);
    // Only the scratch row is moved, not the edit row. A seek that fails ends the loop early, so
    // the list comes out shorter than the part count and a comparison of lists shows it.
    for (int sp = 0; sp < scoreParts && EmfSeekPart(data, kScratchRow, sp); ++sp) {
        // The voice table is the one at the row's present place, so this read has to follow the
        // seek in the loop condition.
        counts.push_back(CVoiceTable(score.GetRowVoiceTable(kScratchRow)).Count());
    }
    return counts;
}

// Sends a real press and release to the centre of an item's box, so selection goes through the
// view's own mouse handling. The item is looked up by id because its row, which the box depends
// on, is a separate value.
void ClickItem(CScoreStructureDlg& dialog, int column, int id, Qt::KeyboardModifiers keys) {
    const StructureItem* item = dialog.m_working.FindItemById(column, id);
    if (!item) return ADD_FAILURE() << "no item " << id << " in column " << column, void();
    const RECT box = dialog.View()->Graph().ItemBox(column, item->row);
    const QPoint at((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // Qt reports the buttons still held after the event: the left one during a press, none on
        // a release.
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, at, dialog.View()->mapToGlobal(at), Qt::LeftButton, held, keys);
        QApplication::sendEvent(dialog.View(), &event);
    }
}

// The dialog is answered while the command runs, so callers must register their WhenModalShown
// action before calling this.
void ScoreStructureCommand(CMainFrame& frame) {
    QAction* command = FindMenuAction(frame.menuBar(), cmd::kScoreStructure);
    if (!command) return ADD_FAILURE() << "no Score Structure command", void();
    command->trigger();
    QTest::qWait(10);
}

TEST(ScoreStructureDialogUserTest, TheProgramHasTheDialogAndItsCancelBuildsNothing) {
    EXPECT_TRUE(ProgramStructureDialogs().Has(StructureDialogs::Kind::ScoreStructure));
    ShownMessages messages;
    VirtualTimerModule timer;
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        if (!OpenTwoScores(frame)) return ADD_FAILURE() << "two new scores expected", void();
        const std::vector<std::uint8_t> first = BytesOf(*OpenScoreDocuments()[0]);
        const std::vector<std::uint8_t> second = BytesOf(*OpenScoreDocuments()[1]);
        // The label mode is cleared first, so the part-names value checked at the end can only
        // have been set after this point.
        ViewSettings().SetWord(vv::kFlags, static_cast<std::uint16_t>(ViewSettings().Word(vv::kFlags) & ~vv::kLabelModeBits));
        std::vector<std::string> titles;
        bool found = false;
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto* dialog = dynamic_cast<CScoreStructureDlg*>(&modal);
            found = dialog != nullptr;
            // An unexpected modal is closed so that its loop ends and the test can go on to fail
            // on `found`. The trailing void() drops the bool that close() returns, since the
            // action returns nothing.
            if (!dialog) return modal.close(), void();
            for (const StructureItem& item : dialog->m_working.Items(kDocuments)) titles.push_back(item.name);
            QTest::mouseClick(dialog->Button(IDCANCEL), Qt::LeftButton);
        });
        ScoreStructureCommand(frame);
        EXPECT_TRUE(found);
        EXPECT_EQ(titles, (std::vector<std::string>{"First.vov", "Second.vov"}));
        EXPECT_EQ(OpenScoreDocuments().size(), 2u);
        // EXPECT_EQ does not stop the test, so the size is checked again before indexing.
        if (OpenScoreDocuments().size() >= 2) {
            EXPECT_EQ(BytesOf(*OpenScoreDocuments()[0]), first);
            EXPECT_EQ(BytesOf(*OpenScoreDocuments()[1]), second);
        }
        EXPECT_EQ(ViewSettings().Word(vv::kFlags) & vv::kLabelModeBits, kPartNames) << "the part names are shown";
        AfxGetApp()->CloseAllDocuments(false);
    });
    for (const Message& m : messages.shown) ADD_FAILURE() << "a message was shown: " << m.text;
}

// Both documents selected with the mouse, joined and applied.
void JoinBothAndApply(CMainFrame& frame, bool* joinEnabled = nullptr) {
    // The action captures the pointer itself, which may be null, and writes through it while the
    // command below is still running.
    QtTestApp::WhenModalShown([joinEnabled](QWidget& modal) {
        auto* dialog = dynamic_cast<CScoreStructureDlg*>(&modal);
        if (!dialog) return ADD_FAILURE() << "the Score Structure dialog expected", modal.close(), void();
        ClickItem(*dialog, kDocuments, 0, Qt::NoModifier);
        // Control adds the second document to the selection; a plain click would be expected to
        // select it alone.
        ClickItem(*dialog, kDocuments, 1, Qt::ControlModifier);
        // Read before Join is clicked, since joining may change what the button allows.
        if (joinEnabled) *joinEnabled = dialog->Button(kJoin)->isEnabled();
        QTest::mouseClick(dialog->Button(kJoin), Qt::LeftButton);
        QTest::mouseClick(dialog->Button(IDOK), Qt::LeftButton);
        // A refused arrangement would leave the dialog open.
        if (dialog->isVisible()) QTest::mouseClick(dialog->Button(IDCANCEL), Qt::LeftButton);
    });
    ScoreStructureCommand(frame);
}

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string, which never equals the kept text it is compared with.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ScoreStructureDialogUserTest, TwoScoresJoinedAndAppliedOpenAThirdWindowOfBothScoresParts) {
    ShownMessages messages;
    VirtualTimerModule timer;
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        if (!OpenTwoScores(frame)) return ADD_FAILURE() << "two new scores expected", void();
        CEMFDoc& first = *OpenScoreDocuments()[0];
        CEMFDoc& second = *OpenScoreDocuments()[1];
        // Bytes and part counts are taken before the join, as the expected values for both the
        // sources and the built score.
        const std::vector<std::uint8_t> firstBytes = BytesOf(first);
        const std::vector<std::uint8_t> secondBytes = BytesOf(second);
        const std::vector<int> firstParts = PartCounts(first);
        const std::vector<int> secondParts = PartCounts(second);

        bool joinEnabled = false;
        JoinBothAndApply(frame, &joinEnabled);
        EXPECT_TRUE(joinEnabled);

        const auto windows = AfxGetApp()->GetOpenDocuments(kMaskScore);
        EXPECT_EQ(windows.size(), 3u);
        if (OpenScoreDocuments().size() == 3) {
            CEMFDoc& built = *OpenScoreDocuments()[2];
            EXPECT_EQ(built.GetTitle(), "First1.vov");
            EXPECT_FALSE(built.GetViews().empty()) << "shown in a window";
            // The order matters: counts of {4} and {2} must come out as {4, 2}, the first score's
            // parts before the second's.
            std::vector<int> both = firstParts;
            both.insert(both.end(), secondParts.begin(), secondParts.end());
            EXPECT_EQ(PartCounts(built), both);
        }
        EXPECT_EQ(BytesOf(first), firstBytes);
        EXPECT_EQ(BytesOf(second), secondBytes);
        AfxGetApp()->CloseAllDocuments(false);
    });
    for (const Message& m : messages.shown) ADD_FAILURE() << "a message was shown: " << m.text;
}

// The built score is titled "First1.vov" and has no file yet. Save as PDF
// proposes "First1", and whether the user takes that name or types the
// score's own, the PDF goes to a ".pdf" file and a score saved as
// "First1.vov" in that folder is left as it was.
TEST(ScoreStructureDialogUserTest, SaveAsPdfOfTheUnsavedBuiltScoreNeverWritesOverAScore) {
    ShownMessages messages;
    VirtualTimerModule timer;
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        if (!OpenTwoScores(frame)) return ADD_FAILURE() << "two new scores expected", void();
        JoinBothAndApply(frame);
        if (OpenScoreDocuments().size() != 3) return ADD_FAILURE() << "no built score", void();
        ASSERT_EQ(OpenScoreDocuments()[2]->GetTitle(), "First1.vov");
        // The folder and its files are removed when this lambda ends, so every file check has to
        // happen inside it.
        QTemporaryDir folder;
        const std::string dir = folder.path().toStdString();
        const std::string score = dir + "/First1.vov";
        const std::string kept = "a score the user saved before";
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before anything is printed.
        std::ofstream(score, std::ios::binary) << kept;

        const struct {
            const char* typed;  // empty: the proposed name accepted
            // In the second case the ending is added to the whole typed name, not put in place of
            // ".vov".
            const char* written;
        } cases[] = {{"", "First1.pdf"}, {"First1.vov", "First1.vov.pdf"}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.written);
            std::string proposed;
            ScopedFileChooser chooser([&](const FileDialogRequest& request) {
                proposed = request.fileName;
                // An empty `typed` starts with the terminating zero, so the proposed name is used.
                // Typing "First1.vov" gives exactly the path of the kept score, the case where an
                // overwrite could happen.
                return FileDialogAnswer{true, {dir + "/" + (*c.typed ? std::string(c.typed) : request.fileName)}, 1};
            });
            // Two score parts: the print scope is asked, and the whole score printed.
            QtTestApp::WhenModalShown([](QWidget& modal) {
                auto* scope = dynamic_cast<CPrintScopeDlg*>(&modal);
                if (!scope) return ADD_FAILURE() << "the print scope question expected", modal.close(), void();
                for (QPushButton* button : scope->findChildren<QPushButton*>()) {
                    // Returning after the first match matters, because the click may close the
                    // dialog whose buttons are being walked.
                    if (button->text() == QLatin1String("OK")) return button->click();
                }
            });
            FindMenuAction(frame.menuBar(), viewcmd::kSaveAsPdf)->trigger();
            QTest::qWait(20);
            EXPECT_EQ(proposed, "First1");
            // Checked after each case, so a failure is traced to the name that caused it.
            EXPECT_EQ(FileText(score), kept);
            EXPECT_FALSE(PdfPageSizes(dir + "/" + c.written).empty());
        }
        AfxGetApp()->CloseAllDocuments(false);
    });
    // Messages are collected throughout the run and checked once it is over; a single one fails
    // the test.
    for (const Message& m : messages.shown) ADD_FAILURE() << "a message was shown: " << m.text;
}

}  // namespace
}  // namespace lyr::test
