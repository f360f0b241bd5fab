/*
 * Checks the dialog that ties the pages of a score to pages of image files. Real image files are
 * made in a temporary folder with Ghostscript and QImage, and the dialog is opened over `rows`,
 * one entry for each score page. Most tests call its methods directly; the one for Cancel and OK
 * drives it as a modal dialog. A ScopedFileChooser answers the file dialog and a
 * RecordingMessageSink collects the messages, so nothing waits for a user. The document settings
 * are shared by the whole process and are put back after each test.
 */
#include "tools/dialogs/AssociateImagesDlg.h"

#include <QCheckBox>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "imaging/library/GhostscriptLibrary.h"
#include "imaging/ui/ImagePreview.h"
#include "model/score/DocumentSettings.h"
#include "platform/ui/FileDialog.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr {
namespace {

namespace fs = std::filesystem;
using test::QtTestApp;

// Makes OnInitDialog public, so that a test can fill the dialog's lists without entering a modal
// loop.
class OpenedAssociateImagesDlg : public CAssociateImagesDlg {
public:
    using CAssociateImagesDlg::CAssociateImagesDlg;
    using CAssociateImagesDlg::OnInitDialog;
};

// A score page with no image yet: an empty path and 0 for both the image page and the file's page
// count. Part and page count from 0, though the dialog shows them from 1.
ImageAssociation ScorePage(int part, int page) {
    return ImageAssociation{"", 0, 0, static_cast<std::uint16_t>(part), static_cast<std::uint16_t>(page)};
}

std::vector<std::string> Column(const QTreeWidget& list, int column) {
    std::vector<std::string> texts;
    for (int row = 0; row < list.topLevelItemCount(); ++row) texts.push_back(list.topLevelItem(row)->text(column).toStdString());
    return texts;
}

std::vector<std::string> Items(const QListWidget& list) {
    std::vector<std::string> texts;
    for (int row = 0; row < list.count(); ++row) texts.push_back(list.item(row)->text().toStdString());
    return texts;
}

// Reads in binary mode so that no byte is translated. A file that can't be opened gives an empty
// string.
std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A score of three pages in one score part, and image files in a folder of
// their own: a three-page TIFF, a one-page BMP, a PDF of two pages and a
// text file.
class AssociateImagesDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        rows = {ScorePage(0, 0), ScorePage(0, 1), ScorePage(0, 2)};
        // The OK test changes these settings, so a copy is kept for TearDown.
        savedSettings = DocumentSettings();
        gs = LoadGhostscript(nullptr);
        ASSERT_NE(gs, nullptr) << "libgs is one of the program's dependencies";
        const fs::path ps = Path("pages.ps");
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before Ghostscript reads it. It has three showpage operators and so makes three pages.
        std::ofstream(ps) << "%!PS\n<< /PageSize [72 72] >> setpagedevice\n"
                             "0 36 36 36 rectfill showpage\n36 0 36 36 rectfill showpage\n"
                             "0 0 36 36 rectfill showpage\n";
        // The output name holds no page number pattern, so the three pages go into one TIFF. The
        // first argument stands in the place of the program's name.
        ASSERT_EQ(RunGhostscript(gs, {"gs", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-dQUIET", "-r72", "-sDEVICE=tiffg4",
                                      "-sOutputFile=" + Path("sonata.tif").string(), ps.string()}),
                  0);
        QImage bmp(40, 30, QImage::Format_RGB32);
        // A new QImage has undefined pixels until it is filled.
        bmp.fill(Qt::white);
        ASSERT_TRUE(bmp.save(QString::fromStdString(Path("cover.bmp").string()), "BMP"));
        std::ofstream(Path("notes.txt")) << "not an image";
    }
    void TearDown() override { DocumentSettings() = savedSettings; }

    fs::path Path(const std::string& name) const { return fs::path(folder.path().toStdString()) / name; }
    // Converts the same pages.ps, so a PDF made here has three pages as well.
    fs::path MakePdf(const std::string& name) {
        const fs::path pdf = Path(name);
        // EXPECT is used because ASSERT can't stand in a function that returns a value.
        EXPECT_EQ(RunGhostscript(gs, {"ps2pdf", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-dQUIET", "-sDEVICE=pdfwrite",
                                      "-sOutputFile=" + pdf.string(), Path("pages.ps").string()}),
                  0);
        return pdf;
    }

    // Declared first, so it is constructed before the members below and destroyed after them.
    QtTestApp qt;
    test::RecordingMessageSink messages;
    // Deletes the folder and what the test put in it when the fixture is destroyed.
    QTemporaryDir folder;
    const GhostscriptApi* gs = nullptr;
    std::vector<ImageAssociation> rows;
    VovDocumentSettings savedSettings;
};

TEST_F(AssociateImagesDlgTest, PageRowsNameTheScorePartOnlyWhenThereAreSeveral) {
    rows[1] = ImageAssociation{"/scans/old.tif", 2, 4, 0, 1};
    // The second argument is the number of score parts. With 1 the rows read "page 1"; with 2,
    // further down, they read "part 1, page 1".
    OpenedAssociateImagesDlg single(rows, 1);
    single.OnInitDialog();
    EXPECT_EQ(Column(*single.PageList(), 0), (std::vector<std::string>{"page 1", "page 2", "page 3"}));
    // The path /scans/old.tif is shown without its folder, followed by the image page, 2 of the
    // file's 4.
    EXPECT_EQ(Column(*single.PageList(), 1), (std::vector<std::string>{"", "old.tif, p. 2", ""}));
    EXPECT_EQ(single.PageList()->headerItem()->text(0), "VOV");
    EXPECT_EQ(single.PageList()->headerItem()->text(1), "Associated Image");
    EXPECT_EQ(single.PageList()->currentItem(), single.PageList()->topLevelItem(0));

    std::vector<ImageAssociation> two{ScorePage(0, 0), ScorePage(0, 1), ScorePage(1, 0)};
    OpenedAssociateImagesDlg several(two, 2);
    several.OnInitDialog();
    EXPECT_EQ(Column(*several.PageList(), 0),
              (std::vector<std::string>{"part 1, page 1", "part 1, page 2", "part 2, page 1"}));
}

TEST_F(AssociateImagesDlgTest, LoadingListsEveryPageOfTheChosenFiles) {
    OpenedAssociateImagesDlg dialog(rows, 1);
    dialog.OnInitDialog();
    FileDialogRequest asked;
    // Keeps a copy of the request so that it can be checked after LoadImage has returned.
    ScopedFileChooser chooser([&](const FileDialogRequest& request) {
        asked = request;
        return FileDialogAnswer{true, {Path("sonata.tif").string(), Path("cover.bmp").string()}, 1};
    });
    dialog.LoadImage();
    EXPECT_EQ(asked.title, "Add files to associate");
    EXPECT_TRUE(asked.bMultiSelect);
    EXPECT_TRUE(asked.bFileMustExist);
    ASSERT_EQ(asked.filters.size(), 2u);
    EXPECT_EQ(asked.filters[0].patterns, "*.tif;*.pdf;*.bmp");
    EXPECT_EQ(asked.filters[1].patterns, "*.*");
    // The answer names sonata.tif first, yet cover.bmp heads the list. A file of one page is
    // listed without a page number, so 3 + 1 pages give these four entries.
    EXPECT_EQ(Items(*dialog.ImageList()),
              (std::vector<std::string>{"cover.bmp", "sonata.tif, p. 1", "sonata.tif, p. 2", "sonata.tif, p. 3"}));
    // The list was empty before, so the former count is 0 and the first new entry is selected.
    EXPECT_EQ(dialog.ImageList()->currentRow(), 0);  // at the former item count
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(AssociateImagesDlgTest, APdfIsConvertedBesideItIntoAFreeName) {
    OpenedAssociateImagesDlg dialog(rows, 1);
    dialog.OnInitDialog();
    const fs::path pdf = MakePdf("SCORE.PDF");
    // The return value is the number of pages added. The capital extension is accepted and
    // replaced, giving SCORE.tif.
    EXPECT_EQ(dialog.AddImageFile(pdf.string()), 3);
    EXPECT_TRUE(fs::exists(Path("SCORE.tif")));
    // The list refers to the converted TIFF, not to the PDF it came from.
    EXPECT_EQ(dialog.Walk().Items().front().path, Path("SCORE.tif").string());

    // A TIFF of that name is the user's: the conversion goes elsewhere.
    const fs::path other = MakePdf("part.pdf");
    std::ofstream(Path("part.tif")) << "keep me";
    EXPECT_EQ(dialog.AddImageFile(other.string()), 3);
    EXPECT_EQ(Bytes(Path("part.tif")), "keep me");
    EXPECT_TRUE(fs::exists(Path("part-2.tif")));
    bool listed = false;
    // The pages of SCORE.tif are still listed, so the whole list is searched instead of its front.
    for (const ImageAssociation& item : dialog.Walk().Items()) listed = listed || item.path == Path("part-2.tif").string();
    EXPECT_TRUE(listed);
}

TEST_F(AssociateImagesDlgTest, AFileThatAddsNothingSaysWhy) {
    OpenedAssociateImagesDlg dialog(rows, 1);
    dialog.OnInitDialog();
    struct Case {
        std::string path;
        const char* says;
    };
    // The long name has 260 + 4 = 264 characters even before the folder is added. No such file
    // exists either, yet the one message expected is about its length.
    const Case cases[] = {
        {Path("notes.txt").string(), "holds no image that can be read"},
        {Path("gone.tif").string(), "holds no image that can be read"},
        {Path(std::string(260, 'x') + ".tif").string(), "longer than 255 characters"},
    };
    for (const Case& c : cases) {
        // Clears the earlier messages, so that exactly one has to come from this case.
        messages.Clear();
        EXPECT_EQ(dialog.AddImageFile(c.path), 0) << c.says;
        ASSERT_EQ(messages.Messages().size(), 1u) << c.says;
        EXPECT_NE(messages.Messages()[0].text.find(c.says), std::string::npos) << messages.Messages()[0].text;
    }
    EXPECT_TRUE(dialog.Walk().Items().empty());
}

TEST_F(AssociateImagesDlgTest, AssociateWalksDownThePagesAndPreviews) {
    OpenedAssociateImagesDlg dialog(rows, 1);
    dialog.OnInitDialog();
    // Checked before anything is loaded, so the preview has to appear as part of loading.
    dialog.PreviewBox()->setChecked(true);
    ScopedFileChooser chooser([&](const FileDialogRequest&) {
        return FileDialogAnswer{true, {Path("sonata.tif").string()}, 1};
    });
    dialog.LoadImage();
    EXPECT_TRUE(dialog.Preview()->HasPreview());
    // Each call ties the current image to the current page and moves down by itself. Three calls
    // fill pages 1 to 3 with no selection made in between, and a tied image leaves the list.
    for (int click = 0; click < 3; ++click) dialog.Associate();
    EXPECT_EQ(Column(*dialog.PageList(), 1),
              (std::vector<std::string>{"sonata.tif, p. 1", "sonata.tif, p. 2", "sonata.tif, p. 3"}));
    EXPECT_EQ(dialog.ImageList()->count(), 0);
    EXPECT_FALSE(dialog.Preview()->HasPreview());  // nothing left to show
    // A dialog constructed directly on `rows` changes them at once, without an OK. Image pages
    // count from 1, so the last one equals the file's page count.
    EXPECT_EQ(rows[2].imagePage, 3);
    EXPECT_EQ(rows[2].filePages, 3);
}

TEST_F(AssociateImagesDlgTest, CancelLeavesTheListAndOkHandsItBack) {
    const auto run = [&](const char* button, bool preview) {
        // The callback has to be registered before the dialog runs, because
        // RunAssociateImagesDialog returns only once the dialog is closed. The button's name and
        // the preview flag are captured by value.
        QtTestApp::WhenModalShown([&, button, preview](QWidget& shown) {
            auto& dialog = static_cast<CAssociateImagesDlg&>(shown);
            dialog.AddImageFile(Path("cover.bmp").string());
            dialog.ImageList()->setCurrentRow(0);
            dialog.Associate();
            dialog.PreviewBox()->setChecked(preview);
            for (QPushButton* push : dialog.findChildren<QPushButton*>()) {
                // The button is found by its text, and its click ends the modal loop.
                if (push->text() == QLatin1String(button)) push->click();
            }
        });
        return RunAssociateImagesDialog(rows, 1);
    };
    // Starts the byte at a known 0. Cancel must leave it so although the preview box was checked,
    // while OK with the box checked sets bit 0.
    DocumentSettings().SetByte(42, 0x00);
    EXPECT_FALSE(run("Cancel", true));
    EXPECT_EQ(rows[0].filePages, 0);
    EXPECT_EQ(rows[0].path, "");
    EXPECT_EQ(DocumentSettings().Byte(42), 0x00);

    EXPECT_TRUE(run("OK", true));
    EXPECT_EQ(rows[0].path, Path("cover.bmp").string());
    EXPECT_EQ(rows[0].imagePage, 1);
    EXPECT_EQ(rows[0].filePages, 1);
    // Masked, so that the byte's other bits don't matter to this check.
    EXPECT_EQ(DocumentSettings().Byte(42) & 0x01, 0x01);
}

}  // namespace
}  // namespace lyr
