#pragma once
// Copies of an engraved page made the way a scanner makes them, for the
// fresh-seed corpus (scripts/fresh_corpus): the page rendered gray at 600 dpi
// (a binary PGM, as Ghostscript's pgmraw device writes it) is reduced to 300
// and 200 dpi by area averaging, blurred a little and thresholded at a level
// of the seed's (thin or thick strokes); the scanned copy is turned by 0.3 to
// 2.5 degrees either way, reduced to 300 dpi, blurred, speckled and
// thresholded unevenly across the page (one side lighter than the other).
// Every choice follows from the seed, so a seed makes the same copies.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lyr::accuracy {

// A gray page: 0 black, 255 white, rows top down.
struct GrayPage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// What a seed chose for the copies of one page.
struct ScannerChoices {
    int threshold300 = 0;   // gray level below which a pixel is black, 0..255
    int threshold200 = 0;
    int thresholdScan = 0;  // at the page's dark side
    int unevenness = 0;     // levels the threshold falls across the page
    int direction = 0;      // 0 left to right, 1 right to left, 2 top down, 3 bottom up
    double degrees = 0;     // the scanned copy's turn
    unsigned speckSeed = 0;
};

ScannerChoices ChooseScannerCopies(std::uint32_t seed);

// A binary PGM ("P5", maxval 255); false with `error` set when it is not one.
bool ParsePgm(std::string_view bytes, GrayPage& page, std::string& error);

// The page reduced by a whole factor, each pixel the mean of its block.
GrayPage AreaAverage(const GrayPage& page, int factor);

// A light blur: each pixel mixed with its eight neighbours (weights 4, 2, 1).
GrayPage SoftBlur(const GrayPage& page);

// The page turned by `degrees` (counterclockwise on the page, as Rotate
// turns it) about its centre, the same size: white comes in at the corners and
// the corners turned out are cut. False with `error` set when the imaging
// library cannot hold the page.
bool Turn(const GrayPage& page, double degrees, GrayPage& turned, std::string& error);

// Bilevel rows, a set bit black, each row `(width + 7) / 8` bytes; a pixel is
// black when its gray is below the threshold, which falls by `unevenness`
// levels across the page in `direction`.
std::vector<std::uint8_t> Threshold(const GrayPage& page, int threshold, int unevenness = 0, int direction = 0);

// One pixel in `oneIn` flipped, the same for the same seed.
void Speckle(std::vector<std::uint8_t>& bits, int width, int height, unsigned seed, int oneIn);

// Writes <base>.tif, <base>-200.tif and <base>-scan.tif (G4) from the
// 600-dpi gray page file; false with `error` set on failure.
bool WriteScannerCopies(const std::filesystem::path& pgm600, const std::string& base, std::uint32_t seed,
                        ScannerChoices& chosen, std::string& error);

}  // namespace lyr::accuracy
