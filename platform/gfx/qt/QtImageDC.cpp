#include "platform/gfx/qt/QtImageDC.h"

#include <algorithm>
#include <utility>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GdiGeometry.h"

namespace lyr {

namespace {

int Distance(QRgb a, QRgb b) {
    const int r = qRed(a) - qRed(b), g = qGreen(a) - qGreen(b), bl = qBlue(a) - qBlue(b);
    return r * r + g * g + bl * bl;
}

int NearestIndex(const QImage& image, QRgb colour) {
    const QList<QRgb> table = image.colorTable();
    if (table.size() < 2) return qGray(colour) >= 128 ? 1 : 0;
    return Distance(colour, table[1]) < Distance(colour, table[0]) ? 1 : 0;
}

QRgb ToQRgb(COLORREF c) { return qRgb(RedOf(c), GreenOf(c), BlueOf(c)); }

bool IsDirectFormat(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_Mono;
}

}  // namespace

QtImageDC::QtImageDC(QImage* image, int dpi)
    : QtPainterDC(image ? image->rect() : QRect(), dpi, true), m_image(image) {
    if (m_image && !m_image->isNull() && !IsDirectFormat(m_image->format())) {
        *m_image = m_image->convertToFormat(QImage::Format_RGB32);
    }
}

QtImageDC::QtImageDC(int dpi) : QtPainterDC(QRect(), dpi, true), m_memory(true) {}

QtImageDC::~QtImageDC() = default;

QImage* QtImageDC::Target() {
    if (m_image) return m_image->isNull() ? nullptr : m_image;
    return m_bitmapImage.isNull() ? nullptr : &m_bitmapImage;
}

const QImage* QtImageDC::Target() const { return const_cast<QtImageDC*>(this)->Target(); }

bool QtImageDC::IsOneBit() const {
    const QImage* target = Target();
    return target && target->format() == QImage::Format_Mono;
}

Bitmap* QtImageDC::SelectBitmap(Bitmap* bitmap) {
    if (!m_memory) return nullptr;
    Bitmap* previous = std::exchange(m_bitmap, bitmap);
    m_bitmapImage = QImage();
    if (bitmap && !bitmap->IsEmpty()) {
        const bool oneBit = bitmap->BitsPerPixel() == 1;
        m_bitmapImage = QImage(bitmap->Bits().data(), bitmap->Width(), bitmap->Height(), bitmap->Stride(),
                               oneBit ? QImage::Format_Mono : QImage::Format_RGB32);
        if (oneBit) m_bitmapImage.setColorTable({ToQRgb(bitmap->PaletteEntry(0)), ToQRgb(bitmap->PaletteEntry(1))});
    }
    ResetDevice(m_bitmapImage.isNull() ? QRect() : m_bitmapImage.rect());
    return previous;
}

QPainter* QtImageDC::BeginPainting() {
    QImage* target = Target();
    if (!target || IsOneBit() || !m_painter.begin(target)) return nullptr;
    return &m_painter;
}

void QtImageDC::EndPainting(QPainter* painter) {
    if (painter) painter->end();
}

void QtImageDC::PaintShape(const QRect& bounds, COLORREF colour, int mix, const Shape& shape) {
    if (!IsOneBit()) {
        QtPainterDC::PaintShape(bounds, colour, mix, shape);
        return;
    }
    QImage& target = *Target();
    const QRect area = bounds.intersected(DeviceClip()).intersected(target.rect());
    if (area.isEmpty()) return;
    // What the shape covers, then the bits mixed one by one.
    QImage mask(area.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.translate(-area.topLeft());
        shape(painter, QColor(0, 0, 0));
    }
    const int index = NearestIndex(target, ToQRgb(colour));
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qAlpha(mask.pixel(x - area.left(), y - area.top())) < 128) continue;
            int bit = target.pixelIndex(x, y);
            switch (mix) {
                case gdi::R2_XORPEN: bit ^= index; break;
                case gdi::R2_NOTXORPEN: bit = (bit ^ index) ^ 1; break;
                case gdi::R2_NOT: bit ^= 1; break;
                default: bit = index; break;
            }
            target.setPixel(x, y, static_cast<uint>(bit));
        }
    }
}

void QtImageDC::FillDeviceRect(const QRect& rect, COLORREF colour, int mix) {
    if (!IsOneBit()) {
        QtPainterDC::FillDeviceRect(rect, colour, mix);
        return;
    }
    // Whole bytes at a time: pages of one bit per pixel are large.
    QImage& target = *Target();
    const QRect area = rect.intersected(DeviceClip()).intersected(target.rect());
    if (area.isEmpty()) return;
    const int index = NearestIndex(target, ToQRgb(colour));
    const int first = area.left(), last = area.right();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        uchar* line = target.scanLine(y);
        for (int x = first; x <= last;) {
            const int bit = x % 8;
            const int count = std::min(8 - bit, last - x + 1);
            const auto mask = static_cast<uchar>((0xFF >> bit) & (0xFF << (8 - bit - count)));
            uchar& byte = line[x / 8];
            switch (mix) {
                case gdi::R2_XORPEN: byte = static_cast<uchar>(index ? byte ^ mask : byte); break;
                case gdi::R2_NOTXORPEN: byte = static_cast<uchar>(index ? byte : byte ^ mask); break;
                case gdi::R2_NOT: byte = static_cast<uchar>(byte ^ mask); break;
                default: byte = static_cast<uchar>(index ? byte | mask : byte & ~mask); break;
            }
            x += count;
        }
    }
}

bool QtImageDC::PutImage(const QRect& targetRect, const QImage& image, std::uint32_t rop) {
    if (!IsOneBit()) return QtPainterDC::PutImage(targetRect, image, rop);
    if (rop != gdi::SRCCOPY && rop != gdi::SRCAND && rop != gdi::SRCPAINT && rop != gdi::SRCINVERT) return false;
    QImage& target = *Target();
    const QRect area = targetRect.intersected(DeviceClip()).intersected(target.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const int source = NearestIndex(target, image.pixel(x - targetRect.left(), y - targetRect.top()));
            int bit = target.pixelIndex(x, y);
            switch (rop) {
                case gdi::SRCAND: bit &= source; break;
                case gdi::SRCPAINT: bit |= source; break;
                case gdi::SRCINVERT: bit ^= source; break;
                default: bit = source; break;
            }
            target.setPixel(x, y, static_cast<uint>(bit));
        }
    }
    return true;
}

bool QtImageDC::ReadPixels(const QRect& deviceRect, QImage* out) const {
    const QImage* target = Target();
    if (!target || !out || deviceRect.isEmpty()) return false;
    QImage pixels(deviceRect.size(), QImage::Format_RGB32);
    pixels.fill(Qt::black);
    const QRect inside = deviceRect.intersected(target->rect());
    if (!inside.isEmpty()) {
        const QImage part = target->copy(inside).convertToFormat(QImage::Format_RGB32);
        QPainter painter(&pixels);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(inside.topLeft() - deviceRect.topLeft(), part);
    }
    *out = pixels;
    return true;
}

}  // namespace lyr
