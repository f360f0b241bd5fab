/*
 * Builds a QImage that holds its own copy of a range of page rows, so later changes to the page do
 * not reach it. The bit count picks the Qt format, and the indexed formats also take the page's
 * palette.
 */
#include "imaging/ui/DibImages.h"

#include <algorithm>
#include <cstring>

#include "imaging/library/ImagePalette.h"

namespace lyr {

// Palette entries are four bytes in blue, green, red order, so 10 20 30 00 becomes qRgb(30, 20,
// 10). Without a palette the list is empty.
QList<QRgb> ColourTableOf(const ImageObject* image) {
    QList<QRgb> colours;
    const std::uint8_t* palette = ImgGetPalette(image);
    for (int i = 0; palette && i < ImgPaletteEntryCount(image); ++i) {
        colours.push_back(qRgb(palette[4 * i + 2], palette[4 * i + 1], palette[4 * i]));
    }
    return colours;
}

QImage QImageOfRows(const ImageObject* image, int top, int bottom) {
    if (!image || !image->m_pBits || top < 0 || bottom > ImgGetHeight(image) || bottom <= top) return {};
    QImage::Format format = QImage::Format_Invalid;
    switch (ImgGetBitCount(image)) {
        case 1: format = QImage::Format_Mono; break;
        case 8: format = QImage::Format_Indexed8; break;
        case 24: format = QImage::Format_BGR888; break;
        default: return {};
    }
    QImage out(ImgGetWidth(image), bottom - top, format);
    if (out.isNull()) return {};
    if (format != QImage::Format_BGR888) {
        QList<QRgb> colours = ColourTableOf(image);
        // Indexes past the palette's end show black.
        colours.resize(format == QImage::Format_Mono ? 2 : 256, qRgb(0, 0, 0));
        out.setColorTable(colours);
    }
    // The two row strides may differ, so the smaller one bounds each copy.
    const int copied = std::min<int>(image->m_nBytesPerLine, static_cast<int>(out.bytesPerLine()));
    for (int y = top; y < bottom; ++y) std::memcpy(out.scanLine(y - top), ImgGetRow(image, y), copied);
    return out;
}

}  // namespace lyr
