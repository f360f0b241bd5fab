/*
 * Directs drawing to one target image, either the caller's or a wrapper around the selected
 * bitmap's memory. Painter opens a QPainter on it on demand and keeps it open; EndPainting must
 * close it before the target is replaced or copied. Fills and transfers go to QtPainterDC for
 * 32-bit targets, while for one-bit targets they are cut to the clip rectangles, scaled to image
 * pixels and passed to the one-bit routines.
 */
#include "platform/gfx/qt/QtImageDC.h"

#include <cmath>
#include <utility>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GdiGeometry.h"
#include "platform/gfx/qt/OneBitOps.h"
#include "platform/gfx/qt/RasterModes.h"

namespace lyr {

namespace {

QRgb ToQRgb(COLORREF c) { return qRgb(RedOf(c), GreenOf(c), BlueOf(c)); }

bool IsOneBitFormat(QImage::Format format) {
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB;
}

bool IsDirectFormat(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied || IsOneBitFormat(format);
}

// The size in device units, not image pixels: 1200 by 900 pixels at ratio 1.5 give 800 by 600. No
// image gives an empty rectangle.
QRect DeviceOf(const QImage* image) {
    if (!image || image->isNull()) return QRect();
    return QRect(QPoint(0, 0), image->deviceIndependentSize().toSize());
}

}  // namespace

QtImageDC::QtImageDC(QImage* image, int dpi) : QtPainterDC(DeviceOf(image), dpi, true), m_image(image) {
    if (m_image && !m_image->isNull() && !IsDirectFormat(m_image->format())) {
        // The caller's own image is replaced by the converted one. Its ratio is set again because
        // the device rectangle given to the base class was computed with it.
        const qreal ratio = m_image->devicePixelRatio();
        *m_image = m_image->convertToFormat(QImage::Format_RGB32);
        m_image->setDevicePixelRatio(ratio);
    }
}

QtImageDC::QtImageDC(int dpi) : QtPainterDC(QRect(), dpi, true), m_memory(true) {}

QtImageDC::~QtImageDC() { EndPainting(); }

QImage* QtImageDC::Target() {
    // An image given at construction decides alone; a null one means there is no target, and
    // drawing calls must cope with nullptr.
    if (m_image) return m_image->isNull() ? nullptr : m_image;
    return m_bitmapImage.isNull() ? nullptr : &m_bitmapImage;
}

const QImage* QtImageDC::Target() const { return const_cast<QtImageDC*>(this)->Target(); }

bool QtImageDC::IsOneBit() const {
    const QImage* target = Target();
    return target && IsOneBitFormat(target->format());
}

QRect QtImageDC::ToPixels(const QRect& device) const {
    const QImage* target = Target();
    const qreal ratio = target ? target->devicePixelRatio() : 1.0;
    if (ratio == 1.0) return device;
    // Edges are scaled, not widths, so that adjoining rectangles still meet. At ratio 1.5 the unit
    // columns 0 and 1 become pixels 0 to 1 and pixel 2, with no gap or overlap.
    const auto scaled = [ratio](int v) { return static_cast<int>(std::lround(v * ratio)); };
    return QRect(QPoint(scaled(device.left()), scaled(device.top())),
                 QPoint(scaled(device.left() + device.width()) - 1, scaled(device.top() + device.height()) - 1));
}

void QtImageDC::EndPainting() const {
    if (m_painter.isActive()) m_painter.end();
}

Bitmap* QtImageDC::SelectBitmap(Bitmap* bitmap) {
    if (!m_memory) return nullptr;
    // The painter may be open on m_bitmapImage, which is replaced below, so it has to end first.
    EndPainting();
    Bitmap* previous = std::exchange(m_bitmap, bitmap);
    m_bitmapImage = QImage();
    if (bitmap && !bitmap->IsEmpty()) {
        const bool oneBit = bitmap->BitsPerPixel() == 1;
        // This QImage uses the bitmap's memory without copying or owning it, so the bitmap must
        // stay alive while it is selected.
        m_bitmapImage = QImage(bitmap->Bits().data(), bitmap->Width(), bitmap->Height(), bitmap->Stride(),
                               oneBit ? QImage::Format_Mono : QImage::Format_RGB32);
        if (oneBit) m_bitmapImage.setColorTable({ToQRgb(bitmap->PaletteEntry(0)), ToQRgb(bitmap->PaletteEntry(1))});
    }
    ResetDevice(DeviceOf(Target()));
    return previous;
}

QPainter* QtImageDC::Painter() {
    if (m_painter.isActive()) return &m_painter;
    QImage* target = Target();
    if (!target || !m_painter.begin(target)) return nullptr;
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    // A newly begun QPainter has no clip, so the current one is applied at every opening.
    ClipChanged();
    return &m_painter;
}

bool QtImageDC::SourceImage(QImage* out) const {
    const QImage* target = Target();
    if (!target || !out) return false;
    // A copy of an image being painted would be a deep one.
    EndPainting();
    *out = *target;
    return true;
}

bool QtImageDC::FillDeviceRect(const QRect& rect, COLORREF colour, int mix) {
    if (!IsOneBit()) return QtPainterDC::FillDeviceRect(rect, colour, mix);
    // Mix 11 leaves the destination alone (its table, 10 or binary 1010, maps clear to clear and
    // set to set), so it succeeds without touching a pixel. A mix that MixMode does not know is
    // refused.
    if (mix == 11 || !MixMode(mix)) return mix == 11;
    QImage& target = *Target();
    const int index = NearestIndex(target, ToQRgb(colour));
    for (const RECT& clip : ClipRects()) MixOneBitRect(target, ToPixels(rect.intersected(ToQRect(clip))), index, mix);
    return true;
}

bool QtImageDC::PutImage(const QRect& targetRect, const QImage& image, const QRect& sourceRect, std::uint32_t rop) {
    if (!IsOneBit()) return QtPainterDC::PutImage(targetRect, image, sourceRect, rop);
    if (!BlitMode(rop)) return false;
    QImage& target = *Target();
    const QRect pixels = ToPixels(targetRect);
    // Having nothing to draw counts as success; false is kept for operations that cannot be done.
    if (pixels.isEmpty() || ClipIsEmpty()) return true;
    // The source as one-bit pixels of the target's size (most often it is one
    // already: a page or a mask).
    QImage bits;
    QPoint origin;
    // BlitOneBit needs some source image, but this operation ignores its bits, so one pixel of any
    // value will do.
    if (!BlitReadsSource(rop)) {
        bits = QImage(1, 1, QImage::Format_Mono);
        bits.setColorTable(target.colorTable());
    } else if (IsOneBitFormat(image.format()) && sourceRect.size() == pixels.size()) {
        bits = image;
        origin = sourceRect.topLeft();
    } else {
        // Stretched or of other colours: Qt draws it into one-bit pixels of
        // the target's palette, sampling as it does for every other target.
        bits = QImage(pixels.size(), QImage::Format_Mono);
        bits.setColorTable(target.colorTable());
        QPainter painter(&bits);
        // The new image's pixels are uninitialised, so the drawing must replace them, not blend
        // with them.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(bits.rect(), image, sourceRect);
    }
    for (const RECT& clip : ClipRects()) {
        const QRect area = ToPixels(targetRect.intersected(ToQRect(clip)));
        if (area.isEmpty()) continue;
        // The source origin moves along with the clipped area: a clip starting 10 pixels into the
        // target starts 10 pixels into the source.
        BlitOneBit(target, area, bits, origin + (area.topLeft() - pixels.topLeft()), rop);
    }
    return true;
}

}  // namespace lyr
