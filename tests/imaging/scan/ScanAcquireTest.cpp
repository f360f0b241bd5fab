#include <gtest/gtest.h>

#include <cmath>

#include "imaging/interface/ImageHandle.h"
#include "imaging/library/ImageObject.h"
#include "imaging/scan/ScanAcquire.h"
#include "imaging/scan/ScanSourceUi.h"
#include "imaging/scan/TwainSession.h"
#include "platform/core/Progress.h"
#include "platform/core/TempFiles.h"
#include "tests/imaging/scan/FakeScanDevice.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {
namespace {

// Black pixels of a layer image (a zero bit, or a gray level below 128).
long CountBlack(ImageHandle handle) {
    const ImageObject* image = *handle;
    long black = 0;
    const int bits = ImgGetBitCount(image);
    for (int y = 0; y < ImgGetHeight(image); ++y) {
        const std::uint8_t* row = ImgGetRow(image, y);
        for (int x = 0; x < ImgGetWidth(image); ++x) {
            // The highest bit is the leftmost pixel, so x = 9 is mask 0x40 of byte 1. Padding bits
            // past the width are left out.
            if (bits == 1) black += (row[x / 8] & (0x80 >> (x % 8))) == 0;
            else black += row[x] < 128;
        }
    }
    return black;
}

class ScanAcquireTest : public ::testing::Test {
protected:
    // Declared first because device below refers into it. Its construction also resets the session
    // and the queue for each test.
    InstalledFakeScanner scanner;
    FakeScanDevice& device = scanner.device;
    // Collects the messages that are shown, so tests can check their texts or that there were
    // none.
    RecordingMessageSink messages;
};

TEST_F(ScanAcquireTest, QueuedSettingsAreBroughtIntoTheDeviceRangeAndUnreadOnesAreNotSet) {
    device.pages.push_back(FakeScanDevice::LineartPage(16, 8, [](int, int) { return false; }));
    // The option is still listed as settable; only reading its value answers Invalid.
    device.failingReads.insert(device.Index("contrast"));
    QueueTwainCapability(3, 300);    // contrast: its read fails
    QueueTwainCapability(4, -2000);  // brightness −200 % → −100
    QueueTwainCapability(5, 1200);
    QueueTwainCapability(6, 1200);
    QueueTwainCapability(7, 1);
    QueueTwainCapability(9, 5);  // no such kind
    ImageHandle page = nullptr;
    ASSERT_EQ(AcquireImage(false, &page, false), 0);
    EXPECT_TRUE(device.NumbersSet("contrast").empty());
    EXPECT_EQ(device.NumbersSet("brightness").back(), -100);
    // The session start sends 300; the queue's 1200 arrives as the range's 600.
    EXPECT_EQ(device.NumbersSet("resolution"), (std::vector<double>{300, 300, 600, 600}));
    EXPECT_EQ(device.NumbersSet("depth").back(), 1);
    EXPECT_EQ(device.Text("mode"), "Lineart");
    // The queue is emptied as a whole, including the setting that could not be read and the one of
    // unknown kind.
    EXPECT_TRUE(TwainCapQueue().empty());
    EXPECT_EQ(ImgGetXDpi(*page), 600);
    EXPECT_EQ(Twain().state, 1);
    // Every start of the scanner library must be matched by an exit.
    EXPECT_EQ(device.initCalls, device.exitCalls);
    FreeImageHandle(&page);
}

TEST_F(ScanAcquireTest, EveryFailureAnswersMinusOneEmptiesTheQueueAndShowsNothing) {
    struct Case {
        const char* name;
        bool initOk;
        ScanStatus open;
        bool page;
        // What ImgScanOpen answers in this case. It tells the causes apart, while AcquireImage
        // answers -1 for all of them.
        int openResult;
    };
    // The last case opens without trouble and fails only when Start finds no page.
    const Case cases[] = {
        {"no scanner library", false, ScanStatus::Good, true, -1},
        {"device not opened", true, ScanStatus::AccessDenied, true, -3},
        {"no page", true, ScanStatus::Good, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.initOk = c.initOk;
        device.openStatus = c.open;
        // The first two cases fail before a page is taken, so their page would otherwise still be
        // queued for the case that needs none.
        device.pages.clear();
        if (c.page) device.pages.push_back(FakeScanDevice::GrayPage(4, 4, 0));
        EXPECT_EQ(ImgScanOpen(false), c.openResult);
        // Closing is called after a failed open as well.
        ImgScanClose();
        // Queued only after the separate open and close, so the empty queue checked below is the
        // work of AcquireImage.
        QueueTwainCapability(5, 300);
        QueueTwainFrame(0, 0, 1, 1);
        ImageHandle page = nullptr;
        EXPECT_EQ(AcquireImage(false, &page, false), -1);
        EXPECT_EQ(page, nullptr);
        EXPECT_TRUE(TwainCapQueue().empty());
        EXPECT_EQ(Twain().state, 1);
        EXPECT_TRUE(messages.Messages().empty());
    }
    // Without a place to store the page the call fails in the ordinary way.
    EXPECT_EQ(AcquireImage(false, nullptr, false), -1);
}

TEST_F(ScanAcquireTest, AWidenedFrameIsCroppedBackAndAKeptOneIsNot) {
    // Requested: 1 to 3 inches across, 1 to 4 down, at 100 dpi.
    for (bool widen : {false, true}) {
        SCOPED_TRACE(widen ? "widened" : "kept");
        // The kept case runs first because the rule stays installed on the device afterwards.
        if (widen) {
            // The device moves each edge outwards to whole centimetres.
            device.keep = [](const std::string& name, double value) {
                // Values are in millimetres: the request of 25.4 becomes 20 at the left and top,
                // 76.2 becomes 80 at the right, and 101.6 becomes 110 at the bottom.
                if (name == "tl-x" || name == "tl-y") return std::floor(value / 10) * 10;
                if (name == "br-x" || name == "br-y") return std::ceil(value / 10) * 10;
                return value;
            };
        }
        // The scanned frame: 20..80 mm by 20..110 mm, or the request itself;
        // black exactly where the request lies.
        const double left = widen ? 20 / 25.4 : 1, top = widen ? 20 / 25.4 : 1;
        const double right = widen ? 80 / 25.4 : 3, bottom = widen ? 110 / 25.4 : 4;
        // The widened frame of 60 × 90 mm gives 236 × 354 pixels, the kept one 200 × 300.
        const int w = static_cast<int>((right - left) * 100), h = static_cast<int>((bottom - top) * 100);
        device.pages.push_back(FakeScanDevice::LineartPage(w, h, [&](int x, int y) {
            // Turns a pixel back into inches on the bed. In the widened page the black starts at x
            // = 22, since 20 / 25.4 + 0.22 is the first position past 1 inch.
            const double xi = left + x / 100.0, yi = top + y / 100.0;
            return xi >= 1 && xi < 3 && yi >= 1 && yi < 4;
        }));
        QueueTwainCapability(5, 100);
        QueueTwainCapability(6, 100);
        QueueTwainFrame(1, 1, 3, 4);
        ImageHandle page = nullptr;
        ASSERT_EQ(AcquireImage(false, &page, false), 0);
        // One pixel of tolerance, as the crop is rounded to whole pixels.
        EXPECT_NEAR(ImgGetWidth(*page), 200, 1);
        EXPECT_NEAR(ImgGetHeight(*page), 300, 1);
        const long area = static_cast<long>(ImgGetWidth(*page)) * ImgGetHeight(*page);
        // Allows a white rim of about one pixel around the page: 2 × (200 + 300) = 1000 of 60000
        // pixels. A crop at the wrong place would leave more white than that.
        EXPECT_GE(CountBlack(page), area - 2 * (ImgGetWidth(*page) + ImgGetHeight(*page)));
        EXPECT_EQ(ImgGetXDpi(*page), 100);
        FreeImageHandle(&page);
    }
}

TEST_F(ScanAcquireTest, AGrayOnlyDeviceHasNoBilevelTypeButAcceptsAnyAndGetsGrayAtDepthOneAsked) {
    // All three are cleared together, since the maps are keyed by positions in the options that
    // are being replaced.
    device.options.clear();
    device.numbers.clear();
    device.texts.clear();
    // Position 0 is filled again so that the named options keep starting at 1.
    device.options.push_back(FakeScanDevice::Describe("", ScanValueType::Int, ScanUnit::None, ScanConstraint::None));
    device.AddList("mode", {"Gray"}, "Gray");
    device.AddWords("depth", {8}, 8);
    ASSERT_TRUE(TwainOpenSourceManager());
    ASSERT_TRUE(TwainOpenSource());
    // The argument is a set of acceptable types, one bit each. Black and white alone has nothing
    // in common with a gray-only device, whereas 0 below leaves the choice open.
    EXPECT_FALSE(TwainNegotiatePixelType(1u << TWPT_BW));
    EXPECT_EQ(Twain().firstError, 13);
    EXPECT_STREQ(TwainErrorText(13), "App and source found NO values in common");
    EXPECT_TRUE(TwainNegotiatePixelType(0));
    EXPECT_TRUE(TwainNegotiatePixelType(1u << TWPT_GRAY));
    ImgScanClose();
    EXPECT_EQ(Twain().state, 1);

    // The session start asks for lineart anyway: gray at depth 1.
    device.textSets.clear();
    ASSERT_EQ(ImgScanOpen(false), 0);
    EXPECT_EQ(device.textSets.back(), (std::pair<std::string, std::string>{"mode", "Gray"}));
    // The fake does not check its word list when a number is set, so the 1 is recorded although
    // the list holds only 8.
    EXPECT_EQ(device.NumbersSet("depth").front(), 1);
    ImgScanClose();
}

TEST_F(ScanAcquireTest, TheFirstErrorIsReportedWithItsCodes) {
    device.openStatus = ScanStatus::AccessDenied;
    EXPECT_EQ(ImgScanOpen(false), -3);
    // The failed open leaves its error in the session, and TwainReportError builds its text from
    // that.
    EXPECT_EQ(Twain().firstError, 4);
    TwainReportError("No source.");
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].caption, "TWAIN Error");
    EXPECT_EQ(messages.Messages()[0].text,
              "No source.\nSource Manager operation failed\nRC:   TWRC_FAILURE\nCC:   "
              "TWCC_OPERATIONERROR (DS or DSM reported error, app shouldn't)");
    // Put in directly to get the other form of the report: for this error the text ends after the
    // description, with no RC and CC lines.
    Twain().firstError = 13;
    TwainReportError("Again.");
    EXPECT_EQ(messages.Messages()[1].text, "Again.\nApp and source found NO values in common");
    // Setting outside an open source is refused with the glue's own message.
    EXPECT_FALSE(TwainSetCapOneValue(ICAP_BRIGHTNESS, 0));
    // The message appears at once, without a call to TwainReportError.
    EXPECT_EQ(messages.Messages()[2].text, "Attempt to set capability outside State 4.");
}

// Plays the user: it picks the second device offered and confirms or cancels the interface as
// confirm says. It also keeps what it was shown, so a test can check the offer.
class ScriptedSourceUi : public ScanSourceUi {
public:
    std::string ChosenSource() override { return chosen; }
    bool SelectSource(const std::vector<ScanDeviceInfo>& devices, const std::string& current) override {
        offered = devices;
        shownWith = current;
        // With fewer than two devices nothing is chosen and the answer is that of a cancelled
        // selection.
        if (devices.size() < 2) return false;
        chosen = devices[1].name;
        return true;
    }
    bool ShowSourceInterface(ScanDevice&) override {
        // Counted before the answer, so a cancelled interface counts too.
        ++interfaces;
        return confirm;
    }
    std::string chosen;
    std::string shownWith;
    std::vector<ScanDeviceInfo> offered;
    int interfaces = 0;
    bool confirm = true;
};

TEST_F(ScanAcquireTest, TheChosenDeviceScansAndItsInterfaceCanCancel) {
    ScriptedSourceUi ui;
    ScopedHook<ScanSourceUi> install(ScanSourceUiSlot(), &ui);
    device.devices.push_back({"fake:1", "Fake", "Second", "flatbed scanner"});
    // Starting scanning lists no devices.
    EXPECT_EQ(IsScannerInstalled(), 1);
    EXPECT_EQ(device.deviceListings, 0);
    // No choice: the first device.
    device.pages.push_back(FakeScanDevice::GrayPage(4, 4, 0));
    ImageHandle page = nullptr;
    ASSERT_EQ(AcquireImage(false, &page, false), 0);
    FreeImageHandle(&page);
    EXPECT_EQ(device.opened, "fake:0");
    // The first argument of AcquireImage was false, so the interface must not have been asked for.
    EXPECT_EQ(ui.interfaces, 0);

    EXPECT_EQ(SelectScanner(), 0);
    EXPECT_EQ(ui.offered.size(), 2u);
    EXPECT_EQ(ui.chosen, "fake:1");
    // Noted after the selection, which lists the devices itself. With a chosen name the next scan
    // must not need another listing.
    const int listings = device.deviceListings;
    // With the interface shown: confirmed scans, cancelled answers −1.
    device.pages.push_back(FakeScanDevice::GrayPage(4, 4, 0));
    ASSERT_EQ(AcquireImage(true, &page, false), 0);
    FreeImageHandle(&page);
    EXPECT_EQ(device.opened, "fake:1");
    EXPECT_EQ(device.deviceListings, listings);
    // The page queued for this call is never taken: the cancel comes before Start, so starts stays
    // at the 2 confirmed scans.
    ui.confirm = false;
    device.pages.push_back(FakeScanDevice::GrayPage(4, 4, 0));
    EXPECT_EQ(AcquireImage(true, &page, false), -1);
    EXPECT_EQ(ui.interfaces, 2);
    EXPECT_EQ(device.starts, 2);
}

TEST_F(ScanAcquireTest, AFeederRunWritesThePagesItDeliversToOneFile) {
    for (int i = 0; i < 3; ++i)
        device.pages.push_back(FakeScanDevice::LineartPage(32, 16, [i](int x, int) { return x < 8 * (i + 1); }));
    const auto path = CreateUniqueFile(PrivateTempFolder(), "feeder", ".tif");
    ASSERT_TRUE(path);
    QueueTwainFrame(0, 0, 8.5, 11);
    // Five pages are asked for and three are queued. Running out after at least one page ends the
    // run normally with 0.
    ASSERT_EQ(AcquireImageToFile(*path, false, false, 5, true), 0);
    // The true passed last has switched the source from its starting value, Flatbed.
    EXPECT_EQ(device.Text("source"), "ADF");
    EXPECT_TRUE(TwainCapQueue().empty());
    int count = 0;
    ASSERT_EQ(GetImageFilePageCount(*path, &count), 0);
    EXPECT_EQ(count, 3);
    for (int i = 1; i <= 3; ++i) {
        ImageHandle page = nullptr;
        ASSERT_EQ(LoadImagePage(*path, i, &page), 0);
        // The pages have 8, 16 and 24 black columns of 16 rows, so counts of 128, 256 and 384
        // prove that each page is there and in order.
        EXPECT_EQ(CountBlack(page), 8L * i * 16);
        FreeImageHandle(&page);
    }
    // Nothing delivered: −1 and no file.
    EXPECT_EQ(AcquireImageToFile(*path, false, false, 2, true), -1);
    // The first run had written this file, so the failed run must have removed it.
    EXPECT_FALSE(std::filesystem::exists(*path));
}

// Answers false to each progress step, which asks for a cancel at the first chance, and counts how
// often the dialog is opened and closed.
class CancellingProgress : public ProgressSink {
public:
    void Begin(std::string_view) override { ++begun; }
    void SetRange(int, int) override {}
    void SetStep(int) override {}
    bool StepIt() override { return false; }
    bool SetPos(int) override { return false; }
    void End() override { ++ended; }
    int begun = 0;
    int ended = 0;
};

TEST_F(ScanAcquireTest, CancelInTheProgressDialogCancelsTheDeviceAndGivesNoPage) {
    CancellingProgress progress;
    ScopedHook<ProgressSink> install(ProgressSinkSlot(), &progress);
    // 160000 bytes come in reads of at most 4096, so much of the page is still outstanding when
    // the first progress answer cancels.
    device.pages.push_back(FakeScanDevice::GrayPage(400, 400, 0));
    ImageHandle page = nullptr;
    EXPECT_EQ(AcquireImage(false, &page, true), -1);
    EXPECT_EQ(page, nullptr);
    EXPECT_GE(device.cancels, 2);  // the dialog's cancel and the end of the page
    EXPECT_EQ(progress.begun, 1);
    // The dialog must be closed on the cancelled path too.
    EXPECT_EQ(progress.ended, 1);
}

}  // namespace
}  // namespace lyr::test
