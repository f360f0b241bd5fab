// Reads arbitrary bytes as a small black-and-white image of one word: byte 0
// gives the width (1 to 96) and, above it, the dictionary (English, French,
// Dutch), byte 1 the height (1 to 48) and, in its top bits, whether the line
// is fixed-pitch and where the word stands; the rest are the pixels, row by
// row, most significant bit first (white past the end). The image is
// labelled, every shape classified, and the word read with its dictionary,
// the inputs taking the dictionaries in turn: every read ends (the search
// keeps to its bounds), scores stay in 0 … 1, every character read has a
// result, and no split or merge is left behind for the next word.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/FuzzCheck.h"
#include "fuzz/QuietImaging.h"
#include "ocr/engine/Blobify.h"
#include "ocr/engine/CharClassifier.h"
#include "ocr/engine/CharSplitting.h"
#include "ocr/engine/Dictionary.h"
#include "ocr/engine/MergeHypotheses.h"
#include "ocr/engine/WordCase.h"
#include "ocr/engine/WordRecognition.h"

using namespace lyr;
using lyr::fuzz::Check;

namespace {

constexpr int kMostWidth = 96;
constexpr int kMostHeight = 48;

ImageObject* ImageOf(const std::uint8_t* data, std::size_t size) {
    const int width = 1 + data[0] % kMostWidth;
    const int height = 1 + (data[1] & 0x3F) % kMostHeight;
    OwnedImage image(ImgNew());
    if (!image || ImgAlloc(image.get(), height, width, kImgBilevel) != 0) return nullptr;
    std::size_t bit = 0;
    const std::size_t bits = (size - 2) * 8;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = ImgGetRow(image.get(), y);
        std::memset(row, 0, static_cast<std::size_t>(image->m_nBytesPerLine));
        for (int x = 0; x < width; ++x, ++bit) {
            if (bit < bits && (data[2 + bit / 8] & (0x80 >> (bit % 8))) != 0) row[x / 8] = static_cast<std::uint8_t>(row[x / 8] | 0x80 >> (x % 8));
        }
    }
    return image.release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SilenceImagingReports();
    if (size < 2) return 0;
    OwnedImage image(ImageOf(data, size));
    if (!image) return 0;
    OwnedShapeList shapes(Blobify(image.get()));
    if (!shapes || ShapeListCount(shapes.get()) == 0) return 0;
    std::stable_sort(shapes->items.begin(), shapes->items.end(),
                     [](const Shapestruct* a, const Shapestruct* b) { return a->xmin < b->xmin; });
    double widths = 0;
    for (Shapestruct* shape : shapes->items) {
        double top = 0;
        double bottom = ImgGetHeight(image.get());
        ClassifyCharacter(shape, &top, &bottom, 0, ImgGetWidth(image.get()));
        widths += ShapeWidth(shape);
    }
    const int fixedPitch = data[1] >> 7;
    const int position = (data[1] >> 6 & 1) ? kWordLastOfLine : kWordInLine;
    // The dictionaries in turn, one an input (byte 0 above the width chooses
    // it): loading one costs more than reading the word.
    OcrLoadDictionary(1 + (data[0] / kMostWidth) % 3, LYR_OCR_DICTIONARY_DIR);
    const int count = ShapeListCount(shapes.get());
    WordOcrRecord record;
    record.word = shapes.get();
    record.pitch = std::max(1, static_cast<int>(widths / count));
    record.height = ImgGetHeight(image.get());
    record.fixedPitch = fixedPitch;
    record.position = position;
    const double score = WordOcr(record);
    Check(score >= 0.0 && score <= 1.0);
    Check(SplitCacheSize() == 0 && Fusion2CacheSize() == 0 && Fusion3CacheSize() == 0);
    for (const Shapestruct* shape : shapes->items) Check(ShapeResult(shape) != nullptr);
    ResetWordOcr();
    return 0;
}
