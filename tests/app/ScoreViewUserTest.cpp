// The score view as the user drives it through the running program: the
// View menu's zoom steps, a score with a scanned page opening split into
// the image and the notation, and File > Save as PDF.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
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
#include "platform/ui/CommandIds.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Menus.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/ScoreCursor.h"
#include "tests/app/AppTestFolders.h"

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
        FindMenuAction(frame.menuBar(), ID_FILE_NEW)->trigger();
        ScoreWindow window = ActiveScore(frame);
        if (window.notation == nullptr) return frame.close(), void();
        SetCurrentScore(window.doc->GetHeader());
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
        FindMenuAction(frame.menuBar(), ID_FILE_NEW)->trigger();
        ScoreWindow window = ActiveScore(frame);
        if (window.notation == nullptr) return frame.close(), void();
        SetCurrentScore(window.doc->GetHeader());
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
        FindMenuAction(frame.menuBar(), ID_FILE_NEW)->trigger();
        ScoreWindow window = ActiveScore(frame);
        if (window.notation == nullptr) return frame.close(), void();
        SetCurrentScore(window.doc->GetHeader());
        scorePages = EmfPageCount(window.doc->GetScore()->GetData(), window.notation->CursorRow());
        chooserAnswer = pdf;
        if (QAction* save = FindMenuAction(frame.menuBar(), viewcmd::kSaveAsPdf)) save->trigger();
        frame.close();
    });
    QFile file(QString::fromStdString(pdf));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(file.readAll());
    EXPECT_GT(scorePages, 0);
    EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("/MediaBox"))), scorePages);
}

}  // namespace
}  // namespace lyr
