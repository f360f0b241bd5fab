#include "ocr/engine/AreaRecognition.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "imaging/library/Deskew.h"
#include "imaging/library/ErrorReport.h"
#include "imaging/library/ImageResults.h"
#include "imaging/library/ImageShell.h"
#include "imaging/library/Rotation.h"
#include "ocr/engine/AreaCleaning.h"
#include "ocr/engine/Blobify.h"
#include "ocr/engine/LineReading.h"
#include "ocr/engine/LineStatistics.h"
#include "ocr/engine/OcrOutput.h"
#include "ocr/engine/ReadingResolution.h"
#include "ocr/engine/ZoneDetection.h"

namespace lyr {

namespace {

constexpr double kSmallestTurn = 0.1;   // degrees
constexpr int kSmallestLettering = 8;   // pixels of mean width or height at 300 dpi
constexpr int kLetteringDpi = 300;

// Whether shapes of a mean extent of `size` pixels at `dpi` are too small to
// be lettering; below 300 dpi the least size shrinks with the resolution
// (a 200-dpi page prints a song's lyrics and a metronome mark's digits 5 to 7
// pixels wide), above it the 300-dpi size stands.
bool TooSmallForLettering(double size, int dpi) {
    return size * kLetteringDpi < kSmallestLettering * std::min(dpi, kLetteringDpi);
}

struct MeanSize {
    double width = 0.0;
    double height = 0.0;
};

MeanSize Measure(const ShapeList* shapes) {
    MeanSize size;
    ComputeStats(shapes, &size.width, &size.height, nullptr, nullptr);
    return size;
}

// The area image is the engine's current one while it is read.
class CurrentArea {
public:
    explicit CurrentArea(const ImageObject* image) : m_previous(OcrSetAreaImage(image)) {}
    ~CurrentArea() { OcrSetAreaImage(m_previous); }
    CurrentArea(const CurrentArea&) = delete;
    CurrentArea& operator=(const CurrentArea&) = delete;

private:
    const ImageObject* m_previous;
};

// The area end after a failure: the run goes on with the next zone.
int Abandon(int to) {
    EmitAreaEnd({});
    return OcrProgress(to) ? kAreaCancelled : kAreaDone;
}

int Finish(const std::vector<const ImageObject*>& pictures, int to) {
    EmitAreaEnd(pictures);
    return OcrProgress(to) ? kAreaCancelled : kAreaDone;
}

std::vector<const ImageObject*> Pictures(ShapeList* big) {
    std::vector<const ImageObject*> pictures;
    if (OcrGetOutputMode() != kOcrOutputFull) return pictures;
    for (Shapestruct* shape : big->items) {
        if (const ImageObject* image = GetShapeImg(shape)) pictures.push_back(image);
    }
    return pictures;
}

}  // namespace

int AreaOcr(const ImageObject* image, int from, int to) {
    const int span = to - from;
    const CurrentArea current(image);
    OwnedShapeList shapes(Blobify(image));
    if (!shapes) {
        ImgReportError("AreaOcr", "Error while blobifying subzone");
        return Abandon(to);
    }
    if (ShapeListCount(shapes.get()) == 0) return OcrProgress(to) ? kAreaCancelled : kAreaDone;
    if (OcrProgress(from + span / 10)) return kAreaCancelled;

    MeanSize size = Measure(shapes.get());
    const int before = ShapeListCount(shapes.get());
    std::vector<DetectedRule> rules;
    OwnedShapeList big(NewShapeList());
    if (!big) {
        ImgReportError("AreaOcr", "Out of memory for the big objects");
        return Abandon(to);
    }
    const int w = static_cast<int>(size.width);
    const int h = static_cast<int>(size.height);
    RemoveFrames(shapes.get());
    RemoveRules(shapes.get(), rules, 3 * w, std::max(1, h / 6));
    RemoveSingleLines(shapes.get());
    MoveBigObjects(shapes.get(), big.get(), w, h);
    // A scan's specks, left to the lines, would be fused into the letters
    // below them as dots and would start lines of their own; a line drops
    // its dust only once it is cut and measured.
    RemoveDust(shapes.get(), w, h);
    if (ShapeListCount(shapes.get()) == 0) return Finish(Pictures(big.get()), to);

    if (ShapeListCount(shapes.get()) != before) size = Measure(shapes.get());
    FuseShapes(shapes.get(), static_cast<int>(size.width), static_cast<int>(size.height));
    size = Measure(shapes.get());
    if (TooSmallForLettering(size.width, ReadingXDpi(image)) || TooSmallForLettering(size.height, ReadingYDpi(image))) {
        // Too small to read: the whole area is a picture.
        std::vector<const ImageObject*> pictures;
        if (OcrGetOutputMode() == kOcrOutputFull) pictures.push_back(image);
        return Finish(pictures, to);
    }
    const int read = ReadAreaLines(shapes.get(), static_cast<int>(size.height), rules, ReadingYDpi(image), from, to);
    if (read == 1) return kAreaCancelled;
    if (read < 0) return Abandon(to);
    return Finish(Pictures(big.get()), to);
}

int FindSkewing(const ImageObject* image, int from, int to) {
    double angle = ImgSkewAngle(image);
    if (angle == kSkewFailed) {
        ImgTrace("FindSkewing", kTraceWarning, "No skew measured; the zone is read as it stands");
        angle = 0.0;
    }
    if (std::fabs(angle) < kSmallestTurn) return AreaOcr(image, from, to);
    ImageObject turned;
    if (Rotate(&turned, image, angle, 1) != kImgOk) {
        ImgReportError("AreaOcr", "Error while deskewing zone");
        return Abandon(to);
    }
    const int result = AreaOcr(&turned, from, to);
    ImgFreeData(&turned);
    return result;
}

int OcrRecognizeAreas(ImageObject* page) {
    ImageShell* zones = ShellNew();
    if (OcrProgress(5)) {
        if (zones) ShellDelete(zones);
        return kAreaCancelled;
    }
    if (!zones) {
        // Without a zone list the page is read as one zone.
        ImgReportError("OcrRecognizeAreas", "Out of memory for the zone list");
        if (FindSkewing(page, 10, 100) == kAreaCancelled) return kAreaCancelled;
        return OcrProgress(100) ? kAreaCancelled : kAreaDone;
    }
    const int whole = FindZones(page, 1, StartTileWidth(page), StartTileHeight(page), zones);
    // When the page itself is the one zone the list shares its pixels.
    const auto release = [&] {
        if (whole == 1) {
            ShellDeleteRecords(zones);
        } else {
            ShellDelete(zones);
        }
    };
    const int n = ShellCount(zones);
    for (int i = 0; i < n; ++i) {
        if (OcrProgress(10 + 90 * i / n) ||
            FindSkewing(ShellGet(zones, i), 10 + 90 * i / n, 10 + 90 * (i + 1) / n) == kAreaCancelled) {
            release();
            return kAreaCancelled;
        }
    }
    release();
    return OcrProgress(100) ? kAreaCancelled : kAreaDone;
}

}  // namespace lyr
