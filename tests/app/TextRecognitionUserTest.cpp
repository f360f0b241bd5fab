// File > Recognize... of an engraved song with texts (score_texts.tif) and a
// song of the accuracy corpus (song.tif), with Text and English chosen on the
// Options tab of Begin Recognition: the progress dialog runs through both
// pages, each page is read for text while it is up, and the scores' notes
// are those recognised with Text off. A Cancel pressed in the progress
// dialog during the text pass of the second page stops that page and keeps
// the first.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCheckBox>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/ProgressDlg.h"
#include "app/program/OpenByExtension.h"
#include "document/EMFDoc.h"
#include "document/ScoreCommandIds.h"
#include "document/UnifyAfterRecognitionDlg.h"
#include "document/recognition/BeginRecognitionDlg.h"
#include "document/recognition/RecognitionOptionControls.h"
#include "ocr/TextRecognitionContext.h"
#include "ocr/TextRecognitionDriver.h"
#include "platform/core/HookSlot.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApp.h"
#include "recognition/ImageFileRecognition.h"
#include "recognition/analysis/PageRecognitionHooks.h"
#include "store/blocks/StaffWalk.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/RecognitionEnd.h"
#include "tests/ocr/engine/DictionaryPaths.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingMessageSink.h"
#include "tests/support/TestPaths.h"
#include "tools/dialogs/SystemReportDlg.h"

namespace lyr::test {
namespace {

const std::filesystem::path kTexts = SourcePath("tests/data/recognition/score_texts.tif");
const std::filesystem::path kSong = SourcePath("tests/data/recognition/corpus/song.tif");

// The program's text recognition, watched from inside the job: what the
// progress dialog says while each page's text is read and how many words
// the page gave; on the page `cancelAt` (from 0) the user presses Cancel in
// the progress dialog as the text pass begins.
class WatchedTextPass final : public TextRecognitionHooks {
public:
    int Prepare(std::span<const std::uint8_t> pageDib, int language) override {
        return TextRecognitionDriverHooks().Prepare(pageDib, language);
    }
    void FindTextZones() override {
        ProgressDlg* progress = CurrentProgressDlg();
        shown.push_back(progress != nullptr ? progress->MessageText() : std::string("(no progress dialog)"));
        if (static_cast<int>(shown.size()) - 1 == cancelAt && progress != nullptr) {
            cancelShown = progress->CancelButton()->isVisible();
            progress->CancelButton()->click();
        }
        TextRecognitionDriverHooks().FindTextZones();
        const TextRecognitionContext* context = TextRecContext();
        words.push_back(context != nullptr ? static_cast<int>(context->Words().size()) : -1);
    }
    void End() override { TextRecognitionDriverHooks().End(); }

    int cancelAt = -1;
    bool cancelShown = false;
    std::vector<std::string> shown;
    std::vector<int> words;
};

// What the score plays, staff by staff in score order: each stem's value,
// dots and direction and each note's step, head, ties and accidental.
std::vector<std::vector<int>> Notes(ScoreData data) {
    std::vector<std::vector<int>> notes;
    ForEachStaff(data, [&](const StaffPlace&, MemBlock block) {
        const StaffStreamView stream(block.Bytes());
        for (int at = 0; at >= 0; at = stream.NextRecord(at)) {
            const auto record = stream.Stream().subspan(static_cast<std::size_t>(at));
            if (stream.TagAt(at) == tag::kStem) {
                notes.push_back({GetField(record, rec::stem::kDuration), GetField(record, rec::stem::kDots),
                                 GetField(record, rec::stem::kStemBits) & rec::stem::kStemUp});
            } else if (stream.TagAt(at) == tag::kNote) {
                notes.push_back({GetField(record, rec::note::kStep), GetField(record, rec::note::kHead),
                                 GetField(record, rec::note::kTies), GetField(record, rec::note::kAccidental)});
            }
        }
        return true;
    });
    return notes;
}

// The stems carrying an articulation (the song has none).
int Articulated(ScoreData data) {
    int marked = 0;
    ForEachStaff(data, [&](const StaffPlace&, MemBlock block) {
        const StaffStreamView stream(block.Bytes());
        for (int at = 0; at >= 0; at = stream.NextRecord(at))
            if (stream.TagAt(at) == tag::kStem &&
                GetField(stream.Stream().subspan(static_cast<std::size_t>(at)), rec::stem::kArticulations) != 0)
                ++marked;
        return true;
    });
    return marked;
}

struct Recognition {
    int scores = 0;
    int pages = 0;  // of the new score
    std::vector<std::vector<int>> notes;
    int articulated = 0;
    bool reported = false;  // the System Report was shown
    std::vector<std::string> messages;
};

// File > Recognize..., Add Files to List... with both pages (listed as
// the list sorts them: the song with texts first), the Options tab's Text
// and language as given, Begin Recognition; the System Report is closed.
Recognition RecognizeBothPages(bool text, WatchedTextPass& pass) {
    ScopedXdgFolders folders;
    RecordingMessageSink messages;
    ScopedFileChooser chooser([](const FileDialogRequest&) {
        FileDialogAnswer answer;
        answer.bAccepted = true;
        answer.paths = {kSong.string(), kTexts.string()};
        return answer;
    });
    Recognition out;
    RunProgram(
        [&](CWinApp& app, CMainFrame& frame) {
            bool begun = false;
            QtTestApp::WhenModalShown([&](QWidget& modal) {
                auto* dialog = dynamic_cast<CBeginRecognitionDlg*>(&modal);
                EXPECT_NE(dialog, nullptr);
                if (dialog == nullptr) return;
                for (QPushButton* button : dialog->findChildren<QPushButton*>())
                    if (button->text() == QStringLiteral("&Add Files to List...")) button->click();
                dialog->Tabs()->setCurrentIndex(kOptionsTab);
                dialog->Options()->Text()->setChecked(text);
                if (text) {
                    dialog->Options()->Language()->setCurrentIndex(1);
                    EXPECT_EQ(dialog->Options()->Language()->currentText().toStdString(), "English");
                }
                begun = dialog->List()->count() >= 2;
                CloseSystemReport(out.reported);
                dialog->BeginButton()->click();
            });
            QAction* recognize = FindMenuAction(frame.menuBar(), scorecmd::kRecognize);
            EXPECT_NE(recognize, nullptr);
            if (recognize == nullptr) return;
            recognize->trigger();
            EXPECT_TRUE(begun);
            // The System Report comes from the event loop.
            EXPECT_TRUE(QTest::qWaitFor([&] { return out.reported; }, 10000));
            const std::vector<CDocument*> scores = app.GetOpenDocuments(kMaskScore);
            out.scores = static_cast<int>(scores.size());
            if (scores.size() != 1) return;
            auto* doc = dynamic_cast<CEMFDoc*>(scores.front());
            if (doc == nullptr) return;
            ForEachStaff(doc->GetScore()->GetData(), [&](const StaffPlace& place, MemBlock) {
                out.pages = std::max(out.pages, place.page + 1);
                return true;
            });
            out.notes = Notes(doc->GetScore()->GetData());
            out.articulated = Articulated(doc->GetScore()->GetData());
        },
        [&] {
            SetMessageSink(&messages);
            SetTextDictionaryFolder(kBuiltDictionaryFolder);
            TextRecognitionSlot().Set(&pass);
            UnifyQuestionSlot().Set(&KeepSignatures);
        });
    for (const Message& message : messages.Messages()) out.messages.push_back(message.text);
    SetTextDictionaryFolder(".");
    return out;
}

TEST(TextRecognitionUserTest, BothPagesAreReadForTextUnderTheProgressDialogAndKeepTheirNotes) {
    if (*kBuiltDictionaryFolder == '\0') GTEST_SKIP() << "the build made no dictionaries";
    WatchedTextPass off;
    const Recognition plain = RecognizeBothPages(false, off);
    EXPECT_TRUE(off.shown.empty()) << "Text off reads no text";
    EXPECT_EQ(plain.scores, 1);
    EXPECT_EQ(plain.pages, 2);
    EXPECT_TRUE(plain.reported);
    EXPECT_TRUE(plain.messages.empty()) << plain.messages.front();

    WatchedTextPass on;
    const Recognition read = RecognizeBothPages(true, on);
    EXPECT_EQ(on.shown, (std::vector<std::string>{PageProgressText(kTexts.string(), 1), PageProgressText(kSong.string(), 1)}));
    ASSERT_EQ(on.words.size(), 2u);
    EXPECT_GE(on.words[0], 45) << "the words of the song with texts";
    EXPECT_EQ(read.scores, 1);
    EXPECT_EQ(read.pages, 2);
    EXPECT_TRUE(read.reported);
    EXPECT_TRUE(read.messages.empty()) << read.messages.front();
    EXPECT_FALSE(plain.notes.empty());
    EXPECT_EQ(read.notes, plain.notes) << "the notes are those read with Text off";
    // The song has no articulations: with Text off lyrics under notes are
    // read as some; their text zones keep most of them away.
    EXPECT_LT(read.articulated, plain.articulated);
}

TEST(TextRecognitionUserTest, ACancelDuringTheTextPassStopsThatPageAndKeepsThePageBefore) {
    if (*kBuiltDictionaryFolder == '\0') GTEST_SKIP() << "the build made no dictionaries";
    WatchedTextPass whole;
    const Recognition both = RecognizeBothPages(true, whole);

    WatchedTextPass cancelled;
    cancelled.cancelAt = 1;
    const Recognition kept = RecognizeBothPages(true, cancelled);
    EXPECT_TRUE(cancelled.cancelShown) << "the progress dialog offers Cancel";
    ASSERT_EQ(whole.words.size(), 2u);
    ASSERT_EQ(cancelled.words.size(), 2u) << "no page after the cancelled one";
    EXPECT_EQ(cancelled.words[0], whole.words[0]);
    EXPECT_GT(whole.words[1], 0);
    EXPECT_EQ(cancelled.words[1], 0) << "the text pass stopped";
    EXPECT_EQ(kept.scores, 1);
    EXPECT_EQ(kept.pages, 1) << "the page before is kept";
    EXPECT_EQ(both.pages, 2);
    EXPECT_FALSE(kept.notes.empty());
    EXPECT_LT(kept.notes.size(), both.notes.size());
    for (const std::string& message : kept.messages) ADD_FAILURE() << "message: " << message;
}

}  // namespace
}  // namespace lyr::test
