// The Scan dialog driven offscreen over a scripted scanner: the dialog is
// shown modelessly and its buttons clicked; the next-page question is
// answered from the event loop.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>

#include <array>
#include <fstream>
#include <set>
#include <tuple>

#include "imaging/ui/ScanChoiceDlgs.h"
#include "imaging/ui/ScanDlg.h"
#include "imaging/ui/ScanDlgRules.h"
#include "platform/core/TempFiles.h"
#include "platform/ui/WinDefs.h"
#include "tests/imaging/scan/FakeScanDevice.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {
namespace {

// The block's default: crop interaction, deskew, preview at opening,
// automatic cropping, automatic resolution, multiple pages; 350 dpi,
// brightness −10, contrast 0, threshold 176, manual source.
constexpr std::array<std::uint8_t, 10> kDefaultBlock = {0x97, 0x01, 0x5E, 0x01, 0xF6, 0xFF, 0x00, 0x00, 0xB0, 0x00};

// Answers the reset-or-ignore question without showing it and keeps each advised resolution, so
// that a test can tell how often it was asked and with what.
class TestScanDlg : public CScanDlg {
public:
    using CScanDlg::CScanDlg;
    std::vector<int> asked;
    // Returned for each question; a test that wants another scan sets it to 1 before clicking
    // Scan.
    int answer = 2;

protected:
    int AskResetOrIgnore(int advised) override {
        asked.push_back(advised);
        return answer;
    }
};

// Holds what the tests share: the application, the scripted scanner, the recorded messages and the
// settings block. The dialog writes its settings back into that same block on OK, so tests change
// it before they build the dialog and compare it afterwards. The device is a reference into the
// scanner member, which therefore has to be declared first.
class ScanDlgTest : public ::testing::Test {
protected:
    // The block with some flags cleared; no prescan at opening.
    void Clear(std::uint16_t flags) {
        // The flags are a 16-bit word with the low byte first, so the default bytes 0x97, 0x01
        // stand for 0x0197. A flag of 0x0100 would leave this byte alone and clear bit 0 of the
        // next.
        block[0] &= static_cast<std::uint8_t>(~(flags & 0xFF));
        block[1] &= static_cast<std::uint8_t>(~(flags >> 8));
    }
    void AddBlankPages(int count) {
        // The pages wait in the device until scans take them; a scan that finds none left fails,
        // which the failure tests rely on.
        for (int i = 0; i < count; ++i)
            device.pages.push_back(FakeScanDevice::LineartPage(64, 96, [](int, int) { return false; }));
    }
    // Answers the next next-page question with the button `id` and records the count shown.
    void AnswerNextPage(int id) {
        // Has to be called before the click on Scan, since the question comes up inside that click
        // and blocks it.
        QtTestApp::WhenModalShown([this, id](QWidget& modal) {
            auto* next = dynamic_cast<CScanNextPageDlg*>(&modal);
            ASSERT_NE(next, nullptr);
            shownCounts.push_back(next->PagesLabel()->text().toStdString());
            next->Button(id)->click();
        });
    }
    static void RunPosted(const QWidget& dialog) {
        // Retry and Reset post the next scan instead of running it inside the click, so it needs
        // the event loop. The loop ends once the dialog is hidden, and after 50 rounds at the
        // latest, so a dialog that stays open fails the test rather than hanging it.
        for (int i = 0; i < 50 && dialog.isVisible(); ++i) QCoreApplication::processEvents();
    }

    QtTestApp qt;
    InstalledFakeScanner scanner;
    FakeScanDevice& device = scanner.device;
    RecordingMessageSink messages;
    std::array<std::uint8_t, 10> block = kDefaultBlock;
    std::vector<std::string> shownCounts;
};

TEST_F(ScanDlgTest, FivePagesWithoutMultipleAskForTheNextPageFourTimesThenClose) {
    Clear(scanblock::kMultiplePages | scanblock::kPreviewAtOpening);
    TestScanDlg dlg(block);
    dlg.Create();
    AddBlankPages(5);
    dlg.m_pPagesToScan->setValue(5);
    // One click scans one page. Pages 1 to 4 leave something of the five to scan, so each is
    // followed by the question, and OK there only returns to the dialog for the next click.
    for (int page = 1; page <= 4; ++page) {
        AnswerNextPage(IDOK);
        dlg.m_pScan->click();
        EXPECT_EQ(dlg.m_nPages, page);
        EXPECT_TRUE(dlg.isVisible());
    }
    EXPECT_EQ(shownCounts, (std::vector<std::string>{"1", "2", "3", "4"}));
    // No answer is arranged here: the fifth page completes the count, so the dialog has to close
    // without asking, and the counts shown stay at four.
    dlg.m_pScan->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), IDOK);
    EXPECT_EQ(dlg.m_nPages, 5);
    EXPECT_EQ(shownCounts.size(), 4u);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(IsImageHandleValid(dlg.m_pages[i]));
    // Each page carries the dialog's resolution.
    EXPECT_EQ(ImgGetXDpi(*dlg.m_pages[4]), 350);
}

TEST_F(ScanDlgTest, ARunStopsAtThirtyTwoPages) {
    Clear(scanblock::kPreviewAtOpening);
    TestScanDlg dlg(block);
    dlg.Create();
    // Thirty pages of a run already scanned.
    dlg.m_bRunning = true;
    // Small images put straight into the slots stand for scanned pages. With the run marked as
    // under way, the next click goes on at page 31 instead of starting over.
    for (int i = 0; i < 30; ++i) ASSERT_EQ(NewImageFromDib(8, 8, {}, &dlg.m_pages[i]), 0);
    dlg.m_nPages = 30;
    dlg.m_pPagesToScan->setValue(5);
    AddBlankPages(5);
    for (int i = 0; i < 2; ++i) {
        AnswerNextPage(IDOK);
        dlg.m_pScan->click();
    }
    // The two scans above brought the run to 30 + 2 = 32. This click starts no further scan,
    // although three pages still wait in the device, and closes the dialog with OK.
    dlg.m_pScan->click();
    EXPECT_EQ(device.starts, 2);
    EXPECT_EQ(dlg.m_nPages, 32);
    EXPECT_EQ(dlg.result(), IDOK);
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(ScanDlgTest, CancelInTheNextPageQuestionKeepsTheDialogOpenWithNoPages) {
    Clear(scanblock::kMultiplePages | scanblock::kPreviewAtOpening);
    // A copy, because the dialog works on the block itself and would change it on OK.
    const auto before = block;
    TestScanDlg dlg(block);
    dlg.Create();
    AddBlankPages(3);
    dlg.m_pPagesToScan->setValue(3);
    // The question comes after page 1 is already scanned, so Cancel has to release that page too:
    // the count returns to 0, the slots to null, and Scan is enabled for a new run.
    AnswerNextPage(IDCANCEL);
    dlg.m_pScan->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.m_nPages, 0);
    EXPECT_FALSE(dlg.m_bRunning);
    for (ImageHandle page : dlg.m_pages) EXPECT_EQ(page, nullptr);
    EXPECT_TRUE(dlg.m_pScan->isEnabled());
    // Cancel stores nothing.
    dlg.m_pBrightnessBar->setValue(40);
    dlg.m_pCancel->click();
    EXPECT_EQ(dlg.result(), IDCANCEL);
    EXPECT_EQ(block, before);
}

TEST_F(ScanDlgTest, FinishStoresTheSettingsWithTheResolutionAsLoaded) {
    // With automatic resolution off, the bar's 500 is the user's own value and goes to the scanner
    // unchanged.
    Clear(scanblock::kPreviewAtOpening | scanblock::kAutoResolution);
    TestScanDlg dlg(block);
    dlg.Create();
    AddBlankPages(1);
    dlg.m_pResolutionBar->setValue(500);
    dlg.m_pBrightnessBar->setValue(25);
    dlg.m_pContrastBar->setValue(-7);
    dlg.m_pInvert->setChecked(true);
    AnswerNextPage(kScanNextPageFinish);
    dlg.m_pScan->click();
    EXPECT_EQ(dlg.result(), IDOK);
    EXPECT_EQ(device.NumbersSet("resolution").back(), 500);
    EXPECT_EQ(ImgGetXDpi(*dlg.m_pages[0]), 500);
    // Invert Image: the blank page came out black.
    EXPECT_EQ(ImgGetRow(*dlg.m_pages[0], 0)[0], 0x00);
    // Clearing the two flags takes 0x84 from 0x97, leaving 0x13, and Invert adds 0x20 for 0x33.
    // The resolution stays 0x015E = 350 although the scan ran at 500. Brightness is 25, contrast
    // -7 is 0xFFF9 with the low byte first, and the threshold is still 0xB0 = 176.
    const std::array<std::uint8_t, 10> stored = {0x33, 0x01, 0x5E, 0x01, 25, 0x00, 0xF9, 0xFF, 0xB0, 0x00};
    EXPECT_EQ(block, stored);
}

TEST_F(ScanDlgTest, APrescanAdvisesAResolutionFromItsStaffSpacing) {
    // The aim is a staff spacing of 23 pixels and the prescan runs at 100 dpi, so a spacing of 10
    // gives 23 * 100 / 10 = 230. The result is kept within 150 to 600: spacing 2 would give 1150
    // and spacing 40 about 57. A spacing of 0 means no staves were found, and the second argument
    // comes back.
    EXPECT_EQ(AdvisedFromPrescan(10, 350), 230);
    EXPECT_EQ(AdvisedFromPrescan(5, 350), 460);
    EXPECT_EQ(AdvisedFromPrescan(2, 350), 600);
    EXPECT_EQ(AdvisedFromPrescan(40, 350), 150);
    EXPECT_EQ(AdvisedFromPrescan(0, 350), 350);

    Clear(scanblock::kPreviewAtOpening);
    for (const auto& [spacing, advised] : {std::pair{10, 230}, std::pair{5, 460}, std::pair{2, 600}}) {
        SCOPED_TRACE(spacing);
        TestScanDlg dlg(block);
        dlg.Create();
        device.pages.push_back(FakeScanDevice::StavesPage(400, 1200, spacing));
        dlg.m_pPreviewButton->click();
        EXPECT_TRUE(dlg.m_bPrescan);
        EXPECT_EQ(dlg.m_nAdvised, advised);
        // Automatic resolution is on: the bar shows the advice and is locked.
        EXPECT_EQ(dlg.m_pResolutionBar->value(), advised);
        EXPECT_EQ(dlg.m_pResolutionLabel->text().toStdString(), std::to_string(advised) + " dpi");
        EXPECT_FALSE(dlg.m_pResolutionBar->isEnabled());
        // The prescan asked for 100 dpi across the whole width of the paper.
        EXPECT_EQ(device.NumbersSet("resolution").back(), 100);
        // The scanner takes lengths in millimetres: 8.5 inches * 25.4 = 215.9.
        EXPECT_NEAR(device.NumbersSet("br-x").back(), 8.5 * 25.4, 0.01);
        // Cancel leaves the block as it was, so the next round's dialog opens with the same
        // settings.
        dlg.m_pCancel->click();
    }
}

TEST_F(ScanDlgTest, AScanFarFromTheAimedSpacingAsksOnceAndResetScansAgain) {
    // Here the measured spacing belongs to the resolution of the scan: 23 * 300 / 13 = 530, with
    // the fraction dropped. 0 means no advice, either because the aim is met or because it is
    // close enough: a spacing of 27 at 300 dpi would call for 255 and is let pass. Spacings of 60
    // and 5 run into the limits 150 and 600.
    EXPECT_EQ(AdvisedAfterScan(13, 300), 530);
    EXPECT_EQ(AdvisedAfterScan(23, 530), 0);
    EXPECT_EQ(AdvisedAfterScan(27, 300), 0);
    EXPECT_EQ(AdvisedAfterScan(60, 300), 150);
    EXPECT_EQ(AdvisedAfterScan(5, 300), 600);

    Clear(scanblock::kPreviewAtOpening | scanblock::kAutoResolution | scanblock::kMultiplePages);
    // Low byte first: 0x2C + 0x01 * 256 = 44 + 256 = 300.
    block[2] = 0x2C;  // 300 dpi
    block[3] = 0x01;
    TestScanDlg dlg(block);
    dlg.answer = 1;  // Reset
    dlg.Create();
    // The first page's spacing of 13 leads to the advice of 530. The second has the aimed spacing
    // of 23, so the repeated scan raises no second question.
    device.pages.push_back(FakeScanDevice::StavesPage(400, 1200, 13));
    device.pages.push_back(FakeScanDevice::StavesPage(400, 1200, 23));
    dlg.m_pScan->click();
    RunPosted(dlg);
    EXPECT_EQ(dlg.asked, (std::vector<int>{530}));
    EXPECT_EQ(dlg.result(), IDOK);
    // The repeated scan takes the place of the first page instead of adding to it.
    EXPECT_EQ(dlg.m_nPages, 1);
    EXPECT_EQ(device.NumbersSet("resolution").back(), 530);
    EXPECT_EQ(ImgGetXDpi(*dlg.m_pages[0]), 530);
    EXPECT_EQ(block[2], 0x2C);  // stored as loaded
}

TEST_F(ScanDlgTest, LabelsShowSignedPercentages) {
    // 127 is the middle and shows a bare 0. 176 lies 49 above it, about 38 percent of the 128
    // steps up to 255, and a single step above the middle already shows as 1.
    EXPECT_EQ(ThresholdLabel(176), "+38 %");
    EXPECT_EQ(ThresholdLabel(0), "-100 %");
    EXPECT_EQ(ThresholdLabel(127), "0");
    EXPECT_EQ(ThresholdLabel(128), "+1 %");
    Clear(scanblock::kPreviewAtOpening);
    TestScanDlg dlg(block);
    dlg.Create();
    // The labels are filled from the block on opening, before any bar has moved; the brightness
    // bytes 0xF6, 0xFF are read as a signed word, -10.
    EXPECT_EQ(dlg.m_pThresholdLabel->text().toStdString(), "+38 %");
    EXPECT_EQ(dlg.m_pBrightnessLabel->text().toStdString(), "-10 %");
    EXPECT_EQ(dlg.m_pContrastLabel->text().toStdString(), "0");
    EXPECT_EQ(dlg.m_pResolutionLabel->text().toStdString(), "350 dpi");
    EXPECT_FALSE(dlg.m_pThresholdBar->isEnabled());  // override gray is off
}

TEST_F(ScanDlgTest, ScrollPagesGoToTheNeighbouringMultiples) {
    // Resolution pages by 25: 310 lies between 300 and 325 and goes to the nearer multiple on the
    // side asked for, while 300, a multiple itself, moves a whole step to 275. Results stop at the
    // ends of the bar, 150 for resolution and 255 for threshold.
    EXPECT_EQ(ScrolledValue(ScanBar::Resolution, 310, ScrollStep::PageUp), 325);
    EXPECT_EQ(ScrolledValue(ScanBar::Resolution, 310, ScrollStep::PageDown), 300);
    EXPECT_EQ(ScrolledValue(ScanBar::Resolution, 300, ScrollStep::PageDown), 275);
    EXPECT_EQ(ScrolledValue(ScanBar::Resolution, 150, ScrollStep::LineDown), 150);
    EXPECT_EQ(ScrolledValue(ScanBar::Threshold, 250, ScrollStep::PageUp), 255);
    // Below zero too a page goes down to the previous multiple, never up.
    EXPECT_EQ(ScrolledValue(ScanBar::Brightness, -95, ScrollStep::PageDown), -100);
    EXPECT_EQ(ScrolledValue(ScanBar::Contrast, -20, ScrollStep::PageDown), -30);
    EXPECT_EQ(ScrolledValue(ScanBar::Contrast, -25, ScrollStep::PageUp), -20);
}

TEST_F(ScanDlgTest, ACropDrawnRightToLeftIsNormalisedAndScansItsArea) {
    Clear(scanblock::kPreviewAtOpening | scanblock::kAutoCropping);
    TestScanDlg dlg(block);
    dlg.Create();
    // A blank letter-size prescan at 100 dpi.
    device.pages.push_back(FakeScanDevice::LineartPage(850, 1100, [](int, int) { return false; }));
    dlg.m_pPreviewButton->click();
    ASSERT_TRUE(dlg.m_bPrescan);
    // Drawn from the lower right to the upper left, so both axes come out reversed and have to be
    // swapped. The point of release decides the rectangle, not the move before it.
    dlg.CropButtonDown({150, 120});
    dlg.CropMouseMove({100, 60});
    dlg.CropButtonUp({50, 30});
    EXPECT_EQ(dlg.m_crop, (RECT{50, 30, 150, 120}));
    // Dragging the left edge moves only it.
    dlg.CropButtonDown({50, 70});
    dlg.CropButtonUp({20, 75});
    EXPECT_EQ(dlg.m_crop, (RECT{20, 30, 150, 120}));

    // The scan asks for the rectangle's part of the page.
    dlg.m_pMultiple->setChecked(false);
    AddBlankPages(1);
    dlg.m_pScan->click();
    // The expected frame is worked out with the same function from the preview's own size and
    // factor, so what is checked is that the dialog passes it on, converted from inches to
    // millimetres.
    const InchFrame frame =
        CropFrameInches(dlg.m_crop, dlg.m_pPreview->ReducedWidth(), dlg.m_pPreview->ReducedHeight(),
                        dlg.m_pPreview->Factor());
    // A scan of the whole page would start at 0, so this shows that the crop took part.
    EXPECT_GT(frame.left, 0.0);
    EXPECT_NEAR(device.NumbersSet("tl-x").back(), frame.left * 25.4, 0.01);
    EXPECT_NEAR(device.NumbersSet("br-y").back(), frame.bottom * 25.4, 0.01);
}

TEST_F(ScanDlgTest, DefaultBringsBackTheDefaultValues) {
    // Deskew and multiple pages start out cleared so that Default has to switch them on, not
    // merely leave them.
    Clear(scanblock::kPreviewAtOpening | scanblock::kDeskew | scanblock::kMultiplePages);
    TestScanDlg dlg(block);
    dlg.Create();
    dlg.m_pResolutionBar->setValue(420);
    dlg.m_pBrightnessBar->setValue(50);
    dlg.m_pContrastBar->setValue(50);
    // click() sends the clicked signal as a user's click does; setChecked() would not.
    dlg.m_pOverrideGray->click();
    dlg.m_pThresholdBar->setValue(10);
    dlg.m_pSource->setCurrentIndex(1);
    dlg.m_pDefault->click();
    EXPECT_EQ(dlg.m_pResolutionBar->value(), 350);
    EXPECT_EQ(dlg.m_pBrightnessBar->value(), -10);
    EXPECT_EQ(dlg.m_pContrastBar->value(), 0);
    EXPECT_EQ(dlg.m_pThresholdBar->value(), 176);
    EXPECT_FALSE(dlg.m_pOverrideGray->isChecked());
    EXPECT_FALSE(dlg.m_pThresholdBar->isEnabled());
    EXPECT_EQ(dlg.m_pPaper->currentIndex(), 0);
    EXPECT_EQ(dlg.m_pSource->currentIndex(), 0);
    EXPECT_TRUE(dlg.m_pDeskew->isChecked());
    EXPECT_TRUE(dlg.m_pMultiple->isChecked());
    // With multiple pages on, the number of pages is not asked for, so its box is locked.
    EXPECT_FALSE(dlg.m_pPagesToScan->isEnabled());
}

// Files of the private temporary folder that the scan could have left.
std::set<std::string> TempFiles() {
    std::set<std::string> names;
    // The iterator gives the entries in no particular order; the set sorts them, so two listings
    // can be compared directly.
    for (const auto& entry : std::filesystem::directory_iterator(PrivateTempFolder())) {
        const std::string name = entry.path().filename().string();
        // A search from the right that may start no later than position 0 matches only at the
        // start of the name, so this tests for a prefix.
        if (name.rfind("scan", 0) == 0 || name.rfind("~scan", 0) == 0) names.insert(name);
    }
    return names;
}

TEST_F(ScanDlgTest, TheFeederFileIsOurOwnAndGoneAfterSuccessAndFailure) {
    Clear(scanblock::kPreviewAtOpening);
    block[9] = 1;  // Automatic
    // A file of the old fixed name stays untouched.
    const auto fixed = PrivateTempFolder() / "~scantmp.tif";
    std::ofstream(fixed) << "someone else's";
    // Taken after the file above is written; its name begins with ~scan, so it belongs to the
    // listing and its loss would show as well.
    const auto before = TempFiles();
    // The cases are a feeder that delivers all three pages asked for, one that runs out after two
    // of five and still ends with OK, and one that delivers nothing, which brings the message and
    // leaves the dialog open.
    for (const auto& [delivered, asked, pages] : {std::tuple{3, 3, 3}, std::tuple{2, 5, 2}, std::tuple{0, 2, 0}}) {
        SCOPED_TRACE(delivered);
        messages.Clear();
        TestScanDlg dlg(block);
        dlg.Create();
        AddBlankPages(delivered);
        dlg.m_pPagesToScan->setValue(asked);
        dlg.m_pScan->click();
        EXPECT_EQ(dlg.m_nPages, pages);
        // Compared while the dialog still exists, so the file must be gone when the scan ends and
        // not only when the dialog is destroyed.
        EXPECT_EQ(TempFiles(), before);
        if (pages > 0) {
            EXPECT_EQ(dlg.result(), IDOK);
            EXPECT_EQ(device.Text("source"), "ADF");
        } else {
            EXPECT_TRUE(dlg.isVisible());
            ASSERT_EQ(messages.Messages().size(), 1u);
            EXPECT_EQ(messages.Messages()[0].text, "Scanner not ready in multipage mode.");
            dlg.m_pCancel->click();
        }
    }
    std::string text;
    // The stream is a temporary and closes at the end of this statement, before the file is
    // deleted below.
    std::getline(std::ifstream(fixed), text);
    EXPECT_EQ(text, "someone else's");
    DeleteFileIfExists(fixed);
}

TEST_F(ScanDlgTest, AFailedScanOffersRetryAndCancelEndsTheDialog) {
    Clear(scanblock::kPreviewAtOpening | scanblock::kMultiplePages);
    TestScanDlg dlg(block);
    dlg.Create();
    // The answers are used in the order given, one for each failure message.
    messages.Answer(MsgAnswer::Retry);
    messages.Answer(MsgAnswer::Cancel);
    dlg.m_pScan->click();  // no page: Retry posts Scan, which fails again: Cancel
    RunPosted(dlg);
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[0].text, "Scanner not ready.");
    EXPECT_EQ(dlg.result(), IDCANCEL);
    EXPECT_EQ(dlg.m_nPages, 0);
}

}  // namespace
}  // namespace lyr::test
