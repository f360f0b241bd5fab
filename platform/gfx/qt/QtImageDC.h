#pragma once
// Device contexts on pixels: an image the caller owns, or (a memory DC) the
// bitmap selected into it. Shapes and text are painted with QPainter, on
// 32-bit and on one-bit images alike (a colour on a one-bit image becomes the
// nearest of its two palette colours); rectangle fills and block transfers
// into one-bit images work on the bits a byte at a time. Images with a device
// pixel ratio are drawn in their device-independent size.
//
// The painter stays open between calls while the device context lives and
// the image is not read by a block transfer.

#include <QImage>
#include <QPainter>

#include "platform/gfx/qt/QtPainterDC.h"

namespace lyr {

class QtImageDC : public QtPainterDC {
public:
    // Draws into `image` (not owned; it must outlive the DC). RGB32, ARGB32,
    // ARGB32_Premultiplied, Mono and MonoLSB images are drawn as they are;
    // other formats are first converted to RGB32.
    explicit QtImageDC(QImage* image, int dpi = 96);
    // A memory DC: it draws into the bitmap selected into it, nothing before.
    explicit QtImageDC(int dpi = 96);
    ~QtImageDC() override;

    Bitmap* SelectBitmap(Bitmap* bitmap) override;
    bool SourceImage(QImage* out) const override;

protected:
    QPainter* Painter() override;
    bool FillDeviceRect(const QRect& rect, COLORREF colour, int mix) override;
    bool PutImage(const QRect& target, const QImage& image, const QRect& sourceRect, std::uint32_t rop) override;
    // Closes the painter (the image may then be read or copied cheaply).
    void EndPainting() const;

private:
    QImage* Target();
    const QImage* Target() const;
    bool IsOneBit() const;
    // Device pixels to image pixels.
    QRect ToPixels(const QRect& device) const;

    QImage* m_image = nullptr;
    bool m_memory = false;
    Bitmap* m_bitmap = nullptr;
    QImage m_bitmapImage;  // the selected bitmap's pixels, shared
    mutable QPainter m_painter;
};

}  // namespace lyr
