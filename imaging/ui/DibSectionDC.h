#pragma once
// A device context that draws straight onto a band of rows of a holder's
// image: Create copies the band into a bitmap of its own, every drawing call
// of the device context works in image coordinates (x to the right, y down
// from the image's top) and in the image's pixel values and palette (the
// layer's polarity), and Release (or destruction) copies the band back. The
// image changes only then.

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/core/Geometry.h"

namespace lyr {

class DeviceContext;
class ImageBuffer;
class QtImageDC;

class DibSectionDC {
public:
    DibSectionDC();
    ~DibSectionDC();
    DibSectionDC(const DibSectionDC&) = delete;
    DibSectionDC& operator=(const DibSectionDC&) = delete;

    // The band is the rows of `rect` (normalised, clipped to the image; the
    // whole image without it). False without pixels, for a compressed DIB,
    // an empty band, or when the bitmap cannot be made.
    bool Create(ImageBuffer& source, const RECT* rect = nullptr);
    // Copies the band back while the source still has its pixels; the device
    // context goes in every case.
    void Release();

    // Null until Create succeeds.
    DeviceContext* Dc() const;
    int BandTop() const { return m_nBandTop; }
    int BandBottom() const { return m_nBandBottom; }

private:
    std::unique_ptr<QtImageDC> m_dc;
    QImage m_band;                    // the band's rows, top row first
    QImage::Format m_format = QImage::Format_Invalid;
    QList<QRgb> m_colours;
    std::uint8_t* m_pBandBytes = nullptr;  // the band's first stored byte in the image
    std::size_t m_nBandBytes = 0;
    int m_nBandTop = 0;
    int m_nBandBottom = 0;
    ImageBuffer* m_pSource = nullptr;
};

}  // namespace lyr
