/*
 * Runs whole scans on top of the ImgScan calls: open a source, apply the queued settings, acquire,
 * close, then hand the pages on as a handle or a file. The interface and brightness choices must
 * be stored before ImgScanOpen, which reads them, and the queue is applied after it, because
 * settings need an open source. The queue and the session are shared by the program, so both
 * acquisition paths empty the one and close the other before they return.
 */
#include "imaging/scan/ScanAcquire.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "imaging/library/ImageEdits.h"
#include "imaging/library/ImagingEntryPoints.h"
#include "imaging/scan/ScanDevice.h"
#include "imaging/scan/TwainSession.h"
#include "platform/core/TempFiles.h"

namespace lyr {

namespace {

// Applies the queue in order; answers whether the device changed the frame
// and the frame it holds then.
bool ApplyQueue(TwainFrame* actual) {
    bool changed = false;
    for (const TwainCapSetting& setting : TwainCapQueue()) {
        // Id 0 marks a frame; its edges come from CurrentTwainFrame, not from the entry.
        if (setting.id != 0) {
            TwainSetCapConstrained(setting.id, setting.value);
            continue;
        }
        TwainFrame held;
        if (!TwainSendFrame(CurrentTwainFrame(), &held)) {
            changed = true;
            *actual = held;
        }
    }
    return changed;
}

// The part of the page that the requested frame covers inside the frame the
// device scanned.
ImageObject* CropToRequested(ImageObject* page, const TwainFrame& requested, const TwainFrame& actual) {
    const double aw = std::fabs(actual.right - actual.left);
    const double ah = std::fabs(actual.bottom - actual.top);
    // No area to scale by: null makes the caller keep the whole page.
    if (aw <= 0.0 || ah <= 0.0) return nullptr;
    const int w = ImgGetWidth(page);
    const int h = ImgGetHeight(page);
    // Scales by page pixels per frame inch: with a frame 8 wide on a 2400-pixel page, a left edge
    // 1 further in starts at 1 / 8 * 2400 = 300.
    const int x = static_cast<int>(std::fabs(requested.left - actual.left) / aw * w);
    const int y = static_cast<int>(std::fabs(requested.top - actual.top) / ah * h);
    const int cw = static_cast<int>(std::fabs(requested.right - requested.left) / aw * w);
    const int ch = static_cast<int>(std::fabs(requested.bottom - requested.top) / ah * h);
    return ImgCrop(page, x, y, cw, ch);
}

}  // namespace

int AcquireImage(bool showInterface, ImageHandle* out, bool gray) {
    if (!out) {
        TwainCapQueue().clear();
        return -1;
    }
    *out = nullptr;
    ImgScanSetShowUi(showInterface ? 1 : 0);
    ImgScanSetAutoBrightness(0);
    if (ImgScanOpen(gray) != 0) {
        TwainCapQueue().clear();
        return -1;
    }
    TwainFrame actual;
    const bool changed = ApplyQueue(&actual);
    const TwainFrame requested = CurrentTwainFrame();
    ImageObject* page = ImgScanAcquire();
    ImgScanClose();
    TwainCapQueue().clear();
    if (!page) return -1;
    if (changed) {
        if (ImageObject* part = CropToRequested(page, requested, actual)) {
            // The crop keeps the page's resolution.
            ImgSetXDpi(part, ImgGetXDpi(page));
            ImgSetYDpi(part, ImgGetYDpi(page));
            ImgDelete(page);
            page = part;
        }
    }
    *out = new ImageObject*(page);
    SetDisplayPolarity(*out);
    return 0;
}

int AcquireImageToFile(const std::filesystem::path& path, bool showInterface, bool gray, int pages, bool feeder) {
    pages = std::clamp(pages, 1, 32);
    ImgScanSetShowUi(showInterface ? 1 : 0);
    ImgScanSetAutoBrightness(0);
    if (ImgScanOpen(gray) != 0) {
        TwainCapQueue().clear();
        return -1;
    }
    // A device without a feeder entry scans on from its current source.
    if (feeder) TwainSelectFeeder();
    TwainFrame actual;
    ApplyQueue(&actual);
    std::vector<ImageObject*> images;
    for (int i = 0; i < pages; ++i) {
        ImageObject* page = ImgScanAcquire();
        // Cancel, failure and an empty feeder all end the run here; pages already taken are kept.
        if (!page) break;
        images.push_back(page);
        // The source's own interface is shown once per run.
        Twain().hideInterface = true;
    }
    ImgScanClose();
    TwainCapQueue().clear();
    int result = -1;
    if (!images.empty()) {
        bool bilevel = true;
        // One gray or colour page makes the whole file uncompressed, since G4 codes bilevel data
        // only.
        for (const ImageObject* image : images) bilevel = bilevel && ImgGetType(image) == kImgBilevel;
        result = ImgSaveImagesFile(path, images.data(), static_cast<int>(images.size()),
                                   bilevel ? kFormatSaveG4 : kFormatSaveUncompressed) == 0
                     ? 0
                     : -1;
    }
    for (ImageObject* image : images) ImgDelete(image);
    if (result != 0) DeleteFileIfExists(path);
    return result;
}

int SelectScanner() {
    ImgScanSelectSource();
    return 0;
}

int IsScannerInstalled() {
    ScanDevice& device = ScanDeviceCalls();
    // Already started by a session: an Init and Exit here would end the library under it.
    if (Twain().state > 1) return 1;
    if (!device.Init()) return 0;
    device.Exit();
    return 1;
}

}  // namespace lyr
