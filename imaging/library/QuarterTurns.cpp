/*
 * Turns bilevel and gray images by exact quarter and half turns, moving pixels without resampling.
 * The public functions lead to TurnImage, which allocates the result, picks a copy loop for the
 * type and turn, and then records the placement. Bilevel loops write only black pixels, so they
 * rely on a zero-filled target. The result is built in a local record and assigned to the caller's
 * only at the end, so a failure leaves the caller's record as it was.
 */
#include "imaging/library/QuarterTurns.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numbers>

#include "imaging/library/ErrorReport.h"
#include "imaging/library/ImageCopy.h"
#include "imaging/library/ImageResults.h"

namespace lyr {

namespace {

enum class Turn { Plus90, Minus90, Half };

// Entry v is v with its bit order mirrored, so 0xD0 (11010000) gives 0x0B (00001011). The table is
// built on the first call and shared afterwards.
const std::array<std::uint8_t, 256>& ReversedBits() {
    static const std::array<std::uint8_t, 256> table = [] {
        std::array<std::uint8_t, 256> t{};
        for (unsigned v = 0; v < 256; ++v) {
            unsigned r = 0;
            for (int b = 0; b < 8; ++b) r |= (v >> b & 1u) << (7 - b);
            t[v] = static_cast<std::uint8_t>(r);
        }
        return t;
    }();
    return table;
}

// Pixel 0 sits in the top bit of byte 0; x = 10 is bit 5 of byte 1.
bool BitAt(const std::uint8_t* row, int x) { return (row[x / 8] >> (7 - x % 8) & 1) != 0; }
// Can only turn a pixel black; it never clears one.
void SetBit(std::uint8_t* row, int x) { row[x / 8] = static_cast<std::uint8_t>(row[x / 8] | 0x80 >> (x % 8)); }

// Target position of source pixel (x, y) of a W × H source.
struct Mapping {
    // The width and height kept here are the source's, also when the target has them exchanged.
    Turn turn;
    int width;
    int height;
    // For a 3 × 2 source, Plus90 sends (2, 0) to (0, 0) and (0, 1) to (1, 2), inside a target 2
    // wide and 3 high.
    void Map(int x, int y, int* tx, int* ty) const {
        switch (turn) {
            case Turn::Plus90: *tx = y; *ty = width - 1 - x; return;
            case Turn::Minus90: *tx = height - 1 - y; *ty = x; return;
            case Turn::Half: *tx = width - 1 - x; *ty = height - 1 - y; return;
        }
    }
};

void TurnBilevelQuarter(ImageObject* out, const ImageObject* source, const Mapping& m) {
    // The target is clear (zero-filled); only black pixels are written.
    const int byteCount = (m.width + 7) / 8;
    for (int y = 0; y < m.height; ++y) {
        const std::uint8_t* row = ImgGetRow(source, y);
        for (int i = 0; i < byteCount; ++i) {
            if (row[i] == 0) continue;
            // The limit matters for the partial last byte: under Plus90 a set padding bit at x >=
            // width would map to a negative row.
            const int last = std::min(8 * i + 8, m.width);
            for (int x = 8 * i; x < last; ++x) {
                if (!BitAt(row, x)) continue;
                int tx = 0;
                int ty = 0;
                m.Map(x, y, &tx, &ty);
                SetBit(ImgGetRow(out, ty), tx);
            }
        }
    }
}

void TurnBilevelHalf(ImageObject* out, const ImageObject* source, int width, int height) {
    const int byteCount = (width + 7) / 8;
    // When the rows fill whole bytes, mirroring a row is just reversing the byte order and the
    // bits in each byte. With padding, the mirrored row would start with the unused bits, so that
    // case goes pixel by pixel.
    if (width % 8 == 0) {
        const auto& reversed = ReversedBits();
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* from = ImgGetRow(source, height - 1 - y);
            std::uint8_t* to = ImgGetRow(out, y);
            for (int i = 0; i < byteCount; ++i) to[i] = reversed[from[byteCount - 1 - i]];
        }
        return;
    }
    // Bit by bit; the bits after each row's last pixel stay zero.
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = ImgGetRow(source, height - 1 - y);
        std::uint8_t* to = ImgGetRow(out, y);
        for (int x = 0; x < width; ++x) {
            if (BitAt(from, width - 1 - x)) SetBit(to, x);
        }
    }
}

void TurnGray(ImageObject* out, const ImageObject* source, const Mapping& m) {
    for (int y = 0; y < m.height; ++y) {
        const std::uint8_t* row = ImgGetRow(source, y);
        for (int x = 0; x < m.width; ++x) {
            int tx = 0;
            int ty = 0;
            m.Map(x, y, &tx, &ty);
            ImgGetRow(out, ty)[tx] = row[x];
        }
    }
}

int TurnImage(ImageObject* dest, const ImageObject* source, Turn turn) {
    const int type = ImgGetType(source);
    if (!dest || (type != kImgBilevel && type != kImgGray)) {
        ImgTrace("Rotate", kTraceError, "Image type not supported");
        return kImgUnsupported;
    }
    const int width = ImgGetWidth(source);
    const int height = ImgGetHeight(source);
    const bool sideways = turn != Turn::Half;
    ImageObject out;
    // ImgAlloc takes the height before the width. A sideways turn of a 100 × 50 source therefore
    // passes 100 as the height and 50 as the width.
    const int result = sideways ? ImgAlloc(&out, width, height, type) : ImgAlloc(&out, height, width, type);
    if (result != kImgOk) return result;
    ImgSetXDpi(&out, ImgGetXDpi(source));
    ImgSetYDpi(&out, ImgGetYDpi(source));

    const Mapping mapping{turn, width, height};
    if (type == kImgGray) {
        TurnGray(&out, source, mapping);
    } else if (sideways) {
        TurnBilevelQuarter(&out, source, mapping);
    } else {
        TurnBilevelHalf(&out, source, width, height);
    }

    constexpr double pi = std::numbers::pi;
    // The offsets use W and H where Map uses W − 1 and H − 1, because they move points, not pixel
    // indices: pixel x spans x to x + 1, and turned it spans W − 1 − x to W − x.
    switch (turn) {
        case Turn::Plus90: ImgComposePlacement(source, &out, 0.0, width, pi / 2); break;
        case Turn::Minus90: ImgComposePlacement(source, &out, height, 0.0, -pi / 2); break;
        case Turn::Half: ImgComposePlacement(source, &out, width, height, pi); break;
    }
    *dest = out;
    return kImgOk;
}

}  // namespace

int Rotate90(ImageObject* dest, const ImageObject* source) { return TurnImage(dest, source, Turn::Plus90); }
int RotateMinus90(ImageObject* dest, const ImageObject* source) { return TurnImage(dest, source, Turn::Minus90); }
int Rotate180(ImageObject* dest, const ImageObject* source) { return TurnImage(dest, source, Turn::Half); }

int RotateQuarters(ImageObject* dest, const ImageObject* source, int quarters) {
    switch (quarters) {
        case 1: return Rotate90(dest, source);
        case -1: return RotateMinus90(dest, source);
        case 2:
        case -2: return Rotate180(dest, source);
        // Anything outside −2 to 2 is also copied unturned, so callers must reduce the count of
        // quarters first.
        default: return ImgCopy(dest, source);
    }
}

}  // namespace lyr
