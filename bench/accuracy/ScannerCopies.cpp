/*
 * Makes three black-and-white TIFF copies of a grey 600 dpi page, as different scans might give
 * them: one at 300 dpi, one at 200 dpi, and one at 300 dpi that is turned, unevenly lit and
 * speckled. WriteScannerCopies leads the page through parsing, shrinking, blurring, turning and
 * thresholding to the saved files. Grey pages hold one byte per pixel with no padding, while the
 * black-and-white ones pack eight pixels to a byte and round each row up to whole bytes. The
 * variation between copies comes from mt19937 generators that start from the caller's seed.
 */
#include "bench/accuracy/ScannerCopies.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "imaging/library/ImageObject.h"
#include "imaging/library/ImageResults.h"
#include "imaging/library/ImagingEntryPoints.h"
#include "imaging/library/Rotation.h"

// The copies go over pages of 35 million pixels: optimised and without the
// sanitizers' checks in every build (the test build compiles without
// optimisation and with the checks, which make a page take minutes).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC push_options
#pragma GCC optimize("O2")
#define LYR_PIXEL_LOOP __attribute__((no_sanitize("address", "undefined")))
#else
#define LYR_PIXEL_LOOP
#endif

namespace lyr::accuracy {
namespace {

// A number 0 .. count-1 from the generator's next output (mt19937's outputs
// are the same everywhere; the library's distributions are not).
int Pick(std::mt19937& random, int count) { return static_cast<int>(random() % static_cast<std::uint32_t>(count)); }

bool SaveBilevel(const std::vector<std::uint8_t>& bits, int width, int height, int dpi,
                 const std::filesystem::path& file) {
    ImageObject* image = ImgCreateBilevel(height, width);
    if (image == nullptr) return false;
    // Must match the row size used by Threshold and Speckle: a width of 2481 takes 311 bytes.
    const std::size_t rowBytes = static_cast<std::size_t>(width + 7) / 8;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = ImgGetRow(image, y);
        // Copied row by row, so the image's own row spacing need not equal that of the packed
        // bits.
        std::copy_n(bits.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(y)), rowBytes, row);
    }
    ImgSetXDpi(image, dpi);
    ImgSetYDpi(image, dpi);
    const bool saved = ImgSaveFile(file, image, kFormatTiffG4) == 0;
    // The image is deleted whether or not the save succeeded.
    ImgDelete(image);
    return saved;
}

}  // namespace

// The order of the draws is part of the result: adding, removing or moving one changes the choices
// after it for every seed.
ScannerChoices ChooseScannerCopies(std::uint32_t seed) {
    std::mt19937 random(seed);
    ScannerChoices c;
    c.threshold300 = 110 + Pick(random, 50);   // 43 .. 62 % of white: thick to thin strokes
    c.threshold200 = 110 + Pick(random, 50);
    c.thresholdScan = 120 + Pick(random, 40);
    c.unevenness = 15 + Pick(random, 26);      // 6 .. 16 %
    c.direction = Pick(random, 4);
    const int hundredths = 30 + Pick(random, 221);  // 0.30 .. 2.50 degrees
    // The sign is a draw of its own: 125 hundredths with a draw of 1 turn the page by -1.25
    // degrees. The size is at least 0.30, so the scan copy is never level.
    c.degrees = (Pick(random, 2) ? -1.0 : 1.0) * hundredths / 100.0;
    c.speckSeed = random();
    return c;
}

bool ParsePgm(std::string_view bytes, GrayPage& page, std::string& error) {
    std::size_t at = 0;
    // Skips white space and comments running from '#' to the line's end, then returns the
    // characters up to the next white space. At the end of the data it returns an empty string, on
    // which std::stoi throws.
    auto token = [&]() {
        while (at < bytes.size()) {
            if (bytes[at] == '#') {
                while (at < bytes.size() && bytes[at] != '\n') ++at;
            } else if (std::isspace(static_cast<unsigned char>(bytes[at]))) {
                ++at;
            } else {
                break;
            }
        }
        const std::size_t from = at;
        while (at < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
        return std::string(bytes.substr(from, at - from));
    };
    if (token() != "P5") {
        error = "not a binary PGM";
        return false;
    }
    int width = 0;
    int height = 0;
    int maxval = 0;
    try {
        // The header gives width, height and greatest value in this order, and each call moves on
        // by one token, so the three calls cannot change places.
        width = std::stoi(token());
        height = std::stoi(token());
        maxval = std::stoi(token());
    } catch (const std::exception&) {
        error = "a PGM header without its size";
        return false;
    }
    // Exactly one byte is passed over, since the first pixels may themselves have the value of a
    // white space character.
    ++at;  // the one white space after the header
    // The limits come before the multiplication, and the length test also catches a file that ends
    // with its header. Bytes after the last pixel are allowed and ignored.
    if (width < 1 || height < 1 || width > 40000 || height > 40000 || maxval != 255 ||
        bytes.size() < at + static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        error = "a PGM of another size or depth than it says";
        return false;
    }
    page.width = width;
    page.height = height;
    page.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at) + static_cast<std::ptrdiff_t>(width) * height);
    return true;
}

// Each output pixel is the mean of a square of factor by factor pixels. Columns and rows that do
// not fill a square are dropped: a width of 4961 halves to 2480.
LYR_PIXEL_LOOP GrayPage AreaAverage(const GrayPage& page, int factor) {
    GrayPage out;
    out.width = page.width / factor;
    out.height = page.height / factor;
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    const int area = factor * factor;
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            int sum = 0;
            for (int dy = 0; dy < factor; ++dy) {
                const std::uint8_t* row = &page.pixels[static_cast<std::size_t>(y * factor + dy) * page.width];
                for (int dx = 0; dx < factor; ++dx) sum += row[x * factor + dx];
            }
            // Adding half the area rounds to the nearest value: with a factor of 2, a sum of 2
            // gives 1, and four white pixels (1020) stay 255.
            out.pixels[static_cast<std::size_t>(y) * out.width + x] = static_cast<std::uint8_t>((sum + area / 2) / area);
        }
    }
    return out;
}

// Weights the pixel by 4, its side neighbours by 2 and its diagonal ones by 1, 16 in all. It reads
// from the page and writes to a copy, so blurred values do not feed into later ones. A lone black
// pixel on white becomes 191, its side neighbours 223.
LYR_PIXEL_LOOP GrayPage SoftBlur(const GrayPage& page) {
    GrayPage out = page;
    const auto at = [&](int x, int y) {
        // Outside the page the nearest edge pixel is repeated, so the borders neither darken nor
        // lighten.
        x = std::clamp(x, 0, page.width - 1);
        y = std::clamp(y, 0, page.height - 1);
        return static_cast<int>(page.pixels[static_cast<std::size_t>(y) * page.width + x]);
    };
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
            const int sum = 4 * at(x, y) + 2 * (at(x - 1, y) + at(x + 1, y) + at(x, y - 1) + at(x, y + 1)) +
                            at(x - 1, y - 1) + at(x + 1, y - 1) + at(x - 1, y + 1) + at(x + 1, y + 1);
            out.pixels[static_cast<std::size_t>(y) * page.width + x] = static_cast<std::uint8_t>((sum + 8) / 16);
        }
    }
    return out;
}

LYR_PIXEL_LOOP bool Turn(const GrayPage& page, double degrees, GrayPage& turned, std::string& error) {
    ImageObject source;
    if (ImgAlloc(&source, page.height, page.width, kImgGray) != kImgOk) {
        error = "a page too large to turn";
        return false;
    }
    for (int y = 0; y < page.height; ++y)
        std::copy_n(page.pixels.begin() + static_cast<std::ptrdiff_t>(y) * page.width, page.width, ImgGetRow(&source, y));
    ImageObject whole;
    const int result = Rotate(&whole, &source, degrees, 1);
    // The source is no longer needed once Rotate returns, so it is freed before the result is
    // checked, on both paths.
    ImgFreeData(&source);
    if (result != kImgOk) {
        error = "a page too large to turn";
        return false;
    }
    // Rotate's result holds the whole turned page; the window of the page's
    // size about the same centre is the turned copy.
    const int left = ImgGetWidth(&whole) / 2 - page.width / 2;
    const int top = ImgGetHeight(&whole) / 2 - page.height / 2;
    turned.width = page.width;
    turned.height = page.height;
    // Starts out white, so parts of the window that the turned image does not cover stay paper.
    turned.pixels.assign(static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height), 255);
    for (int y = 0; y < page.height; ++y) {
        if (top + y < 0 || top + y >= ImgGetHeight(&whole)) continue;
        const std::uint8_t* row = ImgGetRow(&whole, top + y);
        // When the turned image is narrower than the page, left is negative: at -3 the copying
        // starts at x = 3, where the source column is 0.
        for (int x = std::max(0, -left); x < page.width && left + x < ImgGetWidth(&whole); ++x)
            turned.pixels[static_cast<std::size_t>(y) * page.width + x] = row[left + x];
    }
    ImgFreeData(&whole);
    return true;
}

LYR_PIXEL_LOOP std::vector<std::uint8_t> Threshold(const GrayPage& page, int threshold, int unevenness, int direction) {
    const std::size_t rowBytes = static_cast<std::size_t>(page.width + 7) / 8;
    std::vector<std::uint8_t> bits(rowBytes * static_cast<std::size_t>(page.height), 0);
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
            double along = 0;  // 0 .. 1 across the page in the direction
            switch (direction) {
                case 0: along = static_cast<double>(x) / page.width; break;
                case 1: along = 1.0 - static_cast<double>(x) / page.width; break;
                case 2: along = static_cast<double>(y) / page.height; break;
                default: along = 1.0 - static_cast<double>(y) / page.height; break;
            }
            // The level falls along the direction, so strokes get thinner towards the far side.
            // With a threshold of 130 and an unevenness of 20 it is 120 halfway: a pixel of 125 is
            // black at the start and white there.
            const double level = threshold - unevenness * along;
            // A set bit is ink, and the highest bit of a byte is its leftmost pixel: x = 10 sets
            // 0x20 in byte 1. A pixel equal to the level stays white.
            if (page.pixels[static_cast<std::size_t>(y) * page.width + x] < level)
                bits[rowBytes * static_cast<std::size_t>(y) + static_cast<std::size_t>(x / 8)] |=
                    static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
    }
    return bits;
}

void Speckle(std::vector<std::uint8_t>& bits, int width, int height, unsigned seed, int oneIn) {
    std::mt19937 random(seed);
    const std::size_t rowBytes = static_cast<std::size_t>(width + 7) / 8;
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    for (std::uint64_t n = pixels / static_cast<std::uint64_t>(oneIn); n > 0; --n) {
        const std::uint64_t where = (static_cast<std::uint64_t>(random()) << 32 | random()) % pixels;
        // Splits the pixel number into column and row: at a width of 2480, number 5000 is column
        // 40 of row 2.
        const auto x = static_cast<std::size_t>(where % static_cast<std::uint64_t>(width));
        const auto y = static_cast<std::size_t>(where / static_cast<std::uint64_t>(width));
        // Flips the pixel, so specks turn ink to paper as well as paper to ink. A pixel drawn
        // twice is back as it was, so the count of draws is an upper bound on the changed pixels.
        bits[rowBytes * y + x / 8] = static_cast<std::uint8_t>(bits[rowBytes * y + x / 8] ^ (0x80 >> (x % 8)));
    }
}

bool WriteScannerCopies(const std::filesystem::path& pgm600, const std::string& base, std::uint32_t seed,
                        ScannerChoices& chosen, std::string& error) {
    std::ifstream in(pgm600, std::ios::binary);
    if (!in) {
        error = "cannot read " + pgm600.string();
        return false;
    }
    std::string bytes(static_cast<std::size_t>(std::filesystem::file_size(pgm600)), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    GrayPage page;
    if (!ParsePgm(bytes, page, error)) {
        error = pgm600.string() + ": " + error;
        return false;
    }
    // Set before the steps that can still fail, so the caller may get the choices along with a
    // false answer.
    chosen = ChooseScannerCopies(seed);
    // Halving 600 dpi gives 300, and the factor of 3 below gives 200; these must agree with the
    // resolutions written at the end.
    const GrayPage clean = SoftBlur(AreaAverage(page, 2));
    const GrayPage low = SoftBlur(AreaAverage(page, 3));
    GrayPage whole;
    // The page is turned at its full size and shrunk afterwards, so the averaging also smooths the
    // edges left by the rotation.
    if (!Turn(page, chosen.degrees, whole, error)) {
        error = pgm600.string() + ": " + error;
        return false;
    }
    const GrayPage turned = SoftBlur(AreaAverage(whole, 2));
    std::vector<std::uint8_t> scan =
        Threshold(turned, chosen.thresholdScan, chosen.unevenness, chosen.direction);
    // Specks go on after thresholding, as they flip finished bits. A scan of 2480 by 3508 pixels
    // gets 4349 draws.
    Speckle(scan, turned.width, turned.height, chosen.speckSeed, 2000);
    // The first failed save skips the rest, and copies already written stay on disk.
    if (!SaveBilevel(Threshold(clean, chosen.threshold300), clean.width, clean.height, 300, base + ".tif") ||
        !SaveBilevel(Threshold(low, chosen.threshold200), low.width, low.height, 200, base + "-200.tif") ||
        !SaveBilevel(scan, turned.width, turned.height, 300, base + "-scan.tif")) {
        error = "cannot write the copies of " + base;
        return false;
    }
    return true;
}

}  // namespace lyr::accuracy

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC pop_options
#endif
#undef LYR_PIXEL_LOOP
