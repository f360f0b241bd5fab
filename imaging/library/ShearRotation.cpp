/*
 * Turns the pixels of a DIB inside their own buffer. The entry points narrow the input step by
 * step: image to packed DIB, packed DIB to header and pixel span, then a check of depth,
 * compression and size before a byte is changed. The angle is split into quarter turns, made pixel
 * by pixel from a scratch copy, and a remainder made by shifting rows, columns and rows again. The
 * quarter turns come first, so the shears work on a small angle and push fewer pixels over the
 * edges. The helpers trust the layout checked by DibRotateShearPixels.
 */
#include "imaging/library/ShearRotation.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "imaging/library/Angles.h"

namespace lyr {

namespace {

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;

bool FillsWithOnes(int bitsPerPixel) { return bitsPerPixel < 8; }

// Byte i of the mask goes to byte i of the row's last four, which gives the little-endian reading
// on a host of either byte order. A row shorter than four bytes has no full last word and is left
// alone.
void MarkPadding(std::span<std::uint8_t> row, std::uint32_t mask, bool set) {
    if (row.size() < 4) return;
    std::uint8_t* last = row.data() + row.size() - 4;
    for (int i = 0; i < 4; ++i) {
        const auto bits = static_cast<std::uint8_t>(mask >> (8 * i));
        last[i] = static_cast<std::uint8_t>(set ? last[i] | bits : last[i] & ~bits);
    }
}

// Pixel values of any supported depth within a block of bottom-up rows.
struct PixelGrid {
    std::uint8_t* bits;
    int width;
    int height;
    int bitsPerPixel;
    std::size_t bytesPerRow;

    std::uint8_t* Row(std::uint8_t* block, int y) const { return block + static_cast<std::size_t>(y) * bytesPerRow; }

    // Copies pixel (fx, fy) of `from` (a block of the same layout) to (x, y) of this grid.
    void CopyPixel(const std::uint8_t* from, int fx, int fy, int x, int y) const {
        // Both blocks share bytesPerRow, so one row formula serves source and target.
        const std::uint8_t* source = from + static_cast<std::size_t>(fy) * bytesPerRow;
        std::uint8_t* target = Row(bits, y);
        if (bitsPerPixel >= 8) {
            const std::size_t bytes = static_cast<std::size_t>(bitsPerPixel / 8);
            std::memcpy(target + static_cast<std::size_t>(x) * bytes, source + static_cast<std::size_t>(fx) * bytes,
                        bytes);
            return;
        }
        const int perByte = 8 / bitsPerPixel;
        const int ones = (1 << bitsPerPixel) - 1;
        // The leftmost pixel sits in the highest bits of its byte. At 4 bits, x = 0 gives a shift
        // of 4 and x = 1 a shift of 0; at 1 bit, x = 0 gives 7.
        const int fromShift = 8 - bitsPerPixel * (fx % perByte + 1);
        const int toShift = 8 - bitsPerPixel * (x % perByte + 1);
        const int value = source[fx / perByte] >> fromShift & ones;
        std::uint8_t& byte = target[x / perByte];
        // The target's old bits are cleared before the new value is put in, so the other pixels in
        // the byte keep theirs.
        byte = static_cast<std::uint8_t>((byte & ~(ones << toShift)) | value << toShift);
    }

    void FillPixel(int x, int y) const {
        std::uint8_t* target = Row(bits, y);
        if (bitsPerPixel >= 8) {
            const std::size_t bytes = static_cast<std::size_t>(bitsPerPixel / 8);
            std::memset(target + static_cast<std::size_t>(x) * bytes, 0, bytes);
            return;
        }
        const int perByte = 8 / bitsPerPixel;
        const int ones = (1 << bitsPerPixel) - 1;
        const int toShift = 8 - bitsPerPixel * (x % perByte + 1);
        // All-ones is the fill value below 8 bits, so a plain OR is enough and no clearing is
        // needed.
        target[x / perByte] = static_cast<std::uint8_t>(target[x / perByte] | ones << toShift);
    }
};

// Rounds down for negative values too, where plain division would cut toward zero: -3 gives -2,
// not -1.
int FloorDiv2(int value) { return value >= 0 ? value / 2 : -((-value + 1) / 2); }

// Whole quarter turns in place, about the centre, clipped to the grid's own
// size. Coordinates here are storage rows (y up), so a clockwise turn on
// screen is (dx, dy) → (dy, −dx). False when the scratch copy cannot be made.
bool TurnQuarters(const PixelGrid& grid, int quarters) {
    const std::size_t total = grid.bytesPerRow * static_cast<std::size_t>(grid.height);
    // Targets are written in row order while their sources lie anywhere in the grid, so reading
    // from the grid itself would pick up pixels already replaced. A failed allocation is noticed
    // before any pixel changes.
    const std::unique_ptr<std::uint8_t[]> copy(new (std::nothrow) std::uint8_t[total]);
    if (!copy) return false;
    std::memcpy(copy.get(), grid.bits, total);
    const int w = grid.width;
    const int h = grid.height;
    // Half the difference of the sides, used to line up the centres of the turned and the unturned
    // grid. For w = 4 and h = 2, k is -1 and m is 1.
    const int k = FloorDiv2(h - w);
    const int m = FloorDiv2(w - h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int fx = 0;
            int fy = 0;
            // Each case gives the source pixel for target (x, y). With w = 4, h = 2 and a
            // clockwise turn, fx = 2 - y and fy = x - 1: target (1, 0) reads (2, 0), while x = 0
            // and x = 3 fall outside the source and are filled. A value other than 1 and -1 makes
            // a half turn, so the caller must not pass 0.
            switch (quarters) {
                case 1: fx = w - 1 + k - y; fy = x + k; break;   // clockwise
                case -1: fx = y + m; fy = h - 1 + m - x; break;  // counter-clockwise
                default: fx = w - 1 - x; fy = h - 1 - y; break;  // half turn
            }
            if (fx >= 0 && fy >= 0 && fx < w && fy < h) {
                grid.CopyPixel(copy.get(), fx, fy, x, y);
            } else {
                grid.FillPixel(x, y);
            }
        }
    }
    return true;
}

// Adds a half and then cuts toward zero: 2.6 gives 3, and -2.6 gives -2.
int TruncShift(double value) { return static_cast<int>(std::trunc(value + 0.5)); }

void ThreeShears(const PixelGrid& grid, double degrees) {
    const double theta = degrees * kRadiansPerDegree;
    // A row shear by tan(θ/2), a column shear by sin θ and the same row shear again multiply out
    // to an exact rotation by θ. The signs suit storage rows that run upward.
    const double t = -std::tan(theta / 2.0);
    const double s = std::sin(theta);
    const int w = grid.width;
    const int h = grid.height;
    const std::uint32_t mask = DibPaddingMask(w, grid.bitsPerPixel);
    const auto shearRows = [&] {
        for (int i = 0; i < h; ++i) {
            // Row h / 2 stays put and the shift grows with the distance from it. At 10 degrees and
            // h = 200, row 0 moves 8 pixels left and row 199 moves 9 right, so the top leans right
            // for a clockwise turn.
            ShearRow(std::span(grid.Row(grid.bits, i), grid.bytesPerRow), TruncShift(t * (h / 2 - i)),
                     grid.bitsPerPixel, mask);
        }
    };
    const std::span<std::uint8_t> block(grid.bits, grid.bytesPerRow * static_cast<std::size_t>(h));
    shearRows();
    for (int i = 0; i < w; ++i) {
        // Column w / 2 is the fixed one here. At 10 degrees and w = 200, column 0 moves up 17
        // rows.
        ShearColumn(block, i, TruncShift(s * (w / 2 - i)), grid.bitsPerPixel, h, static_cast<int>(grid.bytesPerRow));
    }
    shearRows();
}

}  // namespace

int DibColorCount(const BitmapInfoHeader& header) {
    if (header.biClrUsed != 0) {
        // The field is unsigned 32-bit, so larger counts are capped to keep the result a positive
        // int.
        return header.biClrUsed > static_cast<std::uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(header.biClrUsed);
    }
    switch (header.biBitCount) {
        case 1: return 2;
        case 4: return 16;
        case 8: return 256;
        default: return 0;
    }
}

std::uint32_t DibPaddingMask(int width, int bitsPerPixel) {
    // Widened to 64 bits because width times depth can exceed an int.
    const std::int64_t used = static_cast<std::int64_t>(width) * bitsPerPixel;
    // p is the number of unused bits, 0 to 31. Ten pixels of 1 bit leave p = 22 and the mask
    // 0xFFFF3F00: in memory order 00 3F FF FF, where the second byte keeps its two high bits for
    // pixels 8 and 9.
    const int p = static_cast<int>(31 - (used + 31) % 32);
    if (p <= 8) return (0xFFu >> (8 - p)) << 24;
    if (p <= 16) return ((0xFFu >> (16 - p)) | 0xFFFFFF00u) << 16;
    if (p <= 24) return ((0xFFu >> (24 - p)) | 0xFFFFFF00u) << 8;
    return (0xFFu >> (32 - p)) | 0xFFFFFF00u;
}

void ShearRow(std::span<std::uint8_t> row, int shift, int bitsPerPixel, std::uint32_t paddingMask) {
    if (shift == 0 || row.empty()) return;
    const bool ones = FillsWithOnes(bitsPerPixel);
    const std::uint8_t fill = ones ? 0xFF : 0x00;
    const std::size_t size = row.size();
    // The magnitude is taken in 64 bits, since the lowest int has no positive counterpart in 32.
    const std::uint64_t m = shift < 0 ? -static_cast<std::int64_t>(shift) : shift;
    std::uint64_t d = 0;
    int e = 0;
    if (bitsPerPixel >= 8) {
        // The shift is split into d whole bytes and e leftover pixels. A shift of 10 at 1 bit per
        // pixel gives d = 1 and e = 2; from 8 bits up the leftover is always 0.
        d = m * static_cast<std::uint64_t>(bitsPerPixel) / 8;
    } else {
        const int perByte = 8 / bitsPerPixel;
        d = m / static_cast<std::uint64_t>(perByte);
        e = static_cast<int>(m % static_cast<std::uint64_t>(perByte));
    }
    // A left shift draws the padding into the visible end of the row, so it must hold the fill
    // value beforehand.
    MarkPadding(row, paddingMask, ones);
    if (d >= size) {
        std::memset(row.data(), fill, size);
        MarkPadding(row, paddingMask, ones);
        return;
    }
    std::uint8_t* p = row.data();
    // Number of bytes that survive the whole-byte move. It is at least 1 because d is below size
    // here, which keeps the index bytes - 1 valid.
    const std::size_t bytes = size - static_cast<std::size_t>(d);
    const int bits = e * bitsPerPixel;
    if (shift > 0) {
        if (bits > 0) {
            // Runs from the end down, since each byte needs the old value of the one before it.
            // Bytes past this range are overwritten by the move below and need no shifting.
            for (std::size_t j = bytes - 1; j > 0; --j) {
                p[j] = static_cast<std::uint8_t>(p[j] >> bits | p[j - 1] << (8 - bits));
            }
            // The first byte has no left neighbour, so one bits enter from the left; this path is
            // reached only below 8 bits per pixel, where the fill is ones.
            p[0] = static_cast<std::uint8_t>(p[0] >> bits | 0xFF << (8 - bits));
        }
        // Source and target overlap whenever d is less than bytes, hence memmove rather than
        // memcpy.
        std::memmove(p + d, p, bytes);
        std::memset(p, fill, static_cast<std::size_t>(d));
    } else {
        if (bits > 0) {
            // Runs upward, the mirror of the right shift: each byte needs the old value of the one
            // after it. It starts at d because the bytes before it are dropped.
            for (std::size_t j = static_cast<std::size_t>(d); j + 1 < size; ++j) {
                p[j] = static_cast<std::uint8_t>(p[j] << bits | p[j + 1] >> (8 - bits));
            }
            p[size - 1] = static_cast<std::uint8_t>(p[size - 1] << bits | 0xFF >> (8 - bits));
        }
        std::memmove(p, p + d, bytes);
        std::memset(p + bytes, fill, static_cast<std::size_t>(d));
    }
    // A right shift has pushed pixel bits into the padding, so it is set to the fill value again.
    MarkPadding(row, paddingMask, ones);
}

void ShearColumn(std::span<std::uint8_t> pixels, int x, int shift, int bitsPerPixel, int rows, int bytesPerRow) {
    if (shift == 0 || rows < 1 || bytesPerRow < 1 || x < 0) return;
    // Dividing the size avoids a product of rows and bytesPerRow that might overflow.
    if (pixels.size() / static_cast<std::size_t>(bytesPerRow) < static_cast<std::size_t>(rows)) return;
    const auto step = static_cast<std::size_t>(bytesPerRow);
    std::size_t offset = 0;
    // Stays 0 below 8 bits per pixel, which tells move and fill to work on the masked bits instead
    // of whole bytes.
    std::size_t pixelBytes = 0;
    std::uint8_t mask = 0;
    if (bitsPerPixel >= 8) {
        pixelBytes = static_cast<std::size_t>(bitsPerPixel / 8);
        offset = static_cast<std::size_t>(x) * pixelBytes;
        if (offset + pixelBytes > step) return;
    } else {
        const int perByte = 8 / bitsPerPixel;
        offset = static_cast<std::size_t>(x / perByte);
        // Selects the bits of pixel x in its byte: at 1 bit x = 3 gives 0x10, at 4 bits x = 1
        // gives 0x0F.
        mask = static_cast<std::uint8_t>((0xFF << (8 - bitsPerPixel) & 0xFF) >> (x % perByte * bitsPerPixel));
        if (offset >= step) return;
    }
    std::uint8_t* column = pixels.data() + offset;
    const auto at = [&](int r) { return column + static_cast<std::size_t>(r) * step; };
    const auto move = [&](int to, int from) {
        if (pixelBytes != 0) {
            std::memcpy(at(to), at(from), pixelBytes);
        } else {
            *at(to) = static_cast<std::uint8_t>((*at(to) & ~mask) | (*at(from) & mask));
        }
    };
    const auto fill = [&](int r) {
        if (pixelBytes != 0) {
            std::memset(at(r), 0, pixelBytes);
        } else {
            *at(r) = static_cast<std::uint8_t>(*at(r) | mask);
        }
    };
    const std::int64_t k = shift;
    if (k >= rows || -k >= rows) {
        for (int r = 0; r < rows; ++r) fill(r);
        return;
    }
    const int n = static_cast<int>(k < 0 ? -k : k);
    if (k < 0) {
        // The order keeps each source row unread rows ahead of the writes: upward for a negative
        // shift, downward for a positive one. With 5 rows and a shift of 2, rows 4, 3 and 2 take
        // rows 2, 1 and 0, then rows 0 and 1 are filled.
        for (int r = 0; r < rows - n; ++r) move(r, r + n);
        for (int r = rows - n; r < rows; ++r) fill(r);
    } else {
        for (int r = rows - 1; r >= n; --r) move(r, r - n);
        for (int r = 0; r < n; ++r) fill(r);
    }
}

int DibRotateShearPixels(const BitmapInfoHeader& header, std::span<std::uint8_t> pixels, double degrees, int apply) {
    if (!apply) return 0;
    const int bits = header.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return 0;
    // Bit field masks do not matter to the turn, as 16 and 32 bit pixels are moved whole and their
    // channels are never read.
    if (header.biCompression != kBiRgb && !(header.biCompression == kBiBitfields && (bits == 16 || bits == 32))) {
        return 0;
    }
    // Negated in 64 bits, because the lowest 32-bit height would overflow; its magnitude is then
    // turned down by the INT_MAX test.
    const std::int64_t height = header.biHeight < 0 ? -static_cast<std::int64_t>(header.biHeight) : header.biHeight;
    if (header.biWidth < 1 || height < 1 || height > INT_MAX) return 0;
    const std::size_t rowBytes = DibRowBytes(static_cast<std::uint32_t>(bits), header.biWidth);
    // The row length must fit an int since ShearColumn takes it as one.
    if (rowBytes > static_cast<std::size_t>(INT_MAX) || pixels.size() / rowBytes < static_cast<std::size_t>(height)) {
        return 0;
    }
    // Storage rows of a top-down DIB run the other way on screen, which turns
    // the sense of every storage-order turn round.
    double angle = header.biHeight < 0 ? -degrees : degrees;
    const QuarterTurnSplit split = SplitQuarterTurns(angle);
    const PixelGrid grid{pixels.data(), header.biWidth, static_cast<int>(height), bits, rowBytes};
    // A failed scratch copy ends the call with the pixels unchanged, before a shear has run.
    if (split.m_nQuarters != 0 && !TurnQuarters(grid, split.m_nQuarters)) return 0;
    angle = split.m_dRemainder;
    if (angle != 0.0) ThreeShears(grid, angle);
    return 1;
}

int DibRotateShear(std::span<std::uint8_t> dib, double degrees, int apply) {
    if (!apply) return 0;
    const auto header = ReadInfoHeader(dib);
    if (!header || header->biSize < BitmapInfoHeader::kSize) return 0;
    // Palette entries take 4 bytes each. The sum is 64-bit, so a huge colour count cannot wrap
    // round and instead fails the size test below.
    std::uint64_t offset = header->biSize + 4ull * static_cast<std::uint64_t>(DibColorCount(*header));
    // Three 32-bit masks follow the header only when it has the basic size; a longer header
    // carries them within biSize.
    if (header->biCompression == kBiBitfields && header->biSize == BitmapInfoHeader::kSize) offset += 12;  // the masks
    if (offset > dib.size()) return 0;
    return DibRotateShearPixels(*header, dib.subspan(static_cast<std::size_t>(offset)), degrees, apply);
}

int ImgRotateShear(ImageObject* image, int degrees, int apply) {
    // Both the handle and the pixel pointer must be set, though only the handle's bytes are used
    // for the turn.
    if (!image || !image->m_hDib.IsValid() || !image->m_pBits) return 0;
    return DibRotateShear(image->m_hDib.Bytes(), degrees, apply);
}

}  // namespace lyr
