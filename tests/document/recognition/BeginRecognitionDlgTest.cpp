// The Begin Recognition dialog on the offscreen platform with small TIFF
// files made by the test: the lines of added files, the buttons, Save As
// into one file, what Begin Recognition and Cancel hand back and store, the
// preview of the selected page, and where Add Files starts.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

#include "document/recognition/BeginRecognitionDlg.h"
#include "document/recognition/RecognitionOptionControls.h"
#include "imaging/interface/ImageBuffer.h"
#include "imaging/interface/ImageHandle.h"
#include "imaging/library/ImageObject.h"
#include "imaging/library/ImagingEntryPoints.h"
#include "imaging/ui/ImagePreview.h"
#include "model/score/DocumentSettings.h"
#include "platform/ui/Profile.h"
#include "platform/ui/WinDefs.h"
#include "recognition/analysis/RecognitionOptions.h"
#include "tests/app/AppTestFolders.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {
namespace {

namespace rs = recognitionsettings;

// The document settings are global, so they are copied when the fixture is built, replaced by the
// built-in ones for the test and put back afterwards. Without that, options stored by one test
// would decide the starting state of the next.
class BeginRecognitionDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        DocumentSettings() = VovDocumentSettings::BuiltIn();
    }
    void TearDown() override { DocumentSettings() = m_saved; }

    // A bilevel TIFF file of `pages` blank pages in the test's folder.
    std::string MakeTiff(const char* name, int pages) {
        const std::string path = m_dir.filePath(QString::fromLatin1(name)).toStdString();
        for (int page = 0; page < pages; ++page) {
            ImageBuffer image;
            // Each page is one pixel wider than the one before, 64, 65, 66, so a page can be
            // recognized by its width after it has been copied to another file.
            EXPECT_EQ(image.CreateBlank(64 + page, 32, 1), 0);
            // The last argument appends: the first page starts the file and later ones are added
            // to it.
            EXPECT_EQ(image.SaveToFile(path, kFormatTiffG4, page > 0), 0);
        }
        return path;
    }
    // A one-page bilevel TIFF whose left half is black.
    std::string MakeHalfBlackTiff(const char* name, int width, int height) {
        const std::string path = m_dir.filePath(QString::fromLatin1(name)).toStdString();
        ImageBuffer image;
        EXPECT_EQ(image.CreateBlank(width, height, 1), 0);
        ImageObject* page = image.Image();
        // A clear bit is black in the image interface.
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = page->m_pBits + static_cast<std::ptrdiff_t>(y) * page->m_nBytesPerLine;
            // Pixels are packed eight to a byte with the leftmost in the high bit. For x = 10 the
            // byte is 1 and the mask 0x80 >> 2 = 0x20, whose bit is cleared.
            for (int x = 0; x < width / 2; ++x) row[x >> 3] &= static_cast<std::uint8_t>(~(0x80 >> (x & 7)));
        }
        EXPECT_EQ(image.SaveToFile(path, kFormatTiffG4, false), 0);
        return path;
    }
    static QPushButton* ButtonNamed(const CBeginRecognitionDlg& d, const QString& text) {
        // The text is compared as set, including the & of the shortcut. The result is null when no
        // button matches.
        for (QPushButton* button : d.findChildren<QPushButton*>())
            if (button->text() == text) return button;
        return nullptr;
    }
    static QStringList Shown(const CBeginRecognitionDlg& d) {
        QStringList lines;
        for (int row = 0; row < d.List()->count(); ++row) lines << d.List()->item(row)->text();
        return lines;
    }

    // Every test adds its files to the recent-file list: kept in throw-away
    // settings, not the user's.
    ScopedXdgFolders m_settings;
    // Qt needs its application object before a widget is made, so this member exists before the
    // dialogs that the tests create as locals.
    QtTestApp m_qt;
    RecordingMessageSink m_messages;
    QTemporaryDir m_dir;
    VovDocumentSettings m_saved = DocumentSettings();
    // Each dialog works on this list by reference; the tests read it after the dialog has closed.
    RecognitionPageList m_result;
};

TEST_F(BeginRecognitionDlgTest, AddedFilesShowInNameOrderWithEveryPageOfAFile) {
    CBeginRecognitionDlg d(m_result);
    // The result is the number of lines added, one per page, hence 3 for x.tif. b.tif is added
    // first to show that the list sorts by name, and a page number appears only for a file with
    // several pages.
    EXPECT_EQ(d.AddImageFileToList(MakeTiff("b.tif", 1)), 1);
    EXPECT_EQ(d.AddImageFileToList(MakeTiff("a.tif", 1)), 1);
    EXPECT_EQ(d.AddImageFileToList(MakeTiff("x.tif", 3)), 3);
    EXPECT_EQ(Shown(d), (QStringList{"a.tif", "b.tif", "x.tif p  1", "x.tif p  2", "x.tif p  3"}));
    EXPECT_EQ(d.Lines().Item(4).page, 3);
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(BeginRecognitionDlgTest, AFileThatCannotBeCountedIsReportedAndAddsNothing) {
    CBeginRecognitionDlg d(m_result);
    const std::string path = m_dir.filePath(QStringLiteral("junk.tif")).toStdString();
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the dialog opens the file.
    std::ofstream(path) << "not an image";
    EXPECT_EQ(d.AddImageFileToList(path), 0);
    EXPECT_EQ(d.List()->count(), 0);
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.Messages()[0].caption, path);
    EXPECT_EQ(m_messages.Messages()[0].text, kColorImageText);
    EXPECT_EQ(m_messages.Messages()[0].icon, MsgIcon::Exclamation);
}

TEST_F(BeginRecognitionDlgTest, ButtonsFollowTheListAndItsSelection) {
    CBeginRecognitionDlg d(m_result);
    // Replaces the question for a part name, so no dialog blocks the test. Appending to the name
    // shows what was suggested: the result "x part" means the suggestion was the file name without
    // its extension.
    d.SetPartNameAsker([](std::string& name) {
        name += " part";
        return true;
    });
    d.AddImageFileToList(MakeTiff("x.tif", 3));
    d.AddImageFileToList(MakeTiff("y.tif", 1));
    // Rows 0 and 1 are the first two pages of x.tif. Grouping folds them into a single line at the
    // same place, and that line becomes the selection.
    d.Select({0, 1});
    d.GroupButton()->click();
    EXPECT_EQ(Shown(d), (QStringList{"PART: x part", "x.tif p  3", "y.tif"}));
    EXPECT_EQ(d.Selection(), (std::vector<int>{0}));
    EXPECT_FALSE(d.BeginButton()->isEnabled());  // a group and loose pages
    EXPECT_FALSE(d.GroupButton()->isEnabled());
    EXPECT_FALSE(d.MoveUpButton()->isEnabled());

    d.Select({0, 1});
    d.MoveUp();  // the first is the top line: nothing moves
    EXPECT_EQ(Shown(d), (QStringList{"PART: x part", "x.tif p  3", "y.tif"}));
    // Removing the last line moves the selection to the new last line, row 1. That is why Move
    // Down goes off and Move Up comes on.
    d.Select({2});
    d.RemoveButton()->click();
    EXPECT_EQ(Shown(d), (QStringList{"PART: x part", "x.tif p  3"}));
    EXPECT_EQ(d.Selection(), (std::vector<int>{1}));
    EXPECT_FALSE(d.MoveDownButton()->isEnabled());
    EXPECT_TRUE(d.MoveUpButton()->isEnabled());
}

TEST_F(BeginRecognitionDlgTest, SaveAsOverAFileReplacesItAndListsItsPagesUngrouped) {
    CBeginRecognitionDlg d(m_result);
    // The target already exists with one page. Four pages after saving mean it was replaced;
    // appending would give five.
    const std::string target = MakeTiff("all.tif", 1);
    d.AddImageFileToList(MakeTiff("x.tif", 3));
    d.AddImageFileToList(MakeTiff("a.tif", 1));
    d.SetPartNameAsker([](std::string&) { return true; });
    // The list is a.tif followed by the three pages of x.tif, so rows 1 and 2 are pages 1 and 2 of
    // x.tif.
    d.Select({1, 2});
    d.GroupToScorePart();
    d.SetSavePathAsker([&](std::string& path, bool& g4) {
        path = target;
        g4 = true;
        return true;
    });
    ASSERT_TRUE(d.SaveAs());
    EXPECT_EQ(Shown(d), (QStringList{"all.tif p  1", "all.tif p  2", "all.tif p  3", "all.tif p  4"}));
    int pages = 0;
    ASSERT_EQ(GetImageFilePageCount(target, &pages), 0);
    EXPECT_EQ(pages, 4);
    // In list order: a.tif, then the group's pages 1 and 2 of x.tif, then its page 3.
    ImageBuffer second;
    ASSERT_EQ(second.LoadFromFile(target, 2, false), 0);
    int width = 0, height = 0, bits = 0;
    second.GetInfo(&width, &height, &bits);
    // Page 1 of x.tif is 64 wide and its page 2 is 65, so a swap of the grouped pages would show
    // here.
    EXPECT_EQ(width, 64);
    // Nothing but the target is left in the folder.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.path().toStdString())) files += entry.is_regular_file();
    // The three are all.tif, x.tif and a.tif; a temporary file left by the save would make four.
    EXPECT_EQ(files, 3);
}

TEST_F(BeginRecognitionDlgTest, SaveAsThatCannotLoadAPageLeavesTheTargetAndTheList) {
    CBeginRecognitionDlg d(m_result);
    const std::string target = MakeTiff("all.tif", 1);
    const std::string gone = MakeTiff("gone.tif", 2);
    d.AddImageFileToList(gone);
    // Cut short only after it was added: the pages were counted while the file was whole, so the
    // failure comes when Save As loads them.
    std::filesystem::resize_file(gone, 10);
    d.SetSavePathAsker([&](std::string& path, bool&) {
        path = target;
        return true;
    });
    EXPECT_FALSE(d.SaveAs());
    EXPECT_EQ(Shown(d), (QStringList{"gone.tif p  1", "gone.tif p  2"}));
    int pages = 0;
    ASSERT_EQ(GetImageFilePageCount(target, &pages), 0);
    // Still the single page it was made with, so a failed load must not have touched the target.
    EXPECT_EQ(pages, 1);
    EXPECT_FALSE(m_messages.Messages().empty());
}

TEST_F(BeginRecognitionDlgTest, BeginHandsOverOneGroupOfThePagesAndStoresTheOptions) {
    const std::string b = MakeTiff("b.tif", 1);
    const std::string a = MakeTiff("a.tif", 2);
    CBeginRecognitionDlg d(m_result);
    int tab = -1;
    bool previewHidden = false;
    // DoModal blocks until the dialog closes, so the steps are registered beforehand and run once
    // it is shown. What they see is kept in locals and checked afterwards; `tab` starts at -1 so
    // that steps which never ran cannot pass.
    QtTestApp::WhenModalShown([&](QWidget&) {
        tab = d.Tabs()->currentIndex();
        previewHidden = d.Preview()->isHidden();
        d.AddImageFileToList(b);
        d.AddImageFileToList(a);
        // The built-in settings have pedals on, so one click turns them off, and the stored word
        // must lack that bit while the automatic preview bit stays.
        d.Options()->Pedals()->click();
        d.BeginButton()->click();
    });
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(tab, kOptionsTab);
    EXPECT_TRUE(previewHidden);
    std::vector<std::string> walked;
    // The walk gives a group and then its pages. Loose pages are handed over in one group named
    // after the first file in list order, a.tif, although b.tif was added first.
    for (RecognitionPageItem* item = m_result.First(); item; item = m_result.Next())
        walked.push_back(item->IsGroup() ? "group " + item->path : item->path + " " + std::to_string(item->page));
    EXPECT_EQ(walked, (std::vector<std::string>{"group a", a + " 1", a + " 2", b + " 1"}));
    const std::uint16_t options = DocumentSettings().Word(rs::kOptions);
    EXPECT_EQ(options & kRecognizePedals, 0);
    EXPECT_NE(options & kRecognizeAutoPreview, 0);
}

TEST_F(BeginRecognitionDlgTest, CancelHandsOverNothingAndStoresNothing) {
    const std::string a = MakeTiff("a.tif", 1);
    // A full copy taken before the dialog exists, so the comparison of bytes below catches a
    // change to a setting other than the clicked option too.
    const VovDocumentSettings before = DocumentSettings();
    CBeginRecognitionDlg d(m_result);
    QtTestApp::WhenModalShown([&](QWidget&) {
        d.AddImageFileToList(a);
        d.Options()->Pedals()->click();
        d.reject();
    });
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    EXPECT_EQ(m_result.Size(), 0u);
    EXPECT_EQ(DocumentSettings().bytes, before.bytes);
}

// The Preview tab shows the selected page over the control: the page is
// centred with its black left half left of the middle, the rest of the
// control in the button face.
TEST_F(BeginRecognitionDlgTest, ThePreviewTabShowsTheSelectedPage) {
    const std::string page = MakeHalfBlackTiff("page.tif", 400, 600);
    CBeginRecognitionDlg d(m_result);
    QImage shot;
    QtTestApp::WhenModalShown([&](QWidget&) {
        d.AddImageFileToList(page);
        d.Select({0});
        d.Tabs()->setCurrentIndex(kPreviewTab);
        // Grabbed while the dialog is still open with the Preview tab in front, since the next
        // line closes it.
        shot = d.Preview()->grab().toImage();
        d.reject();
    });
    d.DoModal();
    ASSERT_FALSE(shot.isNull());
    const int middle = shot.height() / 2;
    // The samples lie an eighth of the width to either side of the middle, clear of the edge
    // between black and white. The limits of 64 and 240 leave room for smoothing when the page is
    // scaled.
    EXPECT_LT(qGray(shot.pixel(shot.width() * 3 / 8, middle)), 64) << "the black half";
    EXPECT_GT(qGray(shot.pixel(shot.width() * 5 / 8, middle)), 240) << "the white half";
    const QRgb face = d.Preview()->palette().button().color().rgb();
    EXPECT_EQ(shot.pixel(1, 1), face) << "outside the page";
}

// Add Files opens where the last files came from, with the filter chosen
// last, and offers the recent files' folders; the files chosen become the
// most recent.
TEST_F(BeginRecognitionDlgTest, AddFilesStartsInTheLastFolderWithTheLastFilter) {
    // A folder of its own makes the remembered folder distinguishable from the place where the
    // test's other files would go.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("scans")));
    const std::string page = MakeTiff("scans/page.tif", 1);
    const QString scans = QDir(m_dir.filePath(QStringLiteral("scans"))).absolutePath();
    const QString allFiles = QStringLiteral("All files (*)");
    CBeginRecognitionDlg d(m_result);
    QPushButton* add = ButtonNamed(d, QStringLiteral("&Add Files to List..."));
    ASSERT_NE(add, nullptr);
    struct Seen {
        QString folder;
        QString filter;
        QStringList history;
    };
    std::vector<Seen> seen;
    // Shows the file dialog and chooses `file` with the filter, or cancels.
    const auto addFiles = [&](const std::string& file, const QString& filter) {
        // The file and the filter are captured by value because the steps run later, when the
        // dialog appears. The folder, filter and history are recorded before anything is chosen,
        // so they show how the dialog opened.
        QtTestApp::WhenModalShown([&, file, filter](QWidget& modal) {
            auto* files = qobject_cast<QFileDialog*>(&modal);
            ASSERT_NE(files, nullptr);
            seen.push_back({files->directory().absolutePath(), files->selectedNameFilter(), files->history()});
            if (file.empty()) {
                static_cast<QDialog*>(files)->reject();
                return;
            }
            files->selectNameFilter(filter);
            files->selectFile(QString::fromStdString(file));
            // The cast is needed because accept is protected in QFileDialog but public in QDialog.
            // The call is virtual, so the file dialog's own handling still runs.
            static_cast<QDialog*>(files)->accept();
        });
        add->click();
    };
    addFiles(page, allFiles);
    EXPECT_EQ(Shown(d), QStringList{"page.tif"});
    // Opened a second time only to see where it starts; the empty name cancels it.
    addFiles({}, {});
    ASSERT_EQ(seen.size(), 2u);
    // The first dialog must not start with this filter already, or finding it in the second would
    // not prove that it was remembered.
    EXPECT_NE(seen[0].filter, allFiles);
    EXPECT_EQ(seen[1].folder, scans);
    EXPECT_EQ(seen[1].filter, allFiles);
    EXPECT_TRUE(seen[1].history.contains(scans)) << seen[1].history.join(';').toStdString();
    EXPECT_EQ(GetProfileString("Recent File List", "File1"), page);
}

}  // namespace
}  // namespace lyr::test
