/*
 * Scales page images to a zoomed size and puts bitmaps, or the pages themselves, on a device
 * context. A zoomed bitmap is built row by row from the page's pixels and takes its format and
 * colour table from the page's first row; drawing then describes its memory in a DibView.
 * Stretched drawing skips the bitmap and passes the page's stored bits directly. The two differ in
 * row order: bitmaps go out top row first, stored pages bottom row first.
 */
#include "imaging/ui/PageBitmaps.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/library/ImagePalette.h"
#include "imaging/ui/DibImages.h"
#include "imaging/ui/ImageClipboard.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/DibView.h"
#include "platform/ui/Clipboard.h"

namespace lyr {
namespace {

COLORREF ColourRefOf(QRgb rgb) { return Rgb(qRed(rgb), qGreen(rgb), qBlue(rgb)); }

}  // namespace

QImage ZoomedPageBitmap(const ImageObject* image, int width, int height) {
    if (image == nullptr || width <= 0 || height <= 0) return {};
    const int pageWidth = ImgGetWidth(image);
    const int pageHeight = ImgGetHeight(image);
    if (pageWidth == width && pageHeight == height) return QImageOfDib(image);
    // The page's rows are read where they are: a copy of a large page would
    // double what it takes, for a bitmap a fraction of its size.
    const QImage firstRow = QImageOfRows(image, 0, 1);
    if (firstRow.isNull()) return {};
    QImage zoomed(width, height, firstRow.format());
    if (zoomed.isNull()) return {};
    // Pixel values are carried over as they are, so they keep their colours only with the page's
    // own table.
    zoomed.setColorTable(firstRow.colorTable());
    // The source column of every target column, once.
    std::vector<int> columns(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        // The product is taken in 64 bits, as it can pass the int range. Reducing 1000 columns to
        // 300, target 1 starts at 3 and target 2 at 6, so target 1 covers columns 3, 4 and 5.
        columns[static_cast<std::size_t>(x)] =
            std::min(pageWidth - 1, static_cast<int>(static_cast<long long>(x) * pageWidth / width));
    }
    const bool mono = firstRow.format() == QImage::Format_Mono;
    // Reduced, a target pixel is black when any source pixel it covers is
    // (thin lines stay visible); enlarged, it takes its one source pixel.
    const bool reduce = width < pageWidth || height < pageHeight;
    std::vector<std::uint8_t> merged(static_cast<std::size_t>(ImgGetBytesPerLine(image)));
    for (int y = 0; y < height; ++y) {
        const int sy = std::min(pageHeight - 1, static_cast<int>(static_cast<long long>(y) * pageHeight / height));
        // The maximum keeps at least one row when only the width shrinks and two target rows start
        // at the same page row. For the last target row the quotient is exactly pageHeight, so the
        // block ends with the page.
        const int syEnd = reduce ? std::max(sy + 1, static_cast<int>(static_cast<long long>(y + 1) * pageHeight / height))
                                 : sy + 1;
        const std::uint8_t* source = ImgGetRow(image, sy);
        // Merging rows first and columns afterwards equals merging the whole block, since OR and
        // minimum do not depend on order.
        if (syEnd - sy > 1) {
            // Rows of the block merged: set bits (black) or the darkest value.
            std::memcpy(merged.data(), source, merged.size());
            for (int row = sy + 1; row < syEnd; ++row) {
                const std::uint8_t* other = ImgGetRow(image, row);
                for (std::size_t i = 0; i < merged.size(); ++i) {
                    merged[i] = mono ? static_cast<std::uint8_t>(merged[i] | other[i]) : std::min(merged[i], other[i]);
                }
            }
            source = merged.data();
        }
        std::uint8_t* target = zoomed.scanLine(y);
        // A new QImage has undefined contents and the loop below only sets black bits, so the row
        // must start cleared. The 8-bit branch writes each pixel.
        if (mono) std::memset(target, 0, static_cast<std::size_t>(zoomed.bytesPerLine()));
        for (int x = 0; x < width; ++x) {
            const int sx = columns[static_cast<std::size_t>(x)];
            const int sxEnd = !reduce ? sx + 1
                                      : x + 1 < width ? std::max(sx + 1, columns[static_cast<std::size_t>(x + 1)])
                                                      : pageWidth;
            if (mono) {
                bool black = false;
                // The leftmost pixel is the high bit: column 10 is byte 1, mask 0x20.
                for (int c = sx; c < sxEnd && !black; ++c) black = (source[c >> 3] & (0x80 >> (c & 7))) != 0;
                if (black) target[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
            } else {
                std::uint8_t value = source[sx];
                for (int c = sx + 1; c < sxEnd; ++c) value = std::min(value, source[c]);
                target[x] = value;
            }
        }
    }
    return zoomed;
}

bool DrawPageBitmap(DeviceContext& dc, const QImage& bitmap, int x, int y) {
    if (bitmap.isNull()) return false;
    QImage drawn = bitmap;
    int bits = 0;
    std::vector<COLORREF> palette;
    switch (bitmap.format()) {
    case QImage::Format_Mono: bits = 1; break;
    case QImage::Format_Indexed8: bits = 8; break;
    case QImage::Format_Grayscale8:
        bits = 8;
        // Grayscale8 has no colour table in QImage, so its gray ramp is built here.
        for (int i = 0; i < 256; ++i) palette.push_back(Rgb(i, i, i));
        break;
    default:
        drawn = bitmap.convertToFormat(QImage::Format_RGB32);
        bits = 32;
        break;
    }
    if (palette.empty()) {
        for (QRgb rgb : drawn.colorTable()) palette.push_back(ColourRefOf(rgb));
    }
    DibView dib;
    dib.width = drawn.width();
    dib.height = -drawn.height();  // top row first
    dib.bitsPerPixel = bits;
    dib.palette = palette;
    // This is a view, not a copy: `drawn` must live unchanged until the draw call returns.
    dib.bits = std::span<const std::uint8_t>(drawn.constBits(), static_cast<std::size_t>(drawn.sizeInBytes()));
    // Rows padded differently would start at the wrong bytes, so a mismatch refuses the drawing.
    if (drawn.bytesPerLine() != dib.Stride()) return false;
    return dc.SetDIBitsToDevice(x, y, drawn.width(), drawn.height(), 0, 0, 0, drawn.height(), dib);
}

bool DrawPageStretched(DeviceContext& dc, const ImageObject* page, const RECT& target) {
    if (page == nullptr || page->m_pBits == nullptr || target.right <= target.left || target.bottom <= target.top) {
        return false;
    }
    std::vector<COLORREF> palette;
    const std::uint8_t* entries = ImgGetPalette(page);
    const int count = ImgPaletteEntryCount(page);
    for (int i = 0; entries != nullptr && i < count; ++i) {
        // Palette entries take four bytes each, with blue first and red third.
        palette.push_back(Rgb(entries[4 * i + 2], entries[4 * i + 1], entries[4 * i]));
    }
    DibView dib;
    dib.width = ImgGetWidth(page);
    dib.height = ImgGetHeight(page);  // bottom row first
    dib.bitsPerPixel = ImgGetBitCount(page);
    dib.palette = palette;
    dib.bits = std::span<const std::uint8_t>(page->m_pBits,
                                             static_cast<std::size_t>(page->m_nBytesPerLine) * ImgGetHeight(page));
    return dc.StretchDIBits(target.left, target.top, target.right - target.left, target.bottom - target.top, 0, 0,
                            dib.width, dib.height, dib, 0x00CC0020);
}

// With x = -5, a source 20 wide and a target 100 wide, target columns 0 to 14 take source columns
// 5 to 19. Without an overlap the loops do not run.
void MergeIntoBitmap(QImage& target, const QImage& source, int x, int y, bool transparent) {
    const int left = std::max(0, x);
    const int top = std::max(0, y);
    const int right = std::min(target.width(), x + source.width());
    const int bottom = std::min(target.height(), y + source.height());
    for (int row = top; row < bottom; ++row) {
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(row));
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(row - y));
        for (int column = left; column < right; ++column) {
            // ANDing with white leaves the target pixel, with black makes it black; the OR keeps
            // alpha opaque.
            const QRgb pixel = in[column - x];
            out[column] = transparent ? (out[column] & pixel) | 0xFF000000u : pixel;
        }
    }
}

bool PageBitmapOnClipboard() { return IsClipboardFormatAvailable(DibClipboardFormat()); }

}  // namespace lyr
