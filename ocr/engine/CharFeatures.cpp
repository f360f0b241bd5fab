/*
 * Turns a shape into the integer inputs of its character network. CharInputs picks an aspect class
 * from the box, has ImgToLum reduce the shape's image to that class's grid of darkness values, and
 * appends three numbers on proportions and place in the band. LumPathFor chooses among four
 * reductions by how the image size relates to the grid. They all write row by row with 1 for black
 * and 0 for white, so the network sees one scale whichever path ran.
 */
#include "ocr/engine/CharFeatures.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "imaging/library/ErrorReport.h"
#include "platform/core/MemBlock.h"

namespace lyr {

namespace {

// Indexed by AspectClass. The grids hold 60, 63, 64 and 60 cells; with the three extra inputs the
// largest needs 67, which kMostCharInputs must cover.
constexpr CharGrid kGrids[kAspectClassCount] = {{6, 10}, {7, 9}, {8, 8}, {10, 6}};

bool IsBlack(const std::uint8_t* row, int x) { return (row[x / 8] & (0x80 >> (x % 8))) != 0; }

// Darkness in steps of 1/255, because the inner division is between integers: 1 white pixel of 4
// gives (255 - 63) / 255, about 0.753 and not 0.75. pixels must not be 0.
double Luminance(int white, int pixels) {
    return (255 - (255 * white) / pixels) / 255.0;
}

// White pixels of each 2 × 2 block along 8 pixels of two rows, indexed by
// the upper row's byte × 256 + the lower row's byte.
struct HalvingTable {
    std::array<std::array<std::uint8_t, 4>, 65536> white{};
    HalvingTable() {
        for (int upper = 0; upper < 256; ++upper) {
            for (int lower = 0; lower < 256; ++lower) {
                for (int block = 0; block < 4; ++block) {
                    int count = 0;
                    for (int bit = 0; bit < 2; ++bit) {
                        // Block 0 is the leftmost pair of columns, at the high bits. Upper byte
                        // 0xC0 over lower byte 0 gives 2 white pixels in block 0 and 4 in the
                        // other three.
                        const int mask = 0x80 >> (block * 2 + bit);
                        count += (upper & mask) == 0;
                        count += (lower & mask) == 0;
                    }
                    white[static_cast<std::size_t>(upper * 256 + lower)][static_cast<std::size_t>(block)] =
                        static_cast<std::uint8_t>(count);
                }
            }
        }
    }
};

const HalvingTable& Halving() {
    // Built on the first call and kept for the life of the program, 256 KB in size.
    static const HalvingTable table;
    return table;
}

// Needs an image of exactly the grid's size, one pixel to a cell.
void PixelLum(const ImageObject* image, const CharGrid& grid, double* out) {
    for (int y = 0; y < grid.rows; ++y) {
        const std::uint8_t* row = ImgGetRow(image, y);
        for (int x = 0; x < grid.columns; ++x) out[y * grid.columns + x] = IsBlack(row, x) ? 1.0 : 0.0;
    }
}

// The share of [from, to) that pixel p covers.
double Overlap(double from, double to, int p) {
    // Pixel p spans p to p + 1. For the range 1.4 to 2.8, pixel 1 counts 0.6 and pixel 2 counts
    // 0.8; a pixel outside gives a negative difference, raised to 0.
    return std::max(0.0, std::min(to, p + 1.0) - std::max(from, static_cast<double>(p)));
}

// Black area of the real cell rectangle over its area.
double CellDarkness(const ImageObject* image, double left, double right, double top, double bottom) {
    const int firstColumn = static_cast<int>(left);
    // Rounding up takes in a pixel the cell covers in part; the minimum keeps the index inside the
    // image.
    const int lastColumn = std::min(ImgGetWidth(image), static_cast<int>(std::ceil(right))) - 1;
    const int firstRow = static_cast<int>(top);
    const int lastRow = std::min(ImgGetHeight(image), static_cast<int>(std::ceil(bottom))) - 1;
    double black = 0.0;
    for (int y = firstRow; y <= lastRow; ++y) {
        const std::uint8_t* row = ImgGetRow(image, y);
        double across = 0.0;
        for (int x = firstColumn; x <= lastColumn; ++x) {
            if (IsBlack(row, x)) across += Overlap(left, right, x);
        }
        // A pixel's covered area is its horizontal share times its vertical share, so the row's
        // sum can be weighted once.
        black += across * Overlap(top, bottom, y);
    }
    return black / ((right - left) * (bottom - top));
}

// Cells may have fractional borders: 10 pixels over 6 columns make cells 1.67 wide, and pixel 1 is
// split between the first two.
void AreaLum(const ImageObject* image, const CharGrid& grid, double* out) {
    const double width = ImgGetWidth(image);
    const double height = ImgGetHeight(image);
    for (int i = 0; i < grid.rows; ++i) {
        const double top = i * height / grid.rows;
        const double bottom = (i + 1) * height / grid.rows;
        for (int j = 0; j < grid.columns; ++j) {
            out[i * grid.columns + j] =
                CellDarkness(image, j * width / grid.columns, (j + 1) * width / grid.columns, top, bottom);
        }
    }
}

// Expects each side to be twice the grid's, or one pixel more; such an odd last row or column is
// not counted.
int HalvingLum(const ImageObject* image, const CharGrid& grid, double* out) {
    // The white counts of one row of blocks, eight pixels (four blocks) at a time.
    const int bytes = (grid.columns + 3) / 4;
    const MemBlock work = MemBlock::Alloc(static_cast<std::size_t>(bytes) * 4);
    if (!work) {
        ImgReportError("ImgToLum", "Out of Memory");
        return -1;
    }
    const MemLock lock(work);
    std::uint8_t* white = lock.Data();
    const HalvingTable& table = Halving();
    for (int i = 0; i < grid.rows; ++i) {
        const std::uint8_t* upper = ImgGetRow(image, 2 * i);
        const std::uint8_t* lower = ImgGetRow(image, 2 * i + 1);
        for (int b = 0; b < bytes; ++b) {
            const auto& blocks = table.white[static_cast<std::size_t>(upper[b] * 256 + lower[b])];
            // Four counts are copied per byte, so the buffer is rounded up to whole bytes: 7
            // columns take 2 bytes and 8 counts, the last of them unused.
            std::copy(blocks.begin(), blocks.end(), white + 4 * b);
        }
        for (int j = 0; j < grid.columns; ++j) out[i * grid.columns + j] = Luminance(white[j], 4);
    }
    work.Free();
    return 0;
}

// A feature in per mille, truncated toward zero; kept well inside 32 bits.
std::int32_t PerMille(double feature) {
    // A NaN would pass through the clamp, since its comparisons are false, and converting it to an
    // integer is undefined.
    if (std::isnan(feature)) return 0;
    return static_cast<std::int32_t>(std::clamp(feature * 1000.0, -1.0e9, 1.0e9));
}

}  // namespace

int AspectClass(int width, int height) {
    // Height over width, so class 0 is the tallest: 12 wide and 24 high gives 2.0. Exactly 1.85
    // falls in class 1 and exactly 0.85 in class 2. width must not be 0.
    const double ratio = static_cast<double>(height) / width;
    if (ratio > 1.85) return 0;
    if (ratio > 1.25) return 1;
    if (ratio >= 0.85) return 2;
    return 3;
}

CharGrid AspectGrid(int aspectClass) { return kGrids[aspectClass]; }

int CharInputCount(int aspectClass) { return kGrids[aspectClass].columns * kGrids[aspectClass].rows + 3; }

// The order of the tests matters. Past the second one, each side equals the grid's or is at least
// twice it, so whole pixels can be dealt out to cells. For the 8 × 8 grid, 8 × 8 takes Pixels, 15
// × 15 AreaCoverage, 17 × 16 Halving and 24 × 24 Shrink.
LumPath LumPathFor(int aspectClass, int width, int height) {
    const CharGrid grid = kGrids[aspectClass];
    if (width == grid.columns && height == grid.rows) return LumPath::Pixels;
    if ((width < 2 * grid.columns && width % grid.columns != 0) || (height < 2 * grid.rows && height % grid.rows != 0)) {
        return LumPath::AreaCoverage;
    }
    if (width / 2 == grid.columns && height / 2 == grid.rows) return LumPath::Halving;
    return LumPath::Shrink;
}

// out needs room for the grid's columns times rows. The two paths that allocate work memory can
// answer -1.
int ImgToLum(int aspectClass, const ImageObject* image, double* out) {
    const CharGrid grid = kGrids[aspectClass];
    switch (LumPathFor(aspectClass, ImgGetWidth(image), ImgGetHeight(image))) {
    case LumPath::Pixels:
        PixelLum(image, grid, out);
        return 0;
    case LumPath::AreaCoverage:
        AreaLum(image, grid, out);
        return 0;
    case LumPath::Halving:
        return HalvingLum(image, grid, out);
    case LumPath::Shrink:
        break;
    }
    return ShrinkToLum(out, image, grid.columns, grid.rows);
}

int ShrinkToLum(double* out, const ImageObject* image, int columns, int rows) {
    const int width = ImgGetWidth(image);
    const int height = ImgGetHeight(image);
    // The first and last pixel column of every cell column.
    const MemBlock table = MemBlock::Alloc(static_cast<std::size_t>(columns) * 2 * sizeof(std::int32_t));
    if (!table) {
        ImgTrace("ShrinkToLum", kTraceError, "Out of memory");
        return -1;
    }
    const MemLock lock(table);
    auto* span = reinterpret_cast<std::int32_t*>(lock.Data());
    // Cells get whole pixels, so their widths can differ by one: 20 pixels over 8 columns give 0
    // to 1, then 2 to 4. The maximum leaves at least one pixel per cell even if the image is
    // narrower than the grid, which keeps the divisor in Luminance above 0.
    for (int j = 0; j < columns; ++j) {
        const auto first = static_cast<std::int32_t>(static_cast<std::int64_t>(j) * width / columns);
        const auto end = static_cast<std::int32_t>(static_cast<std::int64_t>(j + 1) * width / columns);
        span[2 * j] = first;
        span[2 * j + 1] = j == columns - 1 ? width - 1 : std::max(first, end - 1);
    }
    for (int i = 0; i < rows; ++i) {
        const int first = static_cast<int>(static_cast<std::int64_t>(i) * height / rows);
        // The same rule for rows, with at least one row to a cell.
        const int last = std::max(first, std::min(height, static_cast<int>(static_cast<std::int64_t>(i + 1) * height / rows)) - 1);
        for (int j = 0; j < columns; ++j) {
            int white = 0;
            for (int y = first; y <= last; ++y) {
                const std::uint8_t* row = ImgGetRow(image, y);
                for (int x = span[2 * j]; x <= span[2 * j + 1]; ++x) white += !IsBlack(row, x);
            }
            out[i * columns + j] = Luminance(white, (span[2 * j + 1] - span[2 * j] + 1) * (last - first + 1));
        }
    }
    table.Free();
    return 0;
}

// Answers the aspect class, which the caller needs to pick the matching network, or -1 on failure.
// bottom must lie below top, as the band height is a divisor.
int CharInputs(Shapestruct* shape, double top, double bottom, std::array<std::int32_t, kMostCharInputs>& inputs) {
    const int width = ShapeWidth(shape);
    const int height = ShapeHeight(shape);
    const int aspectClass = AspectClass(width, height);
    const ImageObject* image = GetShapeImg(shape);
    if (!image) return -1;
    std::array<double, kMostCharInputs> lum{};
    if (ImgToLum(aspectClass, image, lum.data()) != 0) return -1;
    const int cells = CharInputCount(aspectClass) - 3;
    for (int k = 0; k < cells; ++k) inputs[static_cast<std::size_t>(k)] = PerMille(lum[static_cast<std::size_t>(k)]);
    const double w = width;
    const double h = height;
    const double band = bottom - top;
    // Signed proportions, 0 for a square: 10 wide and 20 high gives 500, 20 wide and 10 high gives
    // -500.
    inputs[static_cast<std::size_t>(cells)] = PerMille(h < w ? h / w - 1.0 : 1.0 - w / h);
    // Offsets of the shape's edges from the band, in per mille of its height and capped at ten
    // heights: in a band from 100 to 140, ymin 110 gives 250 and ymax 150 also gives 250. Edges
    // above their line give negative values.
    inputs[static_cast<std::size_t>(cells + 1)] = PerMille(std::min(10.0, (shape->ymin - top) / band));
    inputs[static_cast<std::size_t>(cells + 2)] = PerMille(std::min(10.0, (shape->ymax - bottom) / band));
    return aspectClass;
}

}  // namespace lyr
