/*
 * Fills and copies pixels of one-bit images by working on whole bytes under a mask, so that
 * neighbours sharing a byte with the rectangle's edge keep their value. Fills reduce a pen mix to
 * two answers, one for clear and one for set destination bits. Copies first bring the source to
 * the target's bit order and palette indexes, then shift its bits into line with each target byte
 * and combine them by the operation's truth table.
 */
#include "platform/gfx/qt/OneBitOps.h"

#include <algorithm>

namespace lyr {

namespace {

// The squared distance is enough because results are just compared; its maximum, 3 * 255 * 255 =
// 195075, fits an int.
int Distance(QRgb a, QRgb b) {
    const int r = qRed(a) - qRed(b), g = qGreen(a) - qGreen(b), bl = qBlue(a) - qBlue(b);
    return r * r + g * g + bl * bl;
}

// Any format other than MonoLSB is taken as high bit first, so callers must pass one-bit images.
bool LowBitFirst(const QImage& image) { return image.format() == QImage::Format_MonoLSB; }

// The byte mask of pixel `x` (within its byte).
std::uint8_t BitOf(int x, bool lsb) {
    return static_cast<std::uint8_t>(lsb ? 1u << (x & 7) : 0x80u >> (x & 7));
}

// Eight source pixels from `x` on, placed as the pixels of one target byte
// (the same bit order). Pixels outside the row (or of no row) are 0.
std::uint8_t SourceByte(const uchar* row, int rowPixels, int x, bool lsb) {
    if (!row) return 0;
    // Unaligned pixels come from two neighbouring bytes. With x = 5 the shift is 5: three pixels
    // come from byte 0 and five from byte 1. The range test also guarantees that byte at + 1
    // belongs to the row.
    if (x >= 0 && x + 8 <= rowPixels) {
        const int at = x >> 3, shift = x & 7;
        if (shift == 0) return row[at];
        if (lsb) return static_cast<std::uint8_t>((row[at] >> shift) | (row[at + 1] << (8 - shift)));
        return static_cast<std::uint8_t>((row[at] << shift) | (row[at + 1] >> (8 - shift)));
    }
    std::uint8_t out = 0;
    for (int i = 0; i < 8; ++i) {
        const int p = x + i;
        if (p >= 0 && p < rowPixels && (row[p >> 3] & BitOf(p, lsb))) out |= BitOf(i, lsb);
    }
    return out;
}

// The operation's result for source S and destination D, bitwise: its code
// (bits 16..23 of the operation) gives the result for each pair of bits.
std::uint8_t Apply(unsigned code, std::uint8_t s, std::uint8_t d) {
    // Code 6 (SRCINVERT) joins the two middle terms, giving S xor D; code 12 (SRCCOPY) joins the
    // last two, giving S.
    unsigned r = 0;
    if (code & 1) r |= ~s & ~d;
    if (code & 2) r |= ~s & d;
    if (code & 4) r |= s & ~d;
    if (code & 8) r |= s & d;
    return static_cast<std::uint8_t>(r);
}

}  // namespace

int NearestIndex(const QImage& image, QRgb colour) {
    const QList<QRgb> table = image.colorTable();
    // Without two palette entries, grey 128 and above counts as index 1. With a palette, a tie
    // goes to index 0.
    if (table.size() < 2) return qGray(colour) >= 128 ? 1 : 0;
    return Distance(colour, table[1]) < Distance(colour, table[0]) ? 1 : 0;
}

void MixOneBitRect(QImage& target, const QRect& rect, int index, int mix) {
    const QRect area = rect.intersected(target.rect());
    if (area.isEmpty() || mix < 1 || mix > 16) return;
    // The mix's truth table: bit (pen * 2 + destination) of mix - 1.
    const unsigned table = static_cast<unsigned>(mix - 1);
    // For XOR (mix 7) the table is 6, binary 0110. Index 1 reads bits 2 and 3: clear becomes set
    // and set becomes clear. Index 0 reads bits 0 and 1 and leaves the pixel as it was. The index
    // must be 0 or 1.
    const bool whenClear = (table >> (index * 2)) & 1, whenSet = (table >> (index * 2 + 1)) & 1;
    const bool lsb = LowBitFirst(target);
    const int first = area.left(), last = area.right();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        uchar* line = target.scanLine(y);
        for (int x = first; x <= last;) {
            const int bit = x & 7;
            const int count = std::min(8 - bit, last - x + 1);
            const unsigned run = (0xFFu >> (8 - count)) & 0xFF;
            // For pixels 2 to 4, bit is 2, count 3 and run 7: the mask is 0x1C with the low bit
            // first and 0x38 with the high bit first.
            const auto mask = static_cast<std::uint8_t>(lsb ? run << bit : (run << (8 - bit - count)));
            uchar& byte = line[x >> 3];
            const std::uint8_t result = static_cast<std::uint8_t>((whenSet ? byte : 0) | (whenClear ? ~byte : 0));
            byte = static_cast<uchar>((byte & ~mask) | (result & mask));
            x += count;
        }
    }
}

void BlitOneBit(QImage& target, const QRect& rect, const QImage& source, const QPoint& sourceOrigin,
                std::uint32_t rop) {
    const QRect area = rect.intersected(target.rect());
    if (area.isEmpty()) return;
    // Four bits suffice: without a pattern, the upper half of the operation's code byte repeats
    // the lower.
    const unsigned code = (rop >> 16) & 0x0F;
    // Source bits as target indexes: kept, inverted or constant.
    const QList<QRgb> table = source.colorTable();
    const int zero = NearestIndex(target, table.size() > 0 ? table[0] : qRgb(0, 0, 0));
    const int one = NearestIndex(target, table.size() > 1 ? table[1] : qRgb(255, 255, 255));
    const bool lsb = LowBitFirst(target);
    // Apply pairs bits by their position in the byte, so both images must have the same bit order.
    const QImage src = LowBitFirst(source) == lsb
                           ? source
                           : source.convertToFormat(lsb ? QImage::Format_MonoLSB : QImage::Format_Mono);
    // The offset is taken from the unclipped rectangle, so clipping does not shift the picture:
    // with rect.left() at -3 and a source origin of 0, target pixel 0 reads source pixel 3.
    const int dx = sourceOrigin.x() - rect.left(), dy = sourceOrigin.y() - rect.top();
    const int first = area.left(), last = area.right();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const int sy = y + dy;
        // Rows and pixels outside the source count as bit 0 and so take the index found for its
        // first colour.
        const uchar* from = sy >= 0 && sy < src.height() ? src.constScanLine(sy) : nullptr;
        uchar* line = target.scanLine(y);
        // Steps run on target byte boundaries: for pixels 5 to 20, x is 0, 8 and 16, and the masks
        // cover 5 to 7, 8 to 15 and 16 to 20.
        for (int x = first & ~7; x <= last; x += 8) {
            const int lo = std::max(x, first), hi = std::min(x + 7, last);
            unsigned run = 0xFF;
            if (lo != x || hi != x + 7) {
                run = 0;
                for (int p = lo; p <= hi; ++p) run |= BitOf(p, lsb);
            }
            const auto mask = static_cast<std::uint8_t>(run);
            const std::uint8_t bits = SourceByte(from, src.width(), x + dx, lsb);
            const auto s = static_cast<std::uint8_t>((one ? bits : 0) | (zero ? ~bits : 0));
            uchar& byte = line[x >> 3];
            byte = static_cast<uchar>((byte & ~mask) | (Apply(code, s, byte) & mask));
        }
    }
}

}  // namespace lyr
