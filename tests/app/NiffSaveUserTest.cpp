// File > Save As with the four NIFF save types on a new score: the program's
// NIFF exchange writes each file with its form, version and string-offset
// width, read back by the tests' own NIFF reader; and the music a user
// entered (notes, a tie, a slur, a syllable, a guitar chord) in its chunks.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSlider>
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
#include "model/elements/GuitarChordElement.h"
#include "notation/edit/records/RowRecords.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApp.h"
#include "store/records/RecordTags.h"
#include "store/records/ToolIds.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/FirstPageStaff.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/app/ScoreUser.h"
#include "tests/niff/NiffDump.h"
#include "tests/support/QtTestApp.h"
#include "tools/dialogs/GuitarChordDlg.h"

namespace lyr {
namespace {

std::vector<std::uint8_t> SavedFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// File > Save As "NIFF (*.nif)" of the active score (the Sibelius advice
// off), read back by the tests' reader; what the program showed goes to `shown`.
NiffDump SaveAsNiff(CMainFrame& frame, const std::string& path, test::ShownMessages& shown) {
    SetAppSettingsFlags(AppSettingsFlags() & ~appsetting::kSibeliusAdvice);
    ScopedHook<MessageSink> sink(MessageSinkSlot(), &shown);
    {
        ScopedFileChooser chooser([&](const FileDialogRequest&) { return FileDialogAnswer{true, {path}, 6}; });
        frame.OnCommand(ID_FILE_SAVE_AS);
    }
    NiffDump dump = DumpNiff(SavedFileBytes(path));
    EXPECT_TRUE(dump.Ok()) << (dump.errors.empty() ? "" : dump.errors.front());
    return dump;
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
        test::ShownMessages shown;
        const NiffDump dump = SaveAsNiff(frame, folders.TempFolder() + "/Notes.nif", shown);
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

// The chunks of the dump that stand for the music, in the file's order: one
// letter each (stem, note, tie, slur, lyric, chord symbol).
std::string MusicChunkOrder(const std::string& dump) {
    std::string order;
    for (std::size_t at = 0; at < dump.size();) {
        const std::size_t end = dump.find('\n', at);
        const std::string line = dump.substr(at, end - at);
        at = end == std::string::npos ? dump.size() : end + 1;
        const std::string chunk = line.substr(std::min(line.find_first_not_of(' '), line.size()));
        const struct {
            const char* kind;
            char letter;
        } kinds[] = {{"stem ", 's'}, {"note ", 'n'}, {"tie  ", 't'}, {"slur ", 'r'}, {"lyrc ", 'l'}, {"chrd ", 'c'}};
        for (const auto& k : kinds) {
            if (chunk.rfind(k.kind, 0) == 0) order += k.letter;
        }
    }
    return order;
}

// The user ties the last note of the first system to the first note of the
// second, slurs two notes, types a syllable under one and puts a guitar
// chord above the other, then saves as NIFF: the tie is exported with its
// nodes on both sides of the break, the slur with its start and end, the
// syllable as a lyric and the chord with its name, each in the order of the
// score.
TEST_F(NiffSaveUserTest, ATieAcrossTheSystemBreakASlurALyricAndAGuitarChordTheUserEnteredAreExported) {
    test::RunProgram([&](CWinApp&, CMainFrame& frame) {
        test::ScoreUser user{{frame}};
        FindMenuAction(frame.menuBar(), ID_FILE_NEW)->trigger();
        QTest::qWait(20);
        ASSERT_TRUE(user.TakeActiveView());
        frame.OnCommand(32834);  // Insert mode
        // The first staff of a system of the first page.
        const auto staffOf = [&](int system) {
            SetCurrentScore(user.Doc().GetHeader());
            const ScoreData data = user.Score().GetData();
            EmfResetCursor(data, kScratchRow);
            EmfSeekPart(data, kScratchRow, 0);
            EmfSeekPage(data, kScratchRow, 0);
            user.Score().SeekSystem(kScratchRow, system);
            user.Score().SeekStaff(kScratchRow, 0);
            RECT r{};
            user.Score().GetStaffRect(kScratchRow, &r);
            return r;
        };
        const RECT first = staffOf(0);
        const RECT second = staffOf(1);
        ASSERT_GT(second.top, first.bottom);
        const int middle = (first.top + first.bottom) / 2;
        const int step = (first.bottom - first.top) / 8;
        ASSERT_TRUE(test::ScoreUser::ChooseTool(tool::kQuarterNote));
        // Two notes to slur, then the note the tie leaves from at the system's end.
        user.ClickAt(first.left + 400, middle);
        user.ClickAt(first.left + 600, middle - step);
        user.ClickAt(first.right - 120, middle);
        user.ClickAt(second.left + 400, (second.top + second.bottom) / 2);
        ASSERT_TRUE(test::ScoreUser::ChooseTool(tool::kTie));
        user.ClickAt(first.right - 120, middle);
        ASSERT_TRUE(test::ScoreUser::ChooseTool(tool::kLegato));
        {
            QWidget* port = user.view->viewport();
            const QPoint from = user.Client(first.left + 350, first.top - 40);
            const QPoint to = user.Client(first.left + 650, first.bottom + 40);
            QTest::mouseMove(port, from);
            QTest::mousePress(port, Qt::LeftButton, {}, from);
            for (int i = 1; i <= 4; ++i) {
                const QPoint at = from + (to - from) * i / 4;
                QMouseEvent move(QEvent::MouseMove, at, port->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                                 Qt::NoModifier);
                QApplication::sendEvent(port, &move);
            }
            QTest::mouseRelease(port, Qt::LeftButton, {}, to);
            QCoreApplication::processEvents();
        }

        // A syllable under the first slurred note, typed in place.
        ASSERT_TRUE(test::ScoreUser::ChooseTool(tool::kLyric));
        user.ClickAt(first.left + 400 + 16, middle);
        EXPECT_TRUE(user.view->IsTextEditOpen()) << "the Lyric tool opened a syllable on the note";
        QTest::keyClicks(user.view, "la");
        QCoreApplication::processEvents();

        // A guitar chord above the second slurred note: the tool puts in the
        // chord it remembers; a click on that chord opens the Guitar Chord
        // dialog, where the user picks G from the library.
        ASSERT_TRUE(test::ScoreUser::ChooseTool(tool::kGuitarChord));
        const std::vector<int> notes = test::FirstStaffRecordOffsets(user.Score(), kScratchRow, tag::kVrte);
        ASSERT_GE(notes.size(), 2U);
        const RECT secondNote = BoxRect(RowRecord(user.Score(), kScratchRow, notes[1]));
        user.ClickAt(first.left + secondNote.left + 10, first.top - 80);
        std::vector<int> chords = test::FirstStaffRecordOffsets(user.Score(), kScratchRow, tag::kGuch);
        ASSERT_EQ(chords.size(), 1U) << "the tool put in one chord";
        const RECT box = BoxRect(RowRecord(user.Score(), kScratchRow, chords.front()));
        bool picked = false;
        test::QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto* dialog = dynamic_cast<CGuitarChordDlg*>(&modal);
            if (dialog == nullptr) {
                ADD_FAILURE() << "another dialog opened";
                if (auto* other = dynamic_cast<QDialog*>(&modal)) other->reject();
                return;
            }
            for (int entry = 0; entry <= dialog->Slider()->maximum() && !picked; ++entry) {
                dialog->Slider()->setValue(entry);
                std::string name;
                dialog->Chord().FormatName(name);
                picked = name == "G";
            }
            if (picked) {
                dialog->accept();
            } else {
                dialog->reject();
            }
        });
        user.ClickAt(first.left + (box.left + box.right) / 2, first.top + (box.top + box.bottom) / 2);
        EXPECT_TRUE(picked) << "the click on the chord opened the dialog, which offered G";
        chords = test::FirstStaffRecordOffsets(user.Score(), kScratchRow, tag::kGuch);
        ASSERT_EQ(chords.size(), 1U) << "the click edited the chord, it did not add one";
        {
            CGuitarChordElement chord(&user.Score(), kScratchRow, chords.front());
            std::string name;
            chord.FormatName(name);
            EXPECT_EQ(name, "G");
        }
        ASSERT_TRUE(test::ScoreUser::ChooseTool(tool::kQuarterNote));

        test::ShownMessages shown;
        const NiffDump dump = SaveAsNiff(frame, folders.TempFolder() + "/Curves.nif", shown);
        // The tie's nodes: on its note at the end of the first system and on the
        // one it reaches in the second (each side keeps its own pair).
        EXPECT_GE(CountIn(dump.text, " tie  "), 2U) << dump.text;
        const std::size_t firstSystem = dump.text.find("LIST syst");
        const std::size_t secondSystem = dump.text.find("LIST syst", firstSystem + 1);
        ASSERT_NE(secondSystem, std::string::npos) << dump.text;
        EXPECT_GE(CountIn(dump.text.substr(0, secondSystem), " tie  "), 1U) << "the tie leaves the first system";
        EXPECT_GE(CountIn(dump.text.substr(secondSystem), " tie  "), 1U) << "and reaches the second";
        EXPECT_EQ(CountIn(dump.text.substr(0, secondSystem), " slur "), 2U) << "the slur's start and end";
        EXPECT_EQ(CountIn(dump.text.substr(0, secondSystem), " lyrc "), 1U) << dump.text;
        EXPECT_NE(dump.text.find("\"la\""), std::string::npos) << "the syllable's text in the string table";
        EXPECT_EQ(CountIn(dump.text.substr(0, secondSystem), " chrd "), 1U) << dump.text;
        EXPECT_NE(dump.text.find("\"G\""), std::string::npos) << "the chord's name in the string table";
        EXPECT_EQ(CountIn(dump.text.substr(0, secondSystem), " gtgr "), 1U) << "G's diagram";
        // In the order of the score: the first note with its syllable and the
        // slur's start, the second with its chord symbol, the slur's end, the
        // note the tie leaves and, on the second system, the one it reaches.
        EXPECT_EQ(MusicChunkOrder(dump.text),
                  "lsrn"
                  "sncr"
                  "sntt"
                  "sntt")
            << dump.text;
        for (const Message& m : shown.shown) EXPECT_EQ(m.text.rfind("The score has been exported to", 0), 0u) << m.text;
        for (CDocument* open : AfxGetApp()->GetOpenDocuments(kMaskScore)) open->SetModifiedFlag(false);
    });
}

}  // namespace
}  // namespace lyr
