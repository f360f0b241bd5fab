// Reads arbitrary bytes as a bilevel page of at most 512 × 512 pixels and
// reads it for text through the imaging library's entry points: bytes 0–1
// give the width and 2–3 the height (1 to 512 each), byte 4 the horizontal
// and vertical resolutions (0 among them, and the fax pairs) and whether the
// page is cleaned of specks first; the rest are the pixels, row by row, most
// significant bit first (white past the end). Each page goes through the
// page entry and the one-area entry with recording receivers: every run
// ends, the progress only moves forward within 0 … 100, every notification is
// of a known kind, every character box lies on the page and every picture is
// an image.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/FuzzCheck.h"
#include "fuzz/QuietImaging.h"
#include "ocr/engine/OcrEntryPoints.h"
#include "ocr/engine/OcrOutput.h"
#include "ocr/engine/Shapes.h"
#include "ocr/engine/WordRecognition.h"

using namespace lyr;
using lyr::fuzz::Check;

namespace {

constexpr int kMostSide = 512;
constexpr int kDpis[8] = {0, 100, 200, 300, 72, 150, 400, 600};

struct Run {
    int width = 0;
    int height = 0;
    int lastPercent = -1;
};

Run g_run;

void Note(int kind, std::intptr_t value) {
    Check(kind >= kOcrCharacter && kind <= kOcrPicture && kind != kOcrBold);
    if (kind == kOcrPicture) Check(value != 0 && ImgGetWidth(reinterpret_cast<const ImageObject*>(value)) > 0);
    if (kind == kOcrLineEnd) Check(value == 1 || value == 2);
}

void Box(int, int score, int left, int top, int width, int height) {
    // A character of a turned zone may reach a pixel or two past the page.
    constexpr int slack = 3;
    Check(score >= 0 && score <= 100);
    Check(width > 0 && height > 0);
    Check(left >= -slack && top >= -slack && left + width <= g_run.width + slack && top + height <= g_run.height + slack);
}

int Progress(int percent) {
    Check(percent >= 0 && percent <= 100 && percent >= g_run.lastPercent);
    g_run.lastPercent = percent;
    return 0;
}

bool PageOf(const std::uint8_t* data, std::size_t size, ImageObject* page) {
    const int width = 1 + (data[0] | data[1] << 8) % kMostSide;
    const int height = 1 + (data[2] | data[3] << 8) % kMostSide;
    if (ImgAlloc(page, height, width, kImgBilevel) != 0) return false;
    ImgSetXDpi(page, kDpis[data[4] & 7]);
    ImgSetYDpi(page, kDpis[data[4] >> 3 & 7]);
    std::size_t bit = 0;
    const std::size_t bits = (size - 5) * 8;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = ImgGetRow(page, y);
        std::memset(row, 0, static_cast<std::size_t>(page->m_nBytesPerLine));
        for (int x = 0; x < width && bit < bits; ++x, ++bit) {
            if (data[5 + bit / 8] & (0x80 >> (bit % 8))) row[x / 8] = static_cast<std::uint8_t>(row[x / 8] | 0x80 >> (x % 8));
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SilenceImagingReports();
    if (size < 5) return 0;
    ImageObject page;
    if (!PageOf(data, size, &page)) return 0;
    // Boxes are reported on the page as given: a fax page keeps its own pixels.
    g_run.width = ImgGetWidth(&page);
    g_run.height = ImgGetHeight(&page);
    const int despeckle = data[4] >> 6 & 1;
    const int mode = OcrSetOutputMode(kOcrOutputFull);
    const OcrCharReceiver notes = OcrSetCharCallback(&Note);
    const OcrShapeReceiver boxes = OcrSetShapeCallback(&Box);
    const OcrProgressReceiver progress = OcrSetProgressCallback(&Progress);

    g_run.lastPercent = -1;
    if (OcrRunOnImage(&page, despeckle) == 0) Check(g_run.lastPercent == 100);
    g_run.lastPercent = -1;
    OcrFindSkewDefault(&page, despeckle);

    OcrSetOutputMode(mode);
    OcrSetCharCallback(notes);
    OcrSetShapeCallback(boxes);
    OcrSetProgressCallback(progress);
    ResetWordOcr();  // no hyphen carried to the next input
    ImgFreeData(&page);
    return 0;
}
