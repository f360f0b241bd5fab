/*
 * Lends out a device context on a copy of some image rows and writes those rows back when drawing
 * is over. Create fills m_band and sets a QtImageDC painting on it; Release ends the painting
 * first and then copies m_band into the same image rows. Create starts with Release, so an earlier
 * band is finished before a new one is taken. The source holder is kept by pointer and is asked
 * for its image again in Release, so it must outlive the band.
 */
#include "imaging/ui/DibSectionDC.h"

#include <algorithm>
#include <cstring>

#include "imaging/interface/ImageBuffer.h"
#include "imaging/library/DibHeader.h"
#include "imaging/ui/DibImages.h"
#include "platform/gfx/qt/QtImageDC.h"

namespace lyr {

DibSectionDC::DibSectionDC() = default;

DibSectionDC::~DibSectionDC() { Release(); }

bool DibSectionDC::Create(ImageBuffer& source, const RECT* rect) {
    Release();
    ImageObject* image = source.Image();
    if (!image || !image->m_pBits) return false;
    const std::optional<BitmapInfoHeader> header = ReadInfoHeader(image->m_hDib.Bytes());
    if (!header || header->biCompression != 0) return false;
    const int width = ImgGetWidth(image);
    const int height = ImgGetHeight(image);
    int top = 0;
    int bottom = height;
    if (rect) {
        // Left and right only serve to refuse an empty rectangle; the band has the image's full
        // width. A rect with top 50 and bottom 20 gives rows 20 to 49.
        const int left = std::max(0, std::min(rect->left, rect->right));
        const int right = std::min(width, std::max(rect->left, rect->right));
        top = std::max(0, std::min(rect->top, rect->bottom));
        bottom = std::min(height, std::max(rect->top, rect->bottom));
        if (right <= left) return false;
    }
    if (bottom <= top) return false;

    m_band = QImageOfRows(image, top, bottom);
    if (m_band.isNull()) return false;
    m_colours = m_band.colorTable();
    // Stored rows run bottom-up: the band starts at image row bottom − 1.
    m_pBandBytes = ImgGetRow(image, bottom - 1);
    m_nBandBytes = static_cast<std::size_t>(image->m_nBytesPerLine) * (bottom - top);
    m_format = m_band.format();
    m_nBandTop = top;
    m_nBandBottom = bottom;
    m_pSource = &source;
    m_dc = std::make_unique<QtImageDC>(&m_band);
    // Shifts image coordinates onto the band: with top 20, image row 25 is drawn on band row 5.
    m_dc->SetViewportOrg(0, -top);
    return true;
}

void DibSectionDC::Release() {
    ImageBuffer* source = m_pSource;
    m_pSource = nullptr;
    if (!m_dc) return;
    m_dc.reset();  // ends the painting
    ImageObject* image = source ? source->Image() : nullptr;
    // A different address means the holder has other pixels now, and the drawing is dropped
    // instead of written over them.
    if (image && image->m_pBits && ImgGetRow(image, m_nBandBottom - 1) == m_pBandBytes) {
        // The device context may have drawn an indexed band in 32 bits.
        const QImage band = m_band.format() == m_format ? m_band : m_band.convertToFormat(m_format, m_colours);
        const int stride = image->m_nBytesPerLine;
        const int copied = std::min<int>(stride, static_cast<int>(band.bytesPerLine()));
        for (int y = 0; y < band.height(); ++y) {
            std::memcpy(ImgGetRow(image, m_nBandTop + y), band.constScanLine(y), copied);
        }
    }
    m_band = QImage();
    m_pBandBytes = nullptr;
    m_nBandBytes = 0;
}

DeviceContext* DibSectionDC::Dc() const { return m_dc.get(); }

}  // namespace lyr
