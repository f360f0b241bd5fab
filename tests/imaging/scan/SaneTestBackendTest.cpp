// Scans through libsane's "test" backend, configured in a folder of the
// test's own (SANE_CONFIG_DIR) so that no other backend is loaded.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "imaging/interface/ImageHandle.h"
#include "imaging/library/ImageObject.h"
#include "imaging/scan/ScanAcquire.h"
#include "imaging/scan/ScanDevice.h"
#include "imaging/scan/ScanSourceUi.h"
#include "imaging/scan/TwainSession.h"
#include "platform/core/Progress.h"
#include "platform/core/TempFiles.h"

namespace lyr::test {
namespace {

// Gives each test a fresh configuration folder and an empty session. The tests queue their
// settings, run the real acquire functions against libsane, and look at the pages or the file that
// come out.
class SaneTestBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An installed hook would take the place of libsane, and the tests would then not exercise
        // the backend.
        ASSERT_FALSE(ScanDeviceSlot().IsInstalled());
        // The backend stays loaded after sane_exit, so that what it leaks
        // is reported under its own name (tests/lsan.supp).
        static void* const backend = ::dlopen(LYR_SANE_TEST_BACKEND, RTLD_NOW | RTLD_NODELETE);
        (void)backend;
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder = PrivateTempFolder() / ("sane-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // Lists one backend, so libsane's dll layer loads no other from this folder. The temporary
        // stream closes the file at the end of the statement.
        std::ofstream(folder / "dll.conf") << "test\n";
        Configure("Solid black");
        ::setenv("SANE_CONFIG_DIR", folder.c_str(), 1);
        Twain() = TwainSession{};
        TwainCapQueue().clear();
    }
    void TearDown() override {
        ::unsetenv("SANE_CONFIG_DIR");
        std::filesystem::remove_all(folder);
    }
    // The picture the device delivers.
    void Configure(const std::string& picture) {
        // Opening the stream empties the old file, so a test can call this again to change the
        // picture. It has to happen before the scan that should show it.
        std::ofstream(folder / "test.conf")
            << "number_of_devices 1\n"
               "mode Gray\n"
               "depth 8\n"
               "resolution_min 1.0\nresolution_max 1200.0\nresolution_quant 0.0\nresolution 75.0\n"
               "test-picture \""
            << picture
            << "\"\n"
               "read-limit false\nread-delay false\n"
               "geometry_min 0.0\ngeometry_max 400.0\ngeometry_quant 0.0\n"
               "tl_x 0.0\ntl_y 0.0\nbr_x 80.0\nbr_y 100.0\n";
    }
    // A page of 1 × 1.5 inches at 300 dpi.
    static void QueueSettings(int depth) {
        // At 300 dpi the 1 × 1.5 inch frame must come out as 300 × 450 pixels. The settings are
        // queued only and take effect in the next acquire call.
        QueueTwainCapability(5, 300);
        QueueTwainCapability(6, 300);
        QueueTwainCapability(7, depth);
        QueueTwainFrame(0, 0, 1, 1.5);
    }

    std::filesystem::path folder;
};

long BlackPixels(const ImageObject* image) {
    long black = 0;
    // Goes by the width, not by whole bytes, so padding bits at the end of a bilevel row are never
    // counted.
    for (int y = 0; y < ImgGetHeight(image); ++y) {
        const std::uint8_t* row = ImgGetRow(image, y);
        for (int x = 0; x < ImgGetWidth(image); ++x) {
            // In a bilevel row a zero bit is black: x = 9 is looked up in byte 1 with mask 0x40.
            if (ImgGetBitCount(image) == 1) black += (row[x / 8] & (0x80 >> (x % 8))) == 0;
            else black += row[x] >= 128;  // the layer's gray is inverted
        }
    }
    return black;
}

TEST_F(SaneTestBackendTest, SolidPicturesArriveAsBilevelOrGrayPagesOfTheFrame) {
    ASSERT_EQ(IsScannerInstalled(), 1);
    struct Case {
        const char* picture;
        bool gray;
        bool allBlack;
    };
    for (const Case& c : {Case{"Solid black", false, true}, Case{"Solid white", false, false},
                          Case{"Solid black", true, true}}) {
        SCOPED_TRACE(std::string(c.picture) + (c.gray ? " gray" : " lineart"));
        Configure(c.picture);
        // The queued depth and the gray argument of AcquireImage below are both derived from the
        // same flag, so they agree.
        QueueSettings(c.gray ? 8 : 1);
        ImageHandle page = nullptr;
        ASSERT_EQ(AcquireImage(false, &page, c.gray), 0);
        EXPECT_EQ(ImgGetType(*page), c.gray ? kImgGray : kImgBilevel);
        EXPECT_EQ(ImgGetWidth(*page), 300);
        EXPECT_EQ(ImgGetHeight(*page), 450);
        EXPECT_EQ(ImgGetXDpi(*page), 300);
        EXPECT_EQ(ImgGetYDpi(*page), 300);
        // Every pixel is checked through the count: 300 × 450 = 135000 for black and 0 for white,
        // so one stray pixel fails the case.
        EXPECT_EQ(BlackPixels(*page), c.allBlack ? 300L * 450 : 0L);
        EXPECT_EQ(Twain().state, 1);
        FreeImageHandle(&page);
    }
}

TEST_F(SaneTestBackendTest, TheFeederGivesThePagesAskedForOrAllItHolds) {
    const auto path = CreateUniqueFile(PrivateTempFolder(), "feeder", ".tif");
    ASSERT_TRUE(path);
    // The backend's feeder runs out after ten pages, so asking for 12 still succeeds and gives 10.
    // Both runs write to the same path: a count of 10 and not 13 shows that the second run
    // replaces the file.
    for (const auto& [asked, given] : {std::pair{3, 3}, std::pair{12, 10}}) {
        SCOPED_TRACE(asked);
        // Queued anew in each round, since a run uses up the queue.
        QueueTwainCapability(5, 50);
        QueueTwainCapability(6, 50);
        QueueTwainCapability(7, 1);
        QueueTwainFrame(0, 0, 1, 1);
        ASSERT_EQ(AcquireImageToFile(*path, false, false, asked, true), 0);
        int count = 0;
        ASSERT_EQ(GetImageFilePageCount(*path, &count), 0);
        EXPECT_EQ(count, given);
        ImageHandle page = nullptr;
        // Pages are numbered from 1, so given is the last page. At 50 dpi its square inch has 50 ×
        // 50 = 2500 pixels, all black.
        ASSERT_EQ(LoadImagePage(*path, given, &page), 0);
        EXPECT_EQ(BlackPixels(*page), 50L * 50);
        FreeImageHandle(&page);
    }
    DeleteFileIfExists(*path);
}

// Cancels as soon as the transfer has brought something.
class CancelDuringTransfer : public ProgressSink {
public:
    void Begin(std::string_view) override {}
    void SetRange(int, int) override {}
    void SetStep(int) override {}
    bool StepIt() override { return true; }
    bool SetPos(int position) override {
        // Position 0 is let through so that the cancel falls inside the transfer and not at its
        // start. A false answer asks for the cancel.
        if (position > 0) cancelledAt = position;
        return position == 0;
    }
    void End() override {}
    int cancelledAt = 0;
};

// The device's own settings: reads of one byte each, late, so that the page
// takes long enough to be cancelled while it comes in.
class SlowReads : public ScanSourceUi {
public:
    std::string ChosenSource() override { return {}; }
    bool SelectSource(const std::vector<ScanDeviceInfo>&, const std::string&) override { return false; }
    bool ShowSourceInterface(ScanDevice& device) override {
        const std::vector<ScanOption> options = device.Options();
        bool inexact = false;
        // Each switch is set before the size or duration that belongs to it, because a SANE
        // backend may keep an option inactive until its switch is on.
        for (const auto& [name, value] : {std::pair{"read-limit", 1}, std::pair{"read-limit-size", 1},
                                          std::pair{"read-delay", 1}, std::pair{"read-delay-duration", 2000}}) {
            const int option = FindScanOption(options, name);
            // Gives up at the first option that is missing or refused; the false answer counts as
            // a cancelled interface.
            if (option < 0 || device.SetNumber(option, value, &inexact) != ScanStatus::Good) return false;
        }
        return true;
    }
};

TEST_F(SaneTestBackendTest, CancelDuringATransferGivesNoPage) {
    CancelDuringTransfer progress;
    // Declared after progress, so the hook is gone before the sink it points to.
    ScopedHook<ProgressSink> installProgress(ProgressSinkSlot(), &progress);
    SlowReads slow;
    ScopedHook<ScanSourceUi> installUi(ScanSourceUiSlot(), &slow);
    QueueSettings(8);
    ImageHandle page = nullptr;
    // The first argument must be true, or SlowReads would not be asked and the page would come in
    // at full speed. With one-byte reads the gray page of 300 × 450 needs 135000 of them.
    EXPECT_EQ(AcquireImage(true, &page, true), -1);
    EXPECT_EQ(page, nullptr);
    EXPECT_GT(progress.cancelledAt, 0);
    EXPECT_LT(progress.cancelledAt, 1000);
    // A cancelled transfer must bring the session back to the same state as a finished one.
    EXPECT_EQ(Twain().state, 1);
}

}  // namespace
}  // namespace lyr::test
