#pragma once
// Device contexts on pixels: an image the caller owns, or (a memory DC) the
// bitmap selected into it. 32-bit images are painted with QPainter and its
// raster operations on the pixels; 1-bit images (bitmaps of one bit per pixel
// and Mono images) are mixed bit by bit, every colour taken as the nearest of
// the two palette colours.

#include <QImage>
#include <QPainter>

#include "platform/gfx/qt/QtPainterDC.h"

namespace lyr {

class QtImageDC : public QtPainterDC {
public:
    // Draws into `image` (not owned; it must outlive the DC). RGB32, ARGB32,
    // ARGB32_Premultiplied and Mono images are drawn as they are; other
    // formats are first converted to RGB32.
    explicit QtImageDC(QImage* image, int dpi = 96);
    // A memory DC: it draws into the bitmap selected into it, nothing before.
    explicit QtImageDC(int dpi = 96);
    ~QtImageDC() override;

    Bitmap* SelectBitmap(Bitmap* bitmap) override;
    bool ReadPixels(const QRect& deviceRect, QImage* out) const override;

protected:
    QPainter* BeginPainting() override;
    void EndPainting(QPainter* painter) override;
    void PaintShape(const QRect& bounds, COLORREF colour, int mix, const Shape& shape) override;
    bool PutImage(const QRect& target, const QImage& image, std::uint32_t rop) override;
    void FillDeviceRect(const QRect& rect, COLORREF colour, int mix) override;

private:
    QImage* Target();
    const QImage* Target() const;
    bool IsOneBit() const;

    QImage* m_image = nullptr;
    bool m_memory = false;
    Bitmap* m_bitmap = nullptr;
    QImage m_bitmapImage;  // the selected bitmap's pixels, shared
    QPainter m_painter;
};

}  // namespace lyr
