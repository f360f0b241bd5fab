/*
 * Pastes, fills and crops with rectangles that may hang over the image's edges. Each operation
 * first clips rows or columns to the image in 64-bit arithmetic, then touches only what is left.
 * Paste and fill change a bilevel image in place; the crop hands its clipped rectangle to
 * ImgCropRect and answers a new record that the caller owns.
 */
#include "imaging/library/ImageEdits.h"

#include <algorithm>
#include <cstdint>

#include "imaging/library/ImageCopy.h"
#include "imaging/library/ImageResults.h"

namespace lyr {

namespace {

// [from, to) of a span start … start + length clipped to 0 … limit; empty when to <= from.
struct Span {
    std::int64_t from;
    std::int64_t to;
    bool Empty() const { return to <= from; }
};

Span Clip(std::int64_t start, std::int64_t length, std::int64_t limit) {
    // A start of −3 with length 10 and limit 5 gives [0, 5). The 64-bit sum cannot overflow for
    // int arguments.
    return {std::max<std::int64_t>(start, 0), std::min<std::int64_t>(start + length, limit)};
}

std::uint8_t LastByteMask(int width) {
    // Width 12 gives 0xFF00 >> 4 = 0x0FF0, whose low byte 0xF0 covers the last four pixels.
    return static_cast<std::uint8_t>(width % 8 == 0 ? 0xFF : 0xFF00 >> (width % 8));
}

}  // namespace

int ImgPasteBilevel(ImageObject* dest, const ImageObject* source, int x, int y) {
    if (ImgGetType(dest) != kImgBilevel || ImgGetType(source) != kImgBilevel) return kImgNoMemory;
    const int sourceWidth = ImgGetWidth(source);
    const int destWidth = ImgGetWidth(dest);
    const int sourceBytes = (sourceWidth + 7) / 8;
    const int destBytes = (destWidth + 7) / 8;
    // The paste lands on whole bytes, with x rounded down to a multiple of 8: 13 gives byte 1, −3
    // gives −(10 / 8) = −1. Plain division would round −3 up to 0.
    const std::int64_t firstByte = x >= 0 ? x / 8 : -((-static_cast<std::int64_t>(x) + 7) / 8);
    const Span rows = Clip(y, ImgGetHeight(source), ImgGetHeight(dest));
    for (std::int64_t ty = rows.from; ty < rows.to; ++ty) {
        const std::uint8_t* from = ImgGetRow(source, static_cast<int>(ty - y));
        std::uint8_t* to = ImgGetRow(dest, static_cast<int>(ty));
        for (int j = 0; j < sourceBytes; ++j) {
            const std::int64_t k = firstByte + j;
            // Source bytes left of the image are skipped; the first one past its right edge ends
            // the row.
            if (k < 0) continue;
            if (k >= destBytes) break;
            std::uint8_t mask = 0xFF;
            if (j == sourceBytes - 1) mask &= LastByteMask(sourceWidth);
            // Both masks apply when the source's last byte falls on the image's last byte.
            if (k == destBytes - 1) mask &= LastByteMask(destWidth);
            // Replaces the pixels under the mask, so white source pixels erase black ones; bits
            // outside the mask stay.
            to[k] = static_cast<std::uint8_t>((to[k] & ~mask) | (from[j] & mask));
        }
    }
    return kImgOk;
}

int ImgFillRect(ImageObject* image, int x, int y, int width, int height, int set) {
    if (ImgGetType(image) != kImgBilevel) return kImgNoMemory;
    const Span columns = Clip(x, width, ImgGetWidth(image));
    const Span rows = Clip(y, height, ImgGetHeight(image));
    if (columns.Empty() || rows.Empty()) return kImgOk;
    for (std::int64_t ty = rows.from; ty < rows.to; ++ty) {
        std::uint8_t* row = ImgGetRow(image, static_cast<int>(ty));
        for (std::int64_t tx = columns.from; tx < columns.to; ++tx) {
            // Column 10 is bit 0x80 >> 2 = 0x20 of byte 1.
            const auto bit = static_cast<std::uint8_t>(0x80 >> (tx % 8));
            row[tx / 8] = static_cast<std::uint8_t>(set ? row[tx / 8] | bit : row[tx / 8] & ~bit);
        }
    }
    return kImgOk;
}

ImageObject* ImgCrop(const ImageObject* image, int x, int y, int width, int height) {
    const Span columns = Clip(x, width, ImgGetWidth(image));
    const Span rows = Clip(y, height, ImgGetHeight(image));
    // A rectangle wholly outside the image answers null, while one partly outside is cut down to
    // the part inside.
    if (columns.Empty() || rows.Empty()) return nullptr;
    ImageObject* out = ImgNew();
    if (!out) return nullptr;
    if (ImgCropRect(out, image, static_cast<int>(columns.from), static_cast<int>(rows.from),
                    static_cast<int>(columns.to - columns.from), static_cast<int>(rows.to - rows.from)) != kImgOk) {
        // ImgCropRect fills the record only on success, so there are no pixels to free here.
        ImgDeleteRecord(out);
        return nullptr;
    }
    return out;
}

}  // namespace lyr
