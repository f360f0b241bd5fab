#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "document/ScoreToolDialogs.h"
#include "platform/ui/Clipboard.h"
#include "tests/document/view/TwoPartScore.h"

namespace lyr {
namespace {

// Associate Image Files: the dialog gives page 0 "a.tif" (page 2 of 3) and
// page 1 "b.tif", a file in which it found no page.
class AssociateDialog : public ScoreToolDialogs {
public:
    bool Has(Kind dialog) const override { return dialog == Kind::AssociateImageFiles; }
    // Keeps a copy of the list as it arrived, before changing it, so the test can check what the
    // command offered. With fewer than two pages it answers false, since both entries are written
    // below.
    bool AssociateImageFiles(std::vector<ImageAssociation>& list, int parts) override {
        seenParts = parts;
        seen = list;
        if (list.size() < 2) return false;
        list[0].path = first;
        list[0].imagePage = 2;
        list[0].filePages = 3;
        list[1].path = second;
        list[1].imagePage = 1;
        list[1].filePages = 0;
        return true;
    }
    // The test must set both paths before it runs the command, as they are handed out from within
    // it.
    std::string first, second;
    std::vector<ImageAssociation> seen;
    int seenParts = 0;
};

class CopyAndAssociateTest : public test::TwoPartScoreFixture {
protected:
    // Moves the view's own cursor row to the page and then back to page 0 of the part. Callers may
    // rely on that row standing on page 0 afterwards.
    static std::string PagePath(CEMFView* view, int page) {
        CEMFDoc* doc = view->ScoreDocument();
        SetCurrentScore(doc->GetHeader());
        const ScoreData data = doc->GetScore()->GetData();
        const int row = view->CursorRow();
        EmfSeekPage(data, row, page);
        const auto field = EmfPageImagePath(data, row);
        // The field is a byte array of fixed length: the path ends at the first zero byte, or at
        // the field's end if there is none.
        std::string path(field.begin(), std::find(field.begin(), field.end(), std::uint8_t{0}));
        EmfSeekPage(data, row, 0);
        return path;
    }
};

TEST_F(CopyAndAssociateTest, ThePictureHasTheScreenSizeOnlyWhenAskedAndIsBlackAndWhite) {
    CEMFView* view = OpenNewScore();
    ASSERT_NE(view, nullptr);
    view->SetZoom(6, nullptr, nullptr);  // 25 %
    struct Case {
        const char* name;
        std::uint16_t flags;
        QSize size;
    };
    // The rectangle is 100 x 60 pixels on screen. At 25 % this covers 400 x 240 page units, the
    // picture's size without the flag; with 0x8000 it stays 100 x 60.
    for (const Case& c : {Case{"page units", 0, QSize(400, 240)}, Case{"as on screen", 0x8000, QSize(100, 60)}}) {
        SCOPED_TRACE(c.name);
        ViewSettings().SetWord(vovviewblock::kFlags, c.flags);
        view->Tracker().rect = RECT{40, 40, 140, 100};
        const QImage picture = view->CopyPicture();
        EXPECT_EQ(picture.size(), c.size);
        EXPECT_EQ(picture.depth(), 1);
        EXPECT_EQ(picture.color(0), qRgb(0, 0, 0));
        EXPECT_EQ(picture.color(1), qRgb(255, 255, 255));
    }
}

TEST_F(CopyAndAssociateTest, CopyPutsThePictureOnTheClipboardAndGivesBackTheToolClass) {
    CEMFView* view = OpenNewScore();
    ASSERT_NE(view, nullptr);
    view->SetZoom(6, nullptr, nullptr);
    CPaletteManager& palettes = PaletteManager();
    const std::uint32_t before = palettes.State() & editmode::kClassMask;
    // The class in use is saved before the selection mode replaces it, because the copy command is
    // expected to return to the saved one.
    palettes.SetSavedClassBits(before);
    palettes.SetToolBits(editmode::kClassMask, 0x200);  // the selection rectangle's mode
    // 200 x 120 pixels at 25 % make the 800 x 480 picture expected below.
    view->Tracker().rect = RECT{0, 0, 200, 120};  // the title at the page's top
    view->OnCommand(ID_EDIT_COPY);
    const QImage copied = GetClipboardImage();
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.size(), QSize(800, 480));
    bool black = false;
    for (int y = 0; y < copied.height(); ++y) {
        for (int x = 0; x < copied.width(); ++x) {
            // The mask drops the alpha byte, leaving only the colour to compare.
            const QRgb pixel = copied.pixel(x, y) & 0xFFFFFF;
            ASSERT_TRUE(pixel == 0 || pixel == 0xFFFFFF);
            black = black || pixel == 0;
        }
    }
    // A blank white picture would pass the checks on size and colours, so at least one black pixel
    // has to prove that the title was drawn.
    EXPECT_TRUE(black);
    // Equal left and right edges mean that the copy has emptied the selection rectangle.
    EXPECT_EQ(view->Tracker().rect.right, view->Tracker().rect.left);
    EXPECT_EQ(palettes.State() & editmode::kClassMask, before);
}

TEST_F(CopyAndAssociateTest, AssociatedImagesAreWrittenUnlessTheFileHasNoPageAndTheFrameSplits) {
    CEMFView* view = OpenNewScore();
    ASSERT_NE(view, nullptr);
    // The dialog's answer needs two pages, and the second is a copy of the first.
    ASSERT_TRUE(AddPageCopy(view));
    AssociateDialog dialog;
    ScopedHook<ScoreToolDialogs> guard{ScoreToolDialogsSlot(), &dialog};
    dialog.first = (folder / "a.tif").string();
    dialog.second = (folder / "b.tif").string();
    // Both files exist on disk, so b.tif is left out only because the dialog reports 0 pages for
    // it.
    std::ofstream(dialog.first) << "image";
    std::ofstream(dialog.second) << "image";
    // Events still pending from opening the window are handled first, so that the single row is a
    // settled state and a later split comes from the command.
    QCoreApplication::processEvents();
    CEMFSplitter* splitter = SplitterOf(view);
    ASSERT_EQ(splitter->GetRowCount(), 1);
    // Measured before the command, since splitting makes this viewport smaller.
    const int height = view->viewport()->height();

    view->OnCommand(viewcmd::kAssociateImageFiles);
    EXPECT_EQ(dialog.seenParts, 1);
    EXPECT_EQ(dialog.seen.size(), 2u);
    EXPECT_EQ(PagePath(view, 0), dialog.first);
    EXPECT_EQ(PagePath(view, 1), "");
    CEMFDoc* doc = view->ScoreDocument();
    // Reads page 0, where PagePath left the cursor row. The 2 is the image page the dialog chose
    // within a.tif.
    EXPECT_EQ(EmfGetPageFlags(doc->GetScore()->GetData(), view->CursorRow()), 2);
    EXPECT_TRUE(doc->IsModified());
    ASSERT_EQ(splitter->GetRowCount(), 2);
    int upper = 0, minimum = 0;
    splitter->GetRowInfo(0, upper, minimum);
    EXPECT_EQ(upper, height / 2);
}

}  // namespace
}  // namespace lyr
