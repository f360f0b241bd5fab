/*
 * Shrinks or enlarges bilevel pages into gray ones, where the share of white in a block sets the
 * gray value. Exact halving reads four output pixels at a time from a table indexed by two source
 * bytes; other sizes count black bits block by block. Both build a local image and assign it to
 * the caller's record once complete. The functions returning a pointer wrap these results in a new
 * record.
 */
#include "imaging/library/Reduction.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <new>

#include "imaging/library/ImageResults.h"

namespace lyr {

namespace {

// The four gray values of the 2 × 2 blocks formed by bit pairs 7-6, 5-4, 3-2
// and 1-0 of an upper source byte and the byte below it.
using ReduceTable = std::array<std::array<std::uint8_t, 4>, 65536>;

// A set bit is black. Zero to four white pixels give 0, 63, 127, 191 and 255; the shift rounds
// down. Each argument must already be masked to two bits.
std::uint8_t BlockGray(unsigned upperPair, unsigned lowerPair) {
    const int white = 4 - std::popcount(upperPair) - std::popcount(lowerPair);
    return static_cast<std::uint8_t>((255 * white) >> 2);
}

// The table takes 256 KB, so it lives on the heap. It is built on the first call and kept for the
// life of the process.
const ReduceTable& TheReduceTable() {
    static const std::unique_ptr<ReduceTable> table = [] {
        auto built = std::make_unique<ReduceTable>();
        for (unsigned a = 0; a < 256; ++a) {
            for (unsigned b = 0; b < 256; ++b) {
                for (unsigned k = 0; k < 4; ++k) {
                    // k = 0 takes the top bit pair, the leftmost block. For a = 0xC0 and b = 0x80
                    // that block has one white pixel and becomes 63, while the other three become
                    // 255.
                    const unsigned shift = 6 - 2 * k;
                    (*built)[a << 8 | b][k] = BlockGray(a >> shift & 3, b >> shift & 3);
                }
            }
        }
        return built;
    }();
    return *table;
}

void KeepWholeDpi(ImageObject* dest, const ImageObject* source) {
    ImgSetXDpi(dest, ImgGetXDpi(source));
    ImgSetYDpi(dest, ImgGetYDpi(source));
}

// Black pixels of columns [from, to) of a bilevel row; white bytes are skipped whole.
std::int64_t CountBlack(const std::uint8_t* row, int from, int to) {
    // Callers pass at least one column. For columns 3 to 10 (end excluded) the first byte is
    // masked with 0x1F and the second with 0xC0; when both ends fall in one byte, both masks apply
    // to it.
    const int firstByte = from / 8;
    const int lastByte = (to - 1) / 8;
    std::int64_t count = 0;
    for (int i = firstByte; i <= lastByte; ++i) {
        unsigned byte = row[i];
        if (byte == 0) continue;
        if (i == firstByte) byte &= 0xFFu >> (from % 8);
        if (i == lastByte) byte &= (0xFF00u >> (to - 8 * lastByte)) & 0xFFu;
        count += std::popcount(byte);
    }
    return count;
}

// The pixels are freed here only when no record could be made for them, since nothing else would
// then hold them.
ImageObject* IntoNewRecord(int result, ImageObject& image) {
    if (result != kImgOk) return nullptr;
    ImageObject* out = ShellCopyRecord(&image);
    if (!out) ImgFreeData(&image);
    return out;
}

}  // namespace

void BuildReduceTable() { TheReduceTable(); }

int ImgReduce2(ImageObject* dest, const ImageObject* bilevel) {
    if (!dest || ImgGetBitCount(bilevel) != 1) return kImgUnsupported;
    const int width = ImgGetWidth(bilevel);
    // An odd last column or row has no partner and is dropped.
    const int outWidth = width / 2;
    const int outHeight = ImgGetHeight(bilevel) / 2;
    ImageObject out;
    const int result = ImgAlloc(&out, outHeight, outWidth, kImgGray);
    if (result != kImgOk) return result;
    KeepWholeDpi(&out, bilevel);

    const ReduceTable& table = TheReduceTable();
    const int fullBytes = width / 8;
    // A width of 13 gives 6 output pixels: 4 from the full byte and 2 from the partial one. Only
    // pairs wholly inside the width are taken, so padding bits never reach the output.
    const int rest = outWidth - 4 * fullBytes;  // 0 to 3 pixels from the partial byte
    for (int y = 0; y < outHeight; ++y) {
        const std::uint8_t* upper = ImgGetRow(bilevel, 2 * y);
        const std::uint8_t* lower = ImgGetRow(bilevel, 2 * y + 1);
        std::uint8_t* to = ImgGetRow(&out, y);
        for (int i = 0; i < fullBytes; ++i) std::memcpy(to + 4 * i, table[upper[i] << 8 | lower[i]].data(), 4);
        if (rest > 0) {
            const auto& values = table[upper[fullBytes] << 8 | lower[fullBytes]];
            std::memcpy(to + 4 * fullBytes, values.data(), static_cast<std::size_t>(rest));
        }
    }
    *dest = out;
    return kImgOk;
}

int ImgScaleToGray(ImageObject* dest, const ImageObject* bilevel, int width, int height) {
    if (!dest || ImgGetBitCount(bilevel) != 1) return kImgUnsupported;
    const int sourceWidth = ImgGetWidth(bilevel);
    const int sourceHeight = ImgGetHeight(bilevel);
    // The two paths round differently: a block with three black pixels of four is 63 from the
    // table but 64 from the box formula below.
    if (width == sourceWidth / 2 && height == sourceHeight / 2) return ImgReduce2(dest, bilevel);

    ImageObject out;
    const int result = ImgAlloc(&out, height, width, kImgGray);
    if (result != kImgOk) return result;
    const std::unique_ptr<int[]> columns(new (std::nothrow) int[static_cast<std::size_t>(width) + 1]);
    if (!columns) {
        ImgFreeData(&out);
        return kImgNoMemory;
    }
    KeepWholeDpi(&out, bilevel);

    // Column j of the target covers source columns columns[j] up to columns[j + 1]. Reducing 10
    // columns to 4 gives the edges 0, 2, 5, 7, 10. The 64-bit product keeps large sizes from
    // overflowing.
    for (int j = 0; j < width; ++j) {
        columns[j] = static_cast<int>(static_cast<std::int64_t>(j) * sourceWidth / width);
    }
    columns[width] = sourceWidth;

    int rowStart = 0;
    for (int i = 0; i < height; ++i) {
        const int rowEnd = static_cast<int>(
            std::min<std::int64_t>(static_cast<std::int64_t>(i + 1) * sourceHeight / height, sourceHeight));
        const int lastRow = std::max(rowEnd, rowStart + 1);  // an empty block is one row (enlarging)
        std::uint8_t* to = ImgGetRow(&out, i);
        for (int j = 0; j < width; ++j) {
            const int from = columns[j];
            // Same rule as for rows: at least one column, so the pixel count below is never zero.
            const int until = std::max(columns[j + 1], from + 1);
            std::int64_t black = 0;
            for (int r = rowStart; r < lastRow; ++r) black += CountBlack(ImgGetRow(bilevel, r), from, until);
            const std::int64_t pixels = static_cast<std::int64_t>(lastRow - rowStart) * (until - from);
            to[j] = static_cast<std::uint8_t>(255 - black * 255 / pixels);
        }
        // Continues from rowEnd, not lastRow, so that enlarging repeats rows: going from 3 rows to
        // 6, target rows 0 and 1 both read source row 0.
        rowStart = rowEnd;
    }
    *dest = out;
    return kImgOk;
}

ImageObject* ImgScaleToGrayNew(const ImageObject* bilevel, int width, int height) {
    ImageObject gray;
    return IntoNewRecord(ImgScaleToGray(&gray, bilevel, width, height), gray);
}

ImageObject* ImgHalfSize(const ImageObject* bilevel) {
    ImageObject gray;
    const int result = ImgReduce2(&gray, bilevel);
    // ImgReduce2 keeps the source's dpi, so the halving is done here, and only once there is an
    // image to set it on.
    if (result == kImgOk) {
        ImgSetXDpi(&gray, ImgGetXDpi(bilevel) / 2);
        ImgSetYDpi(&gray, ImgGetYDpi(bilevel) / 2);
    }
    return IntoNewRecord(result, gray);
}

}  // namespace lyr
