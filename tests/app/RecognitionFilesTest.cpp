// The files of a recognition as the user meets them in the running program:
// File > Recognize offers the image already open (a page recognised before
// not again), Add Files starts in the
// last image folder with the last filter (also after a restart), and a PDF
// beside a TIFF of its name asks before the TIFF is converted over.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/CompositionRoot.h"
#include "app/MainFrame.h"
#include "app/program/OpenByExtension.h"
#include "document/EMFDoc.h"
#include "document/ScoreCommandIds.h"
#include "document/UnifyAfterRecognitionDlg.h"
#include "document/recognition/BeginRecognitionDlg.h"
#include "imaging/interface/ImageBuffer.h"
#include "imaging/library/GhostscriptLibrary.h"
#include "imaging/library/ImagingEntryPoints.h"
#include "imaging/ui/ImageDoc.h"
#include "platform/core/HookSlot.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Profile.h"
#include "platform/ui/WinApp.h"
#include "recognition/analysis/RecognitionPageList.h"
#include "store/cursor/ScoreCursor.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/RecognitionEnd.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingMessageSink.h"
#include "tests/support/TestPaths.h"
#include "tools/dialogs/SystemReportDlg.h"

namespace lyr::test {
namespace {

// A bilevel TIFF of blank pages; its folder is made.
std::string MakePages(const std::filesystem::path& path, int pages) {
    std::filesystem::create_directories(path.parent_path());
    for (int page = 0; page < pages; ++page) {
        ImageBuffer image;
        EXPECT_EQ(image.CreateBlank(64, 32, 1), 0);
        EXPECT_EQ(image.SaveToFile(path, kFormatTiffG4, page > 0), 0);
    }
    return path.string();
}

std::vector<char> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

QStringList Lines(const CBeginRecognitionDlg& d) {
    QStringList lines;
    for (int row = 0; row < d.List()->count(); ++row) lines << d.List()->item(row)->text();
    return lines;
}

QPushButton* AddFilesButton(const CBeginRecognitionDlg& d) {
    for (QPushButton* button : d.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("&Add Files to List...")) return button;
    return nullptr;
}

// The program on throw-away settings (kept over several runs), with the file
// dialogs answered by `choose` and the messages recorded; `body` runs once
// the main window is shown, which closes after it.
struct Program {
    ScopedXdgFolders folders;
    RecordingMessageSink messages;
    std::vector<FileDialogRequest> fileDialogs;
    std::function<FileDialogAnswer(const FileDialogRequest&)> choose = [](const FileDialogRequest&) {
        return FileDialogAnswer{};
    };

    void Run(const std::function<void(CWinApp&, CMainFrame&)>& body) {
        ScopedFileChooser chooser([this](const FileDialogRequest& request) {
            fileDialogs.push_back(request);
            return choose(request);
        });
        RunProgram(body, [this] { SetMessageSink(&messages); });
    }
    // File > Recognize... from the menu bar; `inDialog` runs in the Begin
    // Recognition dialog, which is then cancelled.
    void Recognize(CMainFrame& frame, const std::function<void(CBeginRecognitionDlg&)>& inDialog) {
        bool shown = false;
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto* dialog = dynamic_cast<CBeginRecognitionDlg*>(&modal);
            ASSERT_NE(dialog, nullptr);
            shown = true;
            inDialog(*dialog);
            dialog->reject();
        });
        QAction* recognize = FindMenuAction(frame.menuBar(), scorecmd::kRecognize);
        ASSERT_NE(recognize, nullptr);
        recognize->trigger();
        EXPECT_TRUE(shown);
    }
    std::string Folder(const char* name) const { return folders.Root() + "/" + name; }
};

// An image opened with File > Open is listed in Begin Recognition with its
// first page selected, and Add Files then starts in its folder.
TEST(RecognitionFilesTest, FileRecognizeOffersTheOpenImageAndAddFilesStartsInItsFolder) {
    Program program;
    const std::string pages = MakePages(program.Folder("scans") + "/two.tif", 2);
    QStringList lines;
    std::vector<int> selected;
    program.Run([&](CWinApp& app, CMainFrame& frame) {
        ASSERT_NE(dynamic_cast<CImageDoc*>(app.OpenDocumentFile(pages)), nullptr);
        program.Recognize(frame, [&](CBeginRecognitionDlg& d) {
            lines = Lines(d);
            selected = d.Selection();
            AddFilesButton(d)->click();
        });
        EXPECT_EQ(app.CountOpenDocuments(kMaskImage), 1) << "the image stays open";
    });
    EXPECT_EQ(lines, (QStringList{"two.tif p  1", "two.tif p  2"}));
    EXPECT_EQ(selected, std::vector<int>{0});
    ASSERT_EQ(program.fileDialogs.size(), 1u);
    EXPECT_EQ(program.fileDialogs[0].initialDir, program.Folder("scans"));
    EXPECT_TRUE(program.messages.Messages().empty());
}

// The pages of every score part of the one open score; -1 without exactly one.
int ScorePages(CWinApp& app) {
    const std::vector<CDocument*> scores = app.GetOpenDocuments(kMaskScore);
    auto* doc = scores.size() == 1 ? dynamic_cast<CEMFDoc*>(scores.front()) : nullptr;
    if (doc == nullptr) return -1;
    SetCurrentScore(doc->GetHeader());
    const ScoreData data = doc->GetScore()->GetData();
    int pages = 0;
    EmfResetCursor(data, kScratchRow);
    for (int part = 0, parts = EmfPartCount(data, kScratchRow); part < parts; ++part) {
        if (EmfSeekPart(data, kScratchRow, part) != 0) pages += EmfPageCount(data, kScratchRow);
    }
    EmfResetCursor(data, kScratchRow);
    return pages;
}

// Two pages opened one after the other, each recognised with File >
// Recognize and Begin Recognition as offered: the second recognition lists
// the second page alone, selected, and makes a score of that one page.
TEST(RecognitionFilesTest, APageRecognisedBeforeIsNotOfferedWithTheNextOne) {
    Program program;
    const std::filesystem::path scans = program.Folder("scans");
    std::filesystem::create_directories(scans);
    const struct {
        const char* source;
        const char* name;
    } pages[] = {{"tests/data/recognition/four_staves.tif", "first.tif"}, {"tests/data/recognition/clefs.tif", "second.tif"}};
    for (const auto& page : pages) std::filesystem::copy_file(SourcePath(page.source), scans / page.name);
    program.Run([&](CWinApp& app, CMainFrame& frame) {
        UnifyQuestionSlot().Set(&KeepSignatures);
        for (const auto& page : pages) {
            SCOPED_TRACE(page.name);
            // The score of the page before is closed unsaved, from its window's File menu.
            if (app.CountOpenDocuments(kMaskScore) > 0) {
                program.messages.Answer(MsgAnswer::No);
                FindMenuAction(frame.menuBar(), ID_FILE_CLOSE)->trigger();
                QTest::qWait(20);
                ASSERT_EQ(app.CountOpenDocuments(kMaskScore), 0);
            }
            ASSERT_NE(dynamic_cast<CImageDoc*>(app.OpenDocumentFile((scans / page.name).string())), nullptr);
            QStringList lines;
            std::vector<int> selected;
            bool reported = false;
            QtTestApp::WhenModalShown([&](QWidget& modal) {
                auto* dialog = dynamic_cast<CBeginRecognitionDlg*>(&modal);
                if (dialog == nullptr) return ADD_FAILURE() << "Begin Recognition expected", modal.close(), void();
                lines = Lines(*dialog);
                selected = dialog->Selection();
                CloseSystemReport(reported);
                dialog->BeginButton()->click();
            });
            FindMenuAction(frame.menuBar(), scorecmd::kRecognize)->trigger();
            EXPECT_TRUE(QTest::qWaitFor([&] { return reported; }, 20000));
            EXPECT_EQ(lines, QStringList{page.name});
            EXPECT_EQ(selected, std::vector<int>{0});
            EXPECT_EQ(ScorePages(app), 1);
        }
        EXPECT_EQ(app.CountOpenDocuments(kMaskImage), 2) << "both pages stay open";
        app.CloseAllDocuments(false);
    });
}

// The recognition reads the file: an image changed since it was saved is
// saved first when the user says so, and left out when the user cancels.
TEST(RecognitionFilesTest, AChangedImageIsSavedFirstOrLeftOutAsTheUserSays) {
    const struct {
        const char* what;
        MsgAnswer answer;
        bool listed;
        bool stillModified;
    } cases[] = {{"Yes: saved, then listed", MsgAnswer::Yes, true, false},
                 {"No: listed as it is in the file", MsgAnswer::No, true, true},
                 {"Cancel: not listed", MsgAnswer::Cancel, false, true}};
    Program program;
    const std::string page = MakePages(program.Folder("scans") + "/one.tif", 1);
    program.Run([&](CWinApp& app, CMainFrame& frame) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            auto* image = dynamic_cast<CImageDoc*>(app.OpenDocumentFile(page));
            ASSERT_NE(image, nullptr);
            image->SetModifiedFlag(true);
            program.messages.Clear();
            program.messages.Answer(c.answer);
            int lines = -1;
            program.Recognize(frame, [&](CBeginRecognitionDlg& d) { lines = d.List()->count(); });
            EXPECT_EQ(lines, c.listed ? 1 : 0);
            EXPECT_EQ(image->IsModified(), c.stillModified);
            ASSERT_EQ(program.messages.Messages().size(), 1u);
            EXPECT_NE(program.messages.Messages()[0].text.find(page), std::string::npos)
                << program.messages.Messages()[0].text;
            app.CloseAllDocuments(false);
        }
    });
}

// The folder and filter of Add Files, and the folder an image was last saved
// to in the image editor, are where Add Files starts after a restart.
TEST(RecognitionFilesTest, AddFilesRemembersTheImageFolderAndFilterOverARestart) {
    Program program;
    const std::string page = MakePages(program.Folder("scans") + "/page.tif", 1);
    std::filesystem::create_directories(program.Folder("saved"));
    std::string answer;
    program.choose = [&](const FileDialogRequest&) {
        FileDialogAnswer chosen;
        chosen.bAccepted = !answer.empty();
        if (chosen.bAccepted) chosen.paths = {answer};
        chosen.nFilterIndex = 2;  // "All files"
        return chosen;
    };
    const auto addFiles = [&](CMainFrame& frame) {
        program.Recognize(frame, [](CBeginRecognitionDlg& d) { AddFilesButton(d)->click(); });
    };
    // Files added from "scans" with "All files".
    answer = page;
    program.Run([&](CWinApp&, CMainFrame& frame) { addFiles(frame); });
    // The next run starts there; then the image editor saves a page to "saved".
    answer.clear();
    program.Run([&](CWinApp& app, CMainFrame& frame) {
        addFiles(frame);
        auto* image = dynamic_cast<CImageDoc*>(app.OpenDocumentFile(page));
        ASSERT_NE(image, nullptr);
        answer = program.Folder("saved") + "/copy.tif";
        std::string path;
        ASSERT_TRUE(image->AskSaveFileName(path, true));
        answer.clear();
    });
    // The run after that starts in "saved".
    program.Run([&](CWinApp&, CMainFrame& frame) { addFiles(frame); });
    ASSERT_EQ(program.fileDialogs.size(), 4u);
    EXPECT_EQ(program.fileDialogs[1].initialDir, program.Folder("scans"));
    EXPECT_EQ(program.fileDialogs[1].nFilterIndex, 2);
    EXPECT_EQ(program.fileDialogs[3].initialDir, program.Folder("saved"));
    EXPECT_EQ(GetProfileString("Recent File List", "File1"), page);
}

// A one-page PDF of a square of ink, made by the interpreter.
std::string MakePdf(const std::filesystem::path& pdf) {
    const std::filesystem::path ps = pdf.parent_path() / "page.ps";
    std::ofstream(ps) << "%!PS\n<< /PageSize [72 72] >> setpagedevice\n0 36 36 36 rectfill showpage\n";
    const GhostscriptApi* api = LoadGhostscript(nullptr);
    EXPECT_NE(api, nullptr) << "libgs is one of the program's dependencies";
    if (api == nullptr) return {};
    const int code = RunGhostscript(api, {"ps2pdf", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
                                          "-sOutputFile=" + pdf.string(), ps.string()});
    EXPECT_TRUE(code == 0 || code == kGhostscriptQuit) << code;
    return pdf.string();
}

// Adding x.pdf beside an x.tif asks first: the TIFF is used as it is, or
// converted over, or nothing is added; it is never replaced unasked.
TEST(RecognitionFilesTest, APdfBesideItsTiffAsksBeforeTheTiffIsConvertedOver) {
    QtTestApp qt;
    ScopedXdgFolders folders;
    RecordingMessageSink messages;
    const std::string pdf = MakePdf(folders.Root() + "/x.pdf");
    const std::filesystem::path tiff = folders.Root() + "/x.tif";
    const struct {
        const char* what;
        const char* choice;  // the radio button's text; null: Cancel
        bool kept;
        int added;
    } cases[] = {{"use the existing file", "Don't convert PDF, just use this file.", true, 3},
                 {"cancel", nullptr, true, 0},
                 {"convert again", "Delete this file and convert PDF again.", false, 1}};
    auto hooks = InstallProgramHooks();
    const ScopedHook<MessageSink> recorded{MessageSinkSlot(), &messages};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakePages(tiff, 3);
        const std::vector<char> before = FileBytes(tiff);
        QString title;
        QString shownPath;
        bool convertAgainFirst = false;
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            title = modal.windowTitle();
            if (auto* path = modal.findChild<QLineEdit*>()) shownPath = path->text();
            QList<QRadioButton*> radios = modal.findChildren<QRadioButton*>();
            convertAgainFirst = !radios.isEmpty() && radios.front()->isChecked() &&
                                radios.front()->text() == QStringLiteral("Delete this file and convert PDF again.");
            auto* question = qobject_cast<QDialog*>(&modal);
            ASSERT_NE(question, nullptr);
            if (c.choice == nullptr) {
                question->reject();
                return;
            }
            for (QRadioButton* radio : radios)
                if (radio->text() == QLatin1String(c.choice)) radio->click();
            question->accept();
        });
        RecognitionPageList result;
        CBeginRecognitionDlg d(result);
        EXPECT_EQ(d.AddImageFileToList(pdf), c.added);
        EXPECT_EQ(title, QStringLiteral("PDF to Tiff conversion"));
        EXPECT_EQ(shownPath.toStdString(), tiff.string());
        EXPECT_TRUE(convertAgainFirst);
        EXPECT_EQ(FileBytes(tiff) == before, c.kept);
        int pages = 0;
        EXPECT_EQ(GetImageFilePageCount(tiff, &pages), 0);
        EXPECT_EQ(pages, c.kept ? 3 : 1);
    }
}

}  // namespace
}  // namespace lyr::test
