// The score view as the user drives it through the running program: the
// View menu's zoom steps, a score with a scanned page opening split into
// the image and the notation, and File > Save as PDF and printing, whose
// pages must show what the screen shows.

#include <gtest/gtest.h>

#include <QImage>
#include <QPrinter>
#include <QTest>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "app/Application.h"
#include "app/MainFrame.h"
#include "document/EMFDoc.h"
#include "document/EMFFrame.h"
#include "document/palettes/PaletteManager.h"
#include "document/view/EMFView.h"
#include "imaging/library/ImageObject.h"
#include "imaging/library/TiffFiles.h"
#include "notation/layout/PageDrawing.h"
#include "platform/gfx/RecordingDC.h"
#include "platform/gfx/qt/QtImageDC.h"
#include "platform/gfx/qt/QtPrinterDC.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PrintInfo.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/ScoreCursor.h"
#include "tests/app/AppTestFolders.h"
#include "tests/support/PdfPages.h"

namespace lyr {
namespace {

// A scanned A4 page at 300 dpi: nine staves of five lines, with note heads.
void WriteScannedPage(const std::filesystem::path& path) {
    ImageObject page{};
    ASSERT_EQ(ImgAlloc(&page, 3508, 2480, kImgBilevel), 0);
    const int stride = ImgGetBytesPerLine(&page);
    std::memset(page.m_pBits, 0, static_cast<std::size_t>(stride) * 3508);
    const auto black = [&](int x, int y) { page.m_pTopRow[-y * stride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8)); };
    for (int staff = 0; staff < 9; ++staff) {
        const int top = 420 + staff * 340;
        for (int line = 0; line < 5; ++line) {
            for (int y = top + line * 25; y < top + line * 25 + 3; ++y) {
                for (int x = 200; x < 2280; ++x) black(x, y);
            }
        }
        for (int note = 0; note < 16; ++note) {
            const int cx = 320 + note * 120;
            const int cy = top + 12 + ((note * 5 + staff) % 7) * 12;
            for (int y = -11; y <= 11; ++y) {
                for (int x = -15; x <= 15; ++x) {
                    if (x * x * 121 + y * y * 225 <= 121 * 225) black(cx + x, cy + y);
                }
            }
            for (int y = cy - 80; y < cy; ++y) {
                for (int x = cx + 13; x < cx + 16; ++x) black(x, y);
            }
        }
    }
    ASSERT_EQ(ImgSaveTiffG4(path, &page), 0);
    ImgFreeData(&page);
}

struct ScoreWindow {
    CEMFFrame* frame = nullptr;
    CEMFDoc* doc = nullptr;
    CEMFView* notation = nullptr;  // the lower pane of a split, else the only one
    CEMFView* images = nullptr;
};
ScoreWindow ActiveScore(CMainFrame& main) {
    ScoreWindow window;
    window.frame = dynamic_cast<CEMFFrame*>(main.MDIGetActive());
    if (window.frame == nullptr) return window;
    CEMFSplitter* splitter = window.frame->GetSplitter();
    const bool split = splitter->GetRowCount() == 2;
    window.notation = dynamic_cast<CEMFView*>(splitter->GetPane(split ? 1 : 0, 0));
    window.images = split ? dynamic_cast<CEMFView*>(splitter->GetPane(0, 0)) : nullptr;
    window.doc = window.notation != nullptr ? window.notation->ScoreDocument() : nullptr;
    return window;
}

// File > New: the new score's window, its score the current one.
ScoreWindow NewScoreWindow(CMainFrame& main) {
    FindMenuAction(main.menuBar(), ID_FILE_NEW)->trigger();
    ScoreWindow window = ActiveScore(main);
    if (window.doc != nullptr) SetCurrentScore(window.doc->GetHeader());
    return window;
}

// The page's marks: each run of rows holding ink (pixels darker than light
// grey) between blank rows, as the rectangle its ink covers. The page is RGB32.
std::vector<QRect> InkBands(const QImage& page) {
    std::vector<QRect> bands;
    QRect band;
    for (int y = 0; y < page.height(); ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        int left = page.width(), right = -1;
        for (int x = 0; x < page.width(); ++x) {
            if (qGray(pixels[x]) < 192) {
                left = std::min(left, x);
                right = x;
            }
        }
        if (right < 0) {
            if (!band.isNull()) bands.push_back(band);
            band = QRect();
            continue;
        }
        const QRect row(left, y, right - left + 1, 1);
        band = band.isNull() ? row : band.united(row);
    }
    if (!band.isNull()) bands.push_back(band);
    return bands;
}

// Two marks in the same place: within 2 pixels, and horizontally within a
// twentieth of their width too (text is laid out in whole pixels of its
// device, so a line of text is a little longer or shorter on another one).
bool Near(const QRect& a, const QRect& b) {
    const int across = 2 + b.width() / 20;
    return std::abs(a.left() - b.left()) <= across && std::abs(a.right() - b.right()) <= across &&
           std::abs(a.top() - b.top()) <= 2 && std::abs(a.bottom() - b.bottom()) <= 2;
}

class ScoreViewUserTest : public ::testing::Test {
protected:
    void TearDown() override {
        PaletteManager().ResetToolFlags(true);
        PaletteManager().SetToolBits(0xFFFFFFFF, m_toolState);
    }
    test::ScopedXdgFolders folders;
    std::string chooserAnswer;
    ScopedFileChooser chooser{[this](const FileDialogRequest&) {
        FileDialogAnswer answer;
        answer.bAccepted = true;
        answer.paths = {chooserAnswer};
        return answer;
    }};
    char arg0[11] = "lyrandelle";
    char* argv[2] = {arg0, nullptr};

private:
    std::uint32_t m_toolState = PaletteManager().State();
};

TEST_F(ScoreViewUserTest, TheViewMenusZoomStepsResizeTheRenderedPage) {
    std::vector<int> widths;
    std::vector<int> indexes;
    int pageWidth = 0;
    RunApplication(1, argv, [&](CMainFrame& frame) {
        ScoreWindow window = NewScoreWindow(frame);
        if (window.notation == nullptr) return frame.close(), void();
        const auto info = EmfCurrentFrameInfo(window.doc->GetScore()->GetData(), window.notation->CursorRow());
        pageWidth = fld::U16(info, layout::frame::kWidth);
        for (UINT id = viewcmd::kZoomFirst; id <= viewcmd::kZoomLast; ++id) {
            QAction* step = FindMenuAction(frame.menuBar(), id);
            if (step == nullptr) break;
            step->trigger();
            QTest::qWait(5);
            indexes.push_back(window.notation->ZoomIndex());
            widths.push_back(window.notation->GetContentPixelSize().x);
        }
        frame.close();
    });
    ASSERT_GT(pageWidth, 0);
    ASSERT_EQ(widths.size(), 12u);
    const int percents[] = {8, 10, 12, 14, 16, 20, 25, 33, 50, 100, 200, 400};
    for (std::size_t i = 0; i < widths.size(); ++i) {
        EXPECT_EQ(indexes[i], static_cast<int>(i));
        EXPECT_NEAR(widths[i], pageWidth * percents[i] / 100.0, 1.0) << percents[i] << "%";
    }
}

TEST_F(ScoreViewUserTest, AScoreWithAScannedPageOpensWithTheScanAboveTheNotation) {
    const std::filesystem::path scan = folders.Root() + "/scan.tif";
    WriteScannedPage(scan);
    const std::string saved = folders.Root() + "/Scanned.vov";
    bool split = false, scanShown = false;
    QImage shot;
    RunApplication(1, argv, [&](CMainFrame& frame) {
        frame.resize(1100, 860);
        ScoreWindow window = NewScoreWindow(frame);
        if (window.notation == nullptr) return frame.close(), void();
        auto field = EmfPageImagePath(window.doc->GetScore()->GetData(), window.notation->CursorRow());
        const std::string path = scan.string();
        std::copy(path.begin(), path.end(), field.begin());
        EmfSetPageFlags(window.doc->GetScore()->GetData(), window.notation->CursorRow(), 1);  // page 1 of the file
        chooserAnswer = saved;
        frame.CommandAction(ID_FILE_SAVE_AS)->trigger();
        frame.CommandAction(ID_FILE_CLOSE)->trigger();
        FindMenuAction(frame.menuBar(), ID_FILE_OPEN)->trigger();
        for (int i = 0; i < 100 && ActiveScore(frame).images == nullptr; ++i) QTest::qWait(10);
        // A new size gives the two panes their even heights.
        frame.resize(1100, 880);
        QTest::qWait(50);
        window = ActiveScore(frame);
        split = window.images != nullptr && window.images->IsImagePaneOfSplit();
        if (split) {
            // The staves' ink in the upper pane: the scan, drawn in the image pane's ink.
            const QImage pane = window.images->viewport()->grab().toImage();
            for (int y = 0; y < pane.height() && !scanShown; ++y) {
                for (int x = 0; x < pane.width() && !scanShown; ++x) scanShown = qGray(pane.pixel(x, y)) < 64;
            }
        }
        QTest::qWait(50);
        shot = frame.grab().toImage();
        frame.close();
    });
    EXPECT_TRUE(split);
    EXPECT_TRUE(scanShown);
    ASSERT_FALSE(shot.isNull());
    if (const char* keep = std::getenv("LYR_SCORE_VIEW_SHOT")) shot.save(QString::fromLocal8Bit(keep));
}

TEST_F(ScoreViewUserTest, SaveAsPdfWritesOnePdfPagePerScorePage) {
    const std::string pdf = folders.Root() + "/Untitled.pdf";
    int scorePages = 0;
    RunApplication(1, argv, [&](CMainFrame& frame) {
        ScoreWindow window = NewScoreWindow(frame);
        if (window.notation == nullptr) return frame.close(), void();
        scorePages = EmfPageCount(window.doc->GetScore()->GetData(), window.notation->CursorRow());
        chooserAnswer = pdf;
        if (QAction* save = FindMenuAction(frame.menuBar(), viewcmd::kSaveAsPdf)) save->trigger();
        frame.close();
    });
    EXPECT_GT(scorePages, 0);
    EXPECT_EQ(test::PdfPageSizes(pdf).size(), static_cast<std::size_t>(scorePages));
}

TEST_F(ScoreViewUserTest, PrintedAndExportedPagesShowWhatTheScreenShowsOnTheScoresPaper) {
    // Page 1 of a new piano score (Letter: 2550 x 3300 at 300 dpi) drawn as
    // the print loop draws it, on a screen-like image of the paper at 96 dpi;
    // then through File > Save as PDF and through the print loop onto a PDF
    // printer, each rasterised at 96 dpi.
    const std::string saved = folders.Root() + "/saved.pdf";
    const std::string printed = folders.Root() + "/printed.pdf";
    QImage screen(816, 1056, QImage::Format_RGB32);
    screen.fill(Qt::white);
    std::vector<std::string> texts;
    int width = 0, height = 0, resolution = 0;
    RunApplication(1, argv, [&](CMainFrame& frame) {
        ScoreWindow window = NewScoreWindow(frame);
        if (window.notation == nullptr) return frame.close(), void();
        const auto info = EmfCurrentFrameInfo(window.doc->GetScore()->GetData(), window.notation->CursorRow());
        width = fld::U16(info, layout::frame::kWidth);
        height = fld::U16(info, layout::frame::kHeight);
        resolution = fld::U16(info, layout::frame::kResolution);

        RecordingDC calls(RECT{0, 0, 2550, 3300});
        DrawPage(*window.doc->GetScore(), window.notation->CursorRow(), &calls, ZoomRatio{}, false);
        for (const std::string& call : calls.CallsStartingWith("TextOut(")) texts.push_back(call.substr(call.find('"')));

        CPrintInfo page;
        page.SetMaxPage(1);
        {
            QtImageDC dc(&screen, 96);
            window.notation->OnPrint(dc, &page);
        }

        chooserAnswer = saved;
        if (QAction* save = FindMenuAction(frame.menuBar(), viewcmd::kSaveAsPdf)) save->trigger();

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(printed));
        CPrintInfo job;
        job.m_pPrinter = &printer;
        job.m_bDirect = true;
        job.m_pageLayout = printer.pageLayout();
        if (window.notation->OnPreparePrinting(&job)) {
            QtPrinterDC dc(&printer);
            window.notation->PrintPages(dc, job);
        }
        frame.close();
    });
    ASSERT_EQ(width, 2550);
    ASSERT_EQ(height, 3300);
    ASSERT_EQ(resolution, 300);

    // The page draws the brace of the piano's staves, the tempo mark's note
    // and the page number between the music font's dashes.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "\"\\xC5\")"), 5);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "\">\")"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "\"\\xC4 1 \\xC4\")"), 1);

    const std::vector<QRect> marks = InkBands(screen);
    // The title, the tempo mark, five systems and the page number at least.
    ASSERT_GE(marks.size(), 8u);
    for (const std::string& pdf : {saved, printed}) {
        SCOPED_TRACE(pdf);
        const std::vector<QSizeF> boxes = test::PdfPageSizes(pdf);
        ASSERT_FALSE(boxes.empty());
        EXPECT_NEAR(boxes.front().width(), 612, 1);  // Letter, 8.5 by 11 inches
        EXPECT_NEAR(boxes.front().height(), 792, 1);
        const QImage paper = test::RasterisePdfPage(pdf, 1, 96);
        if (paper.isNull()) GTEST_SKIP() << "pdftoppm is not installed";
        ASSERT_EQ(paper.size(), screen.size());
        const std::vector<QRect> printedMarks = InkBands(paper);
        ASSERT_EQ(printedMarks.size(), marks.size());
        for (std::size_t i = 0; i < marks.size(); ++i) {
            EXPECT_TRUE(Near(printedMarks[i], marks[i]))
                << "mark " << i << ": printed (" << printedMarks[i].left() << "," << printedMarks[i].top() << ")-("
                << printedMarks[i].right() << "," << printedMarks[i].bottom() << "), on screen (" << marks[i].left()
                << "," << marks[i].top() << ")-(" << marks[i].right() << "," << marks[i].bottom() << ")";
        }
    }
}

}  // namespace
}  // namespace lyr
