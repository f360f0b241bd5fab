#include "platform/gfx/qt/QtPainterDC.h"

#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/gfx/GdiGeometry.h"
#include "platform/gfx/qt/QtFonts.h"
#include "platform/gfx/qt/QtImageDC.h"

namespace lyr {

namespace {

QRect ToQRect(const RECT& r) { return IsEmptyRect(r) ? QRect() : QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

RECT FromQRect(const QRect& r) {
    return r.isEmpty() ? RECT{} : RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

bool HasRasterOps(QPainter& painter) {
    return painter.paintEngine() && painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
}

// Pixels as few rectangles as rows allow.
std::vector<QRect> PixelRuns(const std::vector<QPoint>& pixels) {
    std::vector<QRect> runs;
    for (const QPoint& p : pixels) {
        if (!runs.empty()) {
            QRect& last = runs.back();
            if (last.height() == 1 && p.y() == last.top() && (p.x() == last.right() + 1 || p.x() == last.left() - 1)) {
                last = last.united(QRect(p, QSize(1, 1)));
                continue;
            }
            if (last.width() == 1 && p.x() == last.left() && (p.y() == last.bottom() + 1 || p.y() == last.top() - 1)) {
                last = last.united(QRect(p, QSize(1, 1)));
                continue;
            }
        }
        runs.emplace_back(p, QSize(1, 1));
    }
    return runs;
}

double AngleOf(double cx, double cy, int x, int y) {
    return std::atan2(-(y - cy), x - cx) * 180.0 / std::numbers::pi;
}

}  // namespace

QColor ToQColor(COLORREF colour) { return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour)); }

QtPainterDC::QtPainterDC(const QRect& device, int dpi, bool aliasedText)
    : m_device(device), m_clip(device), m_dpi(dpi), m_aliasedText(aliasedText) {
    m_qfont = MakeQFont(m_font, m_aliasedText);
}

QtPainterDC::~QtPainterDC() = default;

void QtPainterDC::ResetDevice(const QRect& device) {
    m_device = device;
    m_clip = device;
}

QRect QtPainterDC::ToDevice(const RECT& logical) const {
    return ToQRect(OffsetRectBy(NormalizedRect(logical), m_origin.x, m_origin.y));
}

// ---- Objects and attributes ----

PenDesc QtPainterDC::SelectPen(const PenDesc& pen) { return std::exchange(m_pen, pen); }
BrushDesc QtPainterDC::SelectBrush(const BrushDesc& brush) { return std::exchange(m_brush, brush); }

bool QtPainterDC::SelectFont(const FontDesc& font, FontDesc* previous) {
    if (previous) *previous = m_font;
    m_font = font;
    m_qfont = MakeQFont(font, m_aliasedText);
    m_rawFont.reset();
    return true;
}

COLORREF QtPainterDC::SetTextColor(COLORREF colour) { return std::exchange(m_textColour, colour); }
COLORREF QtPainterDC::SetBkColor(COLORREF colour) { return std::exchange(m_bkColour, colour); }
int QtPainterDC::SetBkMode(int mode) { return std::exchange(m_bkMode, mode); }
unsigned QtPainterDC::SetTextAlign(unsigned align) { return std::exchange(m_align, align); }
int QtPainterDC::SetROP2(int mix) { return std::exchange(m_rop, mix); }
POINT QtPainterDC::SetViewportOrg(int x, int y) { return std::exchange(m_origin, POINT{x, y}); }

int QtPainterDC::GetClipBox(RECT* out) const {
    const RECT clip = FromQRect(m_clip);
    if (out) *out = IsEmptyRect(clip) ? RECT{} : OffsetRectBy(clip, -m_origin.x, -m_origin.y);
    return IsEmptyRect(clip) ? gdi::NULLREGION : gdi::SIMPLEREGION;
}

int QtPainterDC::IntersectClipRect(const RECT& rect) {
    m_clip = m_clip.intersected(ToDevice(rect));
    return GetClipBox(nullptr);
}

// ---- Painting ----

void QtPainterDC::PaintShape(const QRect& bounds, COLORREF colour, int mix, const Shape& shape) {
    const QRect area = bounds.intersected(m_clip);
    if (area.isEmpty()) return;
    QPainter* painter = BeginPainting();
    if (!painter) return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setClipRect(area);
    bool paint = true;
    if (mix != gdi::R2_COPYPEN) {
        paint = HasRasterOps(*painter);
        switch (mix) {
            case gdi::R2_XORPEN: painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
            case gdi::R2_NOTXORPEN: painter->setCompositionMode(QPainter::RasterOp_NotSourceXorDestination); break;
            case gdi::R2_NOT: painter->setCompositionMode(QPainter::RasterOp_NotDestination); break;
            default: paint = true; break;  // other mixes draw like the copy pen
        }
    }
    if (paint) shape(*painter, ToQColor(colour));
    painter->restore();
    EndPainting(painter);
}

void QtPainterDC::FillDeviceRect(const QRect& rect, COLORREF colour, int mix) {
    PaintShape(rect, colour, mix, [rect](QPainter& p, const QColor& c) { p.fillRect(rect, c); });
}

POINT QtPainterDC::MoveTo(int x, int y) { return std::exchange(m_position, POINT{x, y}); }

bool QtPainterDC::LineTo(int x, int y) {
    const QPoint from(m_position.x + m_origin.x, m_position.y + m_origin.y);
    const QPoint to(x + m_origin.x, y + m_origin.y);
    m_position = POINT{x, y};
    if (m_pen.style == gdi::PS_NULL || from == to) return true;
    const int width = PenPixels(m_pen);
    if (width == 1) {
        std::vector<QPoint> pixels;
        ForEachLinePixel(from.x(), from.y(), to.x(), to.y(), [&](int px, int py, int index) {
            if (StyledPixelOn(m_pen.style, index)) pixels.emplace_back(px, py);
        });
        if (pixels.empty()) return true;
        QRect bounds;
        for (const QPoint& p : pixels) bounds = bounds.united(QRect(p, QSize(1, 1)));
        const std::vector<QRect> runs = PixelRuns(pixels);
        PaintShape(bounds, m_pen.colour, m_rop, [&runs](QPainter& p, const QColor& c) {
            for (const QRect& run : runs) p.fillRect(run, c);
        });
        return true;
    }
    const QRect bounds = ToQRect(LineBounds(from.x(), from.y(), to.x(), to.y(), width));
    PaintShape(bounds, m_pen.colour, m_rop, [&](QPainter& p, const QColor& c) {
        p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(from) + QPointF(0.5, 0.5), QPointF(to) + QPointF(0.5, 0.5));
    });
    return true;
}

bool QtPainterDC::Rectangle(int left, int top, int right, int bottom) {
    const RectangleParts parts = SplitRectangle(left + m_origin.x, top + m_origin.y, right + m_origin.x,
                                                bottom + m_origin.y, m_pen);
    if (m_brush.style != gdi::BS_NULL && !IsEmptyRect(parts.inside)) {
        FillDeviceRect(ToQRect(parts.inside), m_brush.colour, m_rop);
    }
    if (m_pen.style != gdi::PS_NULL && !IsEmptyRect(parts.bounds)) {
        std::vector<QRect> bands;
        for (const RECT& band : parts.bands) {
            if (!IsEmptyRect(band)) bands.push_back(ToQRect(band));
        }
        PaintShape(ToQRect(parts.bounds), m_pen.colour, m_rop, [&bands](QPainter& p, const QColor& c) {
            for (const QRect& band : bands) p.fillRect(band, c);
        });
    }
    return true;
}

bool QtPainterDC::FillRect(const RECT& rect, const BrushDesc& brush) {
    if (brush.style == gdi::BS_NULL) return true;
    FillDeviceRect(ToDevice(rect), brush.colour, gdi::R2_COPYPEN);
    return true;
}

bool QtPainterDC::Arc(const RECT& box, int xStart, int yStart, int xEnd, int yEnd) {
    if (m_pen.style == gdi::PS_NULL) return true;
    const RECT r = NormalizedRect(box);
    if (IsEmptyRect(r)) return true;
    const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    const double start = AngleOf(cx, cy, xStart, yStart);
    double span = AngleOf(cx, cy, xEnd, yEnd) - start;
    if (span <= 0) span += 360.0;
    const int width = PenPixels(m_pen);
    const QRectF ellipse(r.left + m_origin.x + 0.5, r.top + m_origin.y + 0.5, r.right - r.left - 1.0,
                         r.bottom - r.top - 1.0);
    const QRect bounds = ellipse.toAlignedRect().adjusted(-width, -width, width, width);
    PaintShape(bounds, m_pen.colour, m_rop, [&](QPainter& p, const QColor& c) {
        QPen pen(c, width == 1 ? 0 : width);
        pen.setCosmetic(width == 1);
        p.setPen(pen);
        p.drawArc(ellipse, static_cast<int>(std::lround(start * 16)), static_cast<int>(std::lround(span * 16)));
    });
    return true;
}

bool QtPainterDC::PatBlt(int x, int y, int width, int height, std::uint32_t rop) {
    const QRect rect = ToDevice(RECT{x, y, x + width, y + height});
    switch (rop) {
        case gdi::PATCOPY:
            if (m_brush.style != gdi::BS_NULL) FillDeviceRect(rect, m_brush.colour, gdi::R2_COPYPEN);
            return true;
        case gdi::PATINVERT:
            if (m_brush.style != gdi::BS_NULL) FillDeviceRect(rect, m_brush.colour, gdi::R2_XORPEN);
            return true;
        case gdi::DSTINVERT: FillDeviceRect(rect, 0, gdi::R2_NOT); return true;
        case gdi::BLACKNESS: FillDeviceRect(rect, 0x000000, gdi::R2_COPYPEN); return true;
        case gdi::WHITENESS: FillDeviceRect(rect, 0xFFFFFF, gdi::R2_COPYPEN); return true;
        default: return false;
    }
}

// ---- Text ----

bool QtPainterDC::TextOut(int x, int y, std::string_view text) { return DrawText(x, y, 0, nullptr, text); }

bool QtPainterDC::ExtTextOut(int x, int y, unsigned options, const RECT* rect, std::string_view text) {
    return DrawText(x, y, options, rect, text);
}

bool QtPainterDC::DrawText(int x, int y, unsigned options, const RECT* rect, std::string_view text) {
    const QRect limit = (options & gdi::ETO_CLIPPED) && rect ? ToDevice(*rect) : m_clip;
    if ((options & gdi::ETO_OPAQUE) && rect) FillDeviceRect(ToDevice(*rect).intersected(limit), m_bkColour, gdi::R2_COPYPEN);
    if (text.empty()) return true;
    const TextMetrics tm = QtTextMetrics(m_qfont);
    const QtGlyphString laidOut = LayOutAnsi(RawFont(), text);
    const SIZE extent{laidOut.advance, tm.height};
    const RECT cell = OffsetRectBy(TextCellRect(x, y, m_align, extent, tm.ascent), m_origin.x, m_origin.y);
    if (m_bkMode == gdi::OPAQUE) FillDeviceRect(ToQRect(cell).intersected(limit), m_bkColour, gdi::R2_COPYPEN);
    // Ink may stand out of the cell (italics, overhangs).
    const int margin = std::max(tm.height, 1);
    const QRect bounds = ToQRect(cell).adjusted(-margin, -margin, margin, margin).intersected(limit);
    QGlyphRun run;
    run.setRawFont(RawFont());
    run.setGlyphIndexes(laidOut.glyphs);
    run.setPositions(laidOut.positions);
    const QPointF baseline(cell.left, cell.top + tm.ascent);
    PaintShape(bounds, m_textColour, gdi::R2_COPYPEN, [&](QPainter& p, const QColor& c) {
        p.setRenderHint(QPainter::TextAntialiasing, !m_aliasedText);
        p.setPen(c);
        p.drawGlyphRun(baseline, run);
    });
    return true;
}

bool QtPainterDC::GetTextExtent(std::string_view text, SIZE* out) {
    if (out) *out = QtTextExtent(m_qfont, RawFont(), text);
    return true;
}

bool QtPainterDC::GetTextMetrics(TextMetrics* out) {
    if (out) *out = QtTextMetrics(m_qfont);
    return true;
}

const QRawFont& QtPainterDC::RawFont() {
    if (!m_rawFont) m_rawFont = std::make_unique<QRawFont>(QRawFont::fromFont(m_qfont));
    return *m_rawFont;
}

bool QtPainterDC::GetGlyphMetrics(unsigned char ch, GlyphMetrics* out) { return QtGlyphMetrics(RawFont(), ch, out); }

// ---- Memory DCs and block transfers ----

std::unique_ptr<DeviceContext> QtPainterDC::CreateCompatibleDC() { return std::make_unique<QtImageDC>(m_dpi); }

Bitmap* QtPainterDC::SelectBitmap(Bitmap*) { return nullptr; }

bool QtPainterDC::ReadPixels(const QRect&, QImage*) const { return false; }

bool QtPainterDC::BitBlt(int x, int y, int width, int height, DeviceContext* source, int sourceX, int sourceY,
                         std::uint32_t rop) {
    return StretchBlt(x, y, width, height, source, sourceX, sourceY, width, height, rop);
}

bool QtPainterDC::StretchBlt(int x, int y, int width, int height, DeviceContext* source, int sourceX, int sourceY,
                             int sourceWidth, int sourceHeight, std::uint32_t rop) {
    const auto* from = dynamic_cast<const QtPainterDC*>(source);
    if (!from || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return false;
    const POINT origin = from->GetViewportOrg();
    QImage pixels;
    if (!from->ReadPixels(QRect(sourceX + origin.x, sourceY + origin.y, sourceWidth, sourceHeight), &pixels)) return false;
    if (sourceWidth != width || sourceHeight != height) {
        pixels = pixels.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    return PutImage(QRect(x + m_origin.x, y + m_origin.y, width, height), pixels, rop);
}

bool QtPainterDC::PutImage(const QRect& target, const QImage& image, std::uint32_t rop) {
    const QRect area = target.intersected(m_clip);
    if (area.isEmpty()) return true;
    QPainter* painter = BeginPainting();
    if (!painter) return false;
    painter->save();
    painter->setClipRect(area);
    bool done = true;
    const bool rasterOps = HasRasterOps(*painter);
    switch (rop) {
        case gdi::SRCCOPY: painter->setCompositionMode(QPainter::CompositionMode_Source); break;
        case gdi::SRCAND:
            // Without raster operations (paper) AND with white is the source itself.
            if (rasterOps) painter->setCompositionMode(QPainter::RasterOp_SourceAndDestination);
            break;
        case gdi::SRCPAINT:
            done = rasterOps;
            painter->setCompositionMode(QPainter::RasterOp_SourceOrDestination);
            break;
        case gdi::SRCINVERT:
            done = rasterOps;
            painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            break;
        default: done = false; break;
    }
    if (done) painter->drawImage(target.topLeft(), image);
    painter->restore();
    EndPainting(painter);
    return done;
}

}  // namespace lyr
