/*
 * Checks what a score view puts on paper, and that printing and the print preview leave the
 * screen's state as it was. Some tests print to a PDF and read its page sizes back; others hand
 * OnPrint a recording or image device and look at the calls or pixels. Hooks stand in for the
 * question of what to print and listen in on the fonts asked for while drawing. The view flags are
 * shared settings that printing changes for a while, so several tests compare them before, during
 * and after.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "document/EMFSplitter.h"
#include "document/ScoreToolDialogs.h"
#include "platform/ui/CommandIds.h"
#include "document/view/ViewColours.h"
#include "notation/layout/PageDrawing.h"
#include "platform/gfx/RecordingDC.h"
#include "platform/gfx/qt/QtImageDC.h"
#include "tests/document/view/TwoPartScore.h"
#include "tests/support/PdfPages.h"

namespace lyr {
namespace {

// The Print dialog's answer for scores of several score parts.
class ScopeDialog : public ScoreToolDialogs {
public:
    // Counts the question as well as answering it, since a score of one part must print without
    // being asked.
    int PrintScope() override {
        ++asked;
        return scope;
    }
    // 0 prints the current score part, 1 all of them, and -1 is a cancelled dialog.
    int scope = 0;
    int asked = 0;
};

// Notes, while the score draws its texts, the view flags and the scale.
class FontProbe : public ScoreFontHooks {
public:
    // Called for the texts as they are drawn, so it sees the flags in force at that moment and not
    // those before or after. The base class still supplies the font, which leaves the drawing
    // unchanged.
    FontDesc ScaleLogFont(CEMFScore& score, int row, const TextStyle& style, const ZoomRatio& zoom) override {
        flags.push_back(ViewSettings().Word(vovviewblock::kFlags));
        scales.push_back(zoom);
        return ScoreFontHooks::ScaleLogFont(score, row, style, zoom);
    }
    std::vector<std::uint16_t> flags;
    std::vector<ZoomRatio> scales;
};

class ScorePrintingTest : public test::TwoPartScoreFixture {
protected:
    // The frame of a page of the view's row (part, page): orientation and
    // resolution, and its size upright when given (turned for landscape).
    void SetFrame(CEMFView* view, int part, int page, int orientation, int resolution, int width = 0, int height = 0) {
        CEMFDoc* doc = view->ScoreDocument();
        SetCurrentScore(doc->GetHeader());
        const ScoreData data = doc->GetScore()->GetData();
        const int row = view->CursorRow();
        // The frame is reached by moving the view's own cursor row, so its part and page are noted
        // here and sought again at the end. Otherwise the view would be left on the page that was
        // changed.
        const int keepPart = EmfCurPart(data, row);
        const int keepPage = EmfCurPage(data, row);
        ASSERT_NE(EmfSeekPart(data, row, part), 0);
        ASSERT_NE(EmfSeekPage(data, row, page), 0);
        auto frame = EmfCurrentFrameInfo(data, row);
        fld::SetU16(frame, layout::frame::kOrientation, static_cast<std::uint16_t>(orientation));
        fld::SetU16(frame, layout::frame::kResolution, static_cast<std::uint16_t>(resolution));
        // A width of 0 leaves the stored size alone, which lets a test change only the orientation
        // and resolution.
        if (width > 0) {
            fld::SetU16(frame, layout::frame::kWidth, static_cast<std::uint16_t>(width));
            fld::SetU16(frame, layout::frame::kHeight, static_cast<std::uint16_t>(height));
        }
        // Orientation 2 is landscape, for which width and height change places: 2480 x 3508 is
        // stored as 3508 x 2480. This also turns a size that was already in the frame when none
        // was given.
        if (orientation == 2) {
            const std::uint16_t w = fld::U16(frame, layout::frame::kWidth);
            fld::SetU16(frame, layout::frame::kWidth, fld::U16(frame, layout::frame::kHeight));
            fld::SetU16(frame, layout::frame::kHeight, w);
        }
        // The part comes before the page, because the page number counts within the part.
        EmfSeekPart(data, row, keepPart);
        EmfSeekPage(data, row, keepPage);
    }

    ScopeDialog dialog;
    ScopedHook<ScoreToolDialogs> dialogGuard{ScoreToolDialogsSlot(), &dialog};
};

TEST_F(ScorePrintingTest, ThePdfHoldsThePartOrTheWholeScoreAsChosen) {
    CEMFView* view = OpenTwoByTwo();
    ASSERT_NE(view, nullptr);
    struct Case {
        const char* name;
        int scope;
        std::size_t pages;
    };
    // The score has two parts of two pages each, which gives 2 pages for one part and 4 for both.
    // The name also serves as the file name, so no case reads the PDF of another.
    for (const Case& c : {Case{"current score part", 0, 2}, Case{"all score parts", 1, 4}, Case{"cancelled", -1, 0}}) {
        SCOPED_TRACE(c.name);
        dialog.scope = c.scope;
        const std::filesystem::path pdf = folder / (std::string(c.name) + ".pdf");
        // A cancelled dialog makes PrintToPdf return false, and the file then yields no pages.
        EXPECT_EQ(view->PrintToPdf(pdf.string()), c.pages > 0);
        EXPECT_EQ(test::PdfPageSizes(pdf.string()).size(), c.pages);
    }
}

TEST_F(ScorePrintingTest, OneScorePartPrintsAllItsPagesUnaskedEachOnItsOwnPaper) {
    CEMFView* view = OpenNewScore();
    ASSERT_NE(view, nullptr);
    // Letter (2550 x 3300 at 300 dpi), then A4 in landscape (3508 x 2480).
    SetFrame(view, 0, 0, 1, 300, 2550, 3300);
    // The copy is made after the first frame is set and then gets a frame of its own, so the two
    // pages differ in both size and orientation.
    ASSERT_TRUE(AddPageCopy(view));
    SetFrame(view, 0, 1, 2, 300, 2480, 3508);
    const std::filesystem::path pdf = folder / "score.pdf";
    ASSERT_TRUE(view->PrintToPdf(pdf.string()));
    EXPECT_EQ(dialog.asked, 0);
    const auto pages = test::PdfPageSizes(pdf.string());
    ASSERT_EQ(pages.size(), 2u);
    // PDF sizes are in points, 72 to the inch: 2550 / 300 * 72 is 612 and 3300 / 300 * 72 is 792.
    // The landscape page gives 841.9 by 595.2, hence the tolerance of 1.
    EXPECT_NEAR(pages[0].width(), 612, 1);
    EXPECT_NEAR(pages[0].height(), 792, 1);
    EXPECT_NEAR(pages[1].width(), 842, 1);
    EXPECT_NEAR(pages[1].height(), 595, 1);
}

TEST_F(ScorePrintingTest, APageLiesInTheMiddleOfItsSheet) {
    CEMFView* view = OpenNewScore();
    ASSERT_NE(view, nullptr);
    SetFrame(view, 0, 0, 1, 300, 2550, 3300);
    // Letter at 96 dpi; the page at 97 % is 792 x 1024 of its 816 x 1056.
    RecordingDC sheet(RECT{0, 0, 816, 1056});
    CPrintInfo info;
    info.SetMaxPage(1);
    view->OnPrint(sheet, &info);
    // The first origin set is the one that places the page on the sheet, so only the front of the
    // list is compared.
    const auto origins = sheet.CallsStartingWith("SetViewportOrg(");
    ASSERT_FALSE(origins.empty());
    // Half of what is left over on each axis: (816 - 792) / 2 is 12 and (1056 - 1024) / 2 is 16.
    EXPECT_EQ(origins.front(), "SetViewportOrg(12,16)");
}

TEST_F(ScorePrintingTest, PaperGetsNoActiveStaffAndInBlackNoVoiceColoursWhileTheScreenKeepsThem) {
    CEMFView* view = OpenNewScore();
    ASSERT_NE(view, nullptr);
    FontProbe probe;
    ScopedHook<ScoreFontHooks> probeGuard{ScoreFontSlot(), &probe};
    // Each bit has its own check: the grey staves and the colours must be gone on paper, and the
    // black-printing bit must be gone on screen.
    const std::uint16_t flags = vovviewblock::kGreyOtherStaves | kPrintInBlack | 1;  // voice colours
    ViewSettings().SetWord(vovviewblock::kFlags, flags);
    SetFrame(view, 0, 0, 1, 0);  // a frame without a resolution

    QImage paper(850, 1100, QImage::Format_RGB32);
    QtImageDC dc(&paper, 100);
    CPrintInfo info;
    info.SetMaxPage(1);
    info.m_nCurPage = 1;
    view->OnPrint(dc, &info);
    ASSERT_FALSE(probe.flags.empty());
    for (std::uint16_t drawn : probe.flags) {
        EXPECT_EQ(drawn & vovviewblock::kGreyOtherStaves, 0);
        EXPECT_EQ(drawn & vovviewblock::kColourModeBits, 0);
    }
    // The scale is the 97 percent of the page times the 100 dpi of the device. The frame's
    // resolution is 0 here, and the denominator is 1 in its place.
    EXPECT_EQ(probe.scales.front().num, 97 * 100);
    EXPECT_EQ(probe.scales.front().den, 1);
    // Printing takes bits out only while it draws; the stored settings must come back exactly as
    // they were.
    EXPECT_EQ(ViewSettings().Word(vovviewblock::kFlags), flags);

    // On screen the voice colours stay; only the black-printing bit is off.
    probe.flags.clear();
    // Grabbing the viewport makes it paint itself, which sends its texts through the probe just as
    // a repaint on screen would.
    view->viewport()->grab();
    ASSERT_FALSE(probe.flags.empty());
    EXPECT_EQ(probe.flags.front(), flags & ~kPrintInBlack);
    EXPECT_EQ(ViewSettings().Word(vovviewblock::kFlags), flags);
}

// The selection is the screen's: a page printed with everything selected
// shows no magenta, while the view shows it.
TEST_F(ScorePrintingTest, TheSelectionIsNotPrinted) {
    CEMFView* view = OpenNewScore();
    ASSERT_NE(view, nullptr);
    view->OnCommand(ID_EDIT_SELECT_ALL);
    const auto magenta = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            // The mask drops the alpha byte, so only red, green and blue are compared.
            for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) & 0xFFFFFF) == 0xFF00FFu ? 1 : 0;
        }
        return count;
    };
    // Without magenta on screen first, finding none on paper would prove nothing.
    ASSERT_GT(magenta(view->viewport()->grab().toImage()), 0) << "the view shows the selection";

    QImage paper(850, 1100, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the sheet is made white before anything is counted on
    // it.
    paper.fill(Qt::white);
    {
        // The device lives in a block of its own, so it is done with the image before the pixels
        // are read.
        QtImageDC dc(&paper, 100);
        CPrintInfo info;
        info.SetMaxPage(1);
        info.m_nCurPage = 1;
        view->OnPrint(dc, &info);
    }
    EXPECT_EQ(magenta(paper), 0);
    QImage screenAgain = view->viewport()->grab().toImage();
    EXPECT_GT(magenta(screenAgain), 0) << "after printing the screen shows it again";
}

TEST_F(ScorePrintingTest, AnUnwritablePdfIsAFailureAndWritesNothing) {
    CEMFView* view = OpenNewScore();
    ASSERT_NE(view, nullptr);
    // The folder named missing is not created, so the PDF cannot be opened for writing.
    const std::filesystem::path pdf = folder / "missing" / "score.pdf";
    EXPECT_FALSE(view->PrintToPdf(pdf.string()));
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(ScorePrintingTest, ReturnToMainViewGivesBackWhatThePreviewChanged) {
    CEMFView* view = OpenTwoByTwo();
    ASSERT_NE(view, nullptr);
    // The image pane above, pages down at 33 %, the active staff shown.
    CEMFDoc* doc = view->ScoreDocument();
    SetCurrentScore(doc->GetHeader());
    const ScoreData data = doc->GetScore()->GetData();
    const std::filesystem::path image = folder / "page.tif";
    // The split needs a page image, so a file is put at a path that is then written into the
    // page's own record. The text inside it is no real picture; this test looks only at the panes
    // and their heights.
    std::ofstream(image) << "image";
    auto field = EmfPageImagePath(data, view->CursorRow());
    const std::string path = image.string();
    std::copy(path.begin(), path.end(), field.begin());
    QCoreApplication::processEvents();
    CEMFSplitter* splitter = SplitterOf(view);
    splitter->SendMessage(kSplitAtHeight, 150, 0);
    ASSERT_EQ(splitter->GetRowCount(), 2);
    // Zoom 7, pages down and the grey staves all differ from what the preview sets, so each value
    // found again afterwards must have been restored.
    view->SetZoom(7, nullptr, nullptr);
    view->SetPagesDown();
    ViewSettings().SetWord(vovviewblock::kFlags, vovviewblock::kGreyOtherStaves);

    int before = 0, minimum = 0;
    // The height is measured and not taken as the 150 asked for, because the splitter has the last
    // word on the size of a row.
    splitter->GetRowInfo(0, before, minimum);
    ASSERT_GT(before, 0);

    view->OnCommand(ID_FILE_PRINT_PREVIEW);
    EXPECT_TRUE(view->InPrintPreview());
    // The preview works in a single pane, so the image pane closes and the view that got the
    // command remains.
    EXPECT_EQ(splitter->GetRowCount(), 1);
    EXPECT_EQ(view->ZoomIndex(), 4);
    EXPECT_EQ(view->TrueScrollMode(), 2);
    EXPECT_EQ(ViewSettings().Word(vovviewblock::kFlags) & vovviewblock::kGreyOtherStaves, 0);
    EXPECT_TRUE(FrameOf(view)->IsZoomed());
    EXPECT_EQ(PaletteManager().State() & editmode::kClassMask, 0x200000u);

    view->OnCommand(viewcmd::kReturnToMainView);
    EXPECT_FALSE(view->InPrintPreview());
    EXPECT_EQ(view->ZoomIndex(), 7);
    EXPECT_EQ(view->TrueScrollMode(), 1);
    EXPECT_NE(ViewSettings().Word(vovviewblock::kFlags) & vovviewblock::kGreyOtherStaves, 0);
    // The image pane comes back through events after the command has returned, unlike the zoom and
    // the scroll mode, which are checked at once.
    ASSERT_TRUE(test::WaitFor([splitter] { return splitter->GetRowCount() == 2; }));
    int upper = 0;
    splitter->GetRowInfo(0, upper, minimum);
    EXPECT_EQ(upper, before);
}

}  // namespace
}  // namespace lyr
