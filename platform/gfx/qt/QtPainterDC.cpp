/*
 * Turns drawing calls in logical coordinates into QPainter calls on the painter that the concrete
 * device context supplies. Shapes and text go through ShapePainter, which settles colour,
 * composition mode and the call's answer; block transfers go through PutImage. On devices that
 * gather, lines, rectangles and unlimited text collect in m_gathered until something unlike them
 * arrives, and they have to be painted before the painter's clip or mode changes. Prepare sets
 * both, and m_clipApplied remembers which painter already has the clip.
 */
#include "platform/gfx/qt/QtPainterDC.h"

#include <QFontInfo>

#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/gfx/GdiGeometry.h"
#include "platform/gfx/qt/QtFonts.h"
#include "platform/gfx/qt/QtImageDC.h"
#include "platform/gfx/qt/RasterModes.h"

namespace lyr {

namespace {

// Integer device coordinates name pixels; QPainter's aliased pens cover the
// pixel a point lies in, so on pixels lines go through the pixels' centres.
// Printers and PDF files take the coordinates as they are.
QPointF PixelCentre(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    return engine && engine->type() == QPaintEngine::Raster ? QPointF(0.5, 0.5) : QPointF();
}

// A solid rectangle. Pixels get the painter's fastest fill; other devices
// keep one brush for many rectangles, so their output does not repeat it.
void FillSolid(QPainter& painter, const QRect& rect, const QColor& colour) {
    const QPaintEngine* engine = painter.paintEngine();
    if (engine && engine->type() == QPaintEngine::Raster) {
        painter.fillRect(rect, colour);
        return;
    }
    painter.setPen(Qt::NoPen);
    if (painter.brush().style() != Qt::SolidPattern || painter.brush().color() != colour) painter.setBrush(colour);
    painter.drawRect(rect);
}

// QRect::right() is the last column inside, while a RECT's right is the first one outside, so the
// edges come from the size: left 0 and width 100 give 100, where right() would say 99.
RECT FromQRect(const QRect& r) {
    return r.isEmpty() ? RECT{} : RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// Degrees counter-clockwise from three o'clock, as QPainter::drawArc counts them. Device y grows
// downwards, so it is negated: seen from centre (0, 0), the point (0, -10) above it gives
// atan2(10, 0), which is 90.
double AngleOf(double cx, double cy, int x, int y) { return std::atan2(-(y - cy), x - cx) * 180.0 / std::numbers::pi; }

// Dash and gap lengths in turn, which QPen measures in pen widths: PS_DASH is 18 on and 6 off. An
// empty list means a solid line, and styles not listed get one too.
QVector<qreal> DashesOf(int style) {
    switch (style) {
        case gdi::PS_DASH: return {18, 6};
        case gdi::PS_DOT: return {3, 3};
        default: return {};
    }
}

QImage::Format DibFormat(int bitsPerPixel) {
    switch (bitsPerPixel) {
        case 1: return QImage::Format_Mono;
        case 8: return QImage::Format_Indexed8;
        case 24: return QImage::Format_BGR888;
        default: return QImage::Format_RGB32;
    }
}

// The stored rows of a bitmap as an image, not copied: for a bottom-up bitmap
// upside down. `rows` rows from the start of the bits.
QImage StoredRows(const DibView& dib, int rows) {
    // The image is built on the caller's bits, so it has to be used up while they still exist.
    // Passing Stride() keeps QImage from assuming its own row length.
    QImage image(dib.bits.data(), dib.width, rows, dib.Stride(), DibFormat(dib.bitsPerPixel));
    if (dib.bitsPerPixel == 1 || dib.bitsPerPixel == 8) {
        QList<QRgb> table;
        for (const COLORREF c : dib.palette) table.push_back(qRgb(RedOf(c), GreenOf(c), BlueOf(c)));
        // Indexes past the palette's end show black.
        table.resize(dib.bitsPerPixel == 1 ? 2 : 256, qRgb(0, 0, 0));
        image.setColorTable(table);
    }
    return image;
}

// The part of `dib` (stored rows from `startScan`, `rows` of them) at source
// rectangle `source` in the bitmap's own coordinates, top row first, and the
// rectangle of the image to draw; false when nothing of it is there.
bool DibPart(const DibView& dib, int startScan, int rows, const QRect& source, QImage* image, QRect* part) {
    // With startScan 10, a source top of 12 and a height of 5 select stored rows 2 to 6. What lies
    // outside the stored rows and columns is cut off, so `part` can be smaller than `source`.
    const QImage stored = StoredRows(dib, rows);
    // Stored row r holds bitmap row startScan + r; bottom-up bitmaps count
    // their rows from the bottom, as the source rectangle does.
    const QRect inStore = QRect(source.left(), source.top() - startScan, source.width(), source.height())
                              .intersected(stored.rect());
    if (inStore.isEmpty()) return false;
    // Top-down rows are already in drawing order and can be used in place. Bottom-up ones are cut
    // out before they are flipped, so only the part needed is copied and turned over.
    if (!dib.BottomUp()) {
        *image = stored;
        *part = inStore;
        return true;
    }
    *image = stored.copy(inStore).mirrored(false, true);
    *part = image->rect();
    return true;
}

}  // namespace

QColor ToQColor(COLORREF colour) { return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour)); }

QRect ToQRect(const RECT& r) {
    return IsEmptyRect(r) ? QRect() : QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

QtPainterDC::QtPainterDC(const QRect& device, int dpi, bool aliasedText)
    : StatefulDC(FromQRect(device)), m_dpi(dpi), m_aliasedText(aliasedText) {
    m_qfont = MakeQFont(State().font, m_aliasedText);
}

// Gathered shapes cannot be painted here: Painter() is pure virtual in this class and the derived
// part is already gone. A class that gathers has to call PaintGathered() in its own destructor.
QtPainterDC::~QtPainterDC() = default;

QRect QtPainterDC::DeviceArea() const { return ToQRect(Device()); }

void QtPainterDC::ResetDevice(const QRect& device) { StatefulDC::ResetDevice(FromQRect(device)); }

// The raw font and the metrics key derive from m_qfont, so they are dropped with it; keeping
// either would draw or measure with the previous font.
void QtPainterDC::FontChanged() {
    m_qfont = MakeQFont(State().font, m_aliasedText);
    m_qfontKey.clear();
    m_rawFont.reset();
}

void QtPainterDC::SetAliasedText(bool aliased) {
    if (aliased == m_aliasedText) return;
    m_aliasedText = aliased;
    FontChanged();
}

// ---- Painting ----

void QtPainterDC::Prepare(QPainter& painter, QPainter::CompositionMode mode) {
    // The clip is set only when this painter does not have it yet, which saves building a region
    // for each shape. The test compares addresses, so code that alters the clip for good has to
    // reset m_clipApplied, as ClipChanged does.
    if (m_clipApplied != &painter) {
        const std::vector<RECT>& rects = ClipRects();
        if (rects.size() == 1 && rects.front() == Device()) {
            painter.setClipping(false);
        } else if (rects.size() == 1) {
            painter.setClipRect(ToQRect(rects.front()));
        } else {
            QRegion region;
            for (const RECT& r : rects) region += ToQRect(r);
            painter.setClipRegion(region);
        }
        m_clipApplied = &painter;
    }
    painter.setCompositionMode(mode);
}

// The checks run in a fixed order. A mix that TranslateMix refuses answers false; an empty clip or
// mix 11, tested after translation, answers true with nothing drawn; a mix without a composition
// mode, a missing painter or an engine that cannot do the mode answers false. A mix with no
// composition mode therefore still succeeds under an empty clip.
QPainter* QtPainterDC::ShapePainter(COLORREF* colour, int mix, QPainter::CompositionMode* mode, bool* done) {
    *done = false;
    if (!TranslateMix(colour, &mix)) return nullptr;
    *done = true;
    if (ClipIsEmpty() || mix == 11) return nullptr;  // 11 leaves the destination as it is
    *done = false;
    const auto mapped = MixMode(mix);
    QPainter* painter = Painter();
    if (!mapped || !painter || !EngineCanMix(*painter, *mapped)) return nullptr;
    *mode = *mapped;
    *done = true;
    return painter;
}

void QtPainterDC::ClipChanged() {
    // What was gathered is painted inside the clip it was drawn in.
    PaintGathered();
    m_clipApplied = nullptr;
}

QtPainterDC::Gathered& QtPainterDC::GatherAs(Gathered::Kind kind, QPainter::CompositionMode mode,
                                             const QColor& colour, const QPen& pen, const QRawFont& font) {
    // The pen counts only for lines and the font only for glyphs; the other kinds pass default
    // ones. When something differs, the old batch is painted and the new description stored.
    // Callers must call Prepare after this, not before, because the old batch is painted in the
    // mode the painter still has.
    Gathered& g = m_gathered;
    if (g.kind != kind || g.mode != mode || g.colour != colour || (kind == Gathered::Lines && g.pen != pen) ||
        (kind == Gathered::Glyphs && g.font != font)) {
        PaintGathered();
        g.kind = kind;
        g.mode = mode;
        g.colour = colour;
        g.pen = pen;
        g.font = font;
    }
    return g;
}

void QtPainterDC::PaintGathered() {
    if (m_gathered.kind == Gathered::None) return;
    // The batch is moved out first, which leaves m_gathered empty and of kind None for the next
    // shapes. Without a painter the batch is dropped.
    Gathered g = std::exchange(m_gathered, Gathered{});
    QPainter* painter = Painter();
    // The clip and mode were set when the shapes were gathered.
    if (!painter) return;
    switch (g.kind) {
        case Gathered::Lines:
            painter->setPen(g.pen);
            painter->drawLines(g.lines);
            break;
        case Gathered::Rects:
            painter->setPen(Qt::NoPen);
            painter->setBrush(g.colour);
            painter->drawRects(g.rects);
            break;
        case Gathered::Glyphs: {
            QGlyphRun run;
            run.setRawFont(g.font);
            run.setGlyphIndexes(g.glyphs);
            run.setPositions(g.positions);
            painter->setPen(g.colour);
            painter->drawGlyphRun(QPointF(), run);
            break;
        }
        case Gathered::None: break;
    }
}

bool QtPainterDC::PaintLine(COLORREF colour, int mix, const QPointF& from, const QPointF& to) {
    if (!GathersShapes()) {
        return PaintShape(colour, mix, [&](QPainter& p, const QColor& c) {
            p.setPen(LinePen(p, c));
            p.drawLine(from + PixelCentre(p), to + PixelCentre(p));
        });
    }
    bool done = false;
    QPainter::CompositionMode mode{};
    QPainter* painter = ShapePainter(&colour, mix, &mode, &done);
    if (!painter) return done;
    const QColor c = ToQColor(colour);
    Gathered& g = GatherAs(Gathered::Lines, mode, c, LinePen(*painter, c), QRawFont());
    Prepare(*painter, mode);
    g.lines.push_back(QLineF(from + PixelCentre(*painter), to + PixelCentre(*painter)));
    return true;
}

bool QtPainterDC::PaintRects(COLORREF colour, int mix, const std::vector<QRect>& rects) {
    if (!GathersShapes()) {
        return PaintShape(colour, mix, [&rects](QPainter& p, const QColor& c) {
            for (const QRect& rect : rects) FillSolid(p, rect, c);
        });
    }
    bool done = false;
    QPainter::CompositionMode mode{};
    QPainter* painter = ShapePainter(&colour, mix, &mode, &done);
    if (!painter) return done;
    Gathered& g = GatherAs(Gathered::Rects, mode, ToQColor(colour), QPen(), QRawFont());
    Prepare(*painter, mode);
    for (const QRect& rect : rects) g.rects.push_back(rect);
    return true;
}

bool QtPainterDC::PaintGlyphs(COLORREF colour, const QPointF& baseline, const QtGlyphString& laidOut,
                              const QRect* limit) {
    // A limit is a clip for this text alone, which a gathered batch has no place for, so limited
    // text is painted at once.
    if (!GathersShapes() || limit) {
        QGlyphRun run;
        run.setRawFont(RawFont());
        run.setGlyphIndexes(laidOut.glyphs);
        run.setPositions(laidOut.positions);
        return PaintShape(
            colour, gdi::R2_COPYPEN,
            [&](QPainter& p, const QColor& c) {
                p.setPen(c);
                p.drawGlyphRun(baseline, run);
            },
            limit);
    }
    bool done = false;
    QPainter::CompositionMode mode{};
    QPainter* painter = ShapePainter(&colour, gdi::R2_COPYPEN, &mode, &done);
    if (!painter) return done;
    Gathered& g = GatherAs(Gathered::Glyphs, mode, ToQColor(colour), QPen(), RawFont());
    Prepare(*painter, mode);
    g.glyphs += laidOut.glyphs;
    // Texts with different baselines share one run, so glyphs are stored at absolute positions:
    // baseline (100, 50) and a glyph at (8, 0) give (108, 50).
    for (const QPointF& at : laidOut.positions) g.positions.push_back(baseline + at);
    return true;
}

bool QtPainterDC::PaintShape(COLORREF colour, int mix, const Shape& shape, const QRect* limit) {
    bool done = false;
    QPainter::CompositionMode mode{};
    QPainter* painter = ShapePainter(&colour, mix, &mode, &done);
    if (!painter) return done;
    // Gathered shapes came earlier and lie beneath this one. They also need the mode they were
    // gathered in, so they are painted before Prepare changes it.
    PaintGathered();
    Prepare(*painter, mode);
    // Saving and restoring around the extra clip gives the painter back the clip that
    // m_clipApplied says it has. With clipping off there is nothing to intersect, so the limit
    // replaces it.
    if (limit) {
        painter->save();
        painter->setClipRect(*limit, painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    shape(*painter, ToQColor(colour));
    if (limit) painter->restore();
    return true;
}

bool QtPainterDC::FillDeviceRect(const QRect& rect, COLORREF colour, int mix) {
    if (rect.isEmpty()) return true;
    return PaintRects(colour, mix, {rect});
}

// Pens wider than 1 are solid whatever their style; dashes are for thin pens only. Width 0 is Qt's
// one-pixel cosmetic pen. At a pixel ratio of 2 the cosmetic width is 2, and dashes grow with it
// because they are measured in pen widths.
QPen QtPainterDC::LinePen(QPainter& painter, const QColor& colour) const {
    const PenDesc& desc = State().pen;
    const int width = PenPixels(desc);
    if (width > 1) return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // One logical unit wide whatever the pixel ratio, like every other shape.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    QPen pen(colour, ratio > 1 ? ratio : 0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    pen.setCosmetic(true);
    if (const QVector<qreal> dashes = DashesOf(desc.style); !dashes.isEmpty()) pen.setDashPattern(dashes);
    return pen;
}

bool QtPainterDC::LineTo(int x, int y) {
    const POINT from = ToDevice(State().position);
    const POINT to = ToDevice(POINT{x, y});
    // The position moves even when nothing is drawn, so it is set before the early return, and
    // after `from` has been read from it.
    SetPosition(POINT{x, y});
    if (State().pen.style == gdi::PS_NULL || from == to) return true;
    const bool thin = PenPixels(State().pen) == 1;
    // Thin lines end on the pixel before the end point; wide ones have round
    // ends around both points.
    const POINT last = thin ? LastLinePixel(from.x, from.y, to.x, to.y) : to;
    // A thin line from x 0 to 10 covers 0 to 9 and leaves 10 to a line that continues there, so an
    // inverting mix does not hit the joint twice. From 0 to 1 both ends are pixel 0, and a point
    // is drawn instead.
    if (last != from) return PaintLine(State().pen.colour, State().rop, QPointF(from.x, from.y), QPointF(last.x, last.y));
    return PaintShape(State().pen.colour, State().rop, [&](QPainter& p, const QColor& c) {
        p.setPen(LinePen(p, c));
        p.drawPoint(QPointF(from.x, from.y) + PixelCentre(p));
    });
}

bool QtPainterDC::Rectangle(int left, int top, int right, int bottom) {
    const POINT origin = State().origin;
    const RectangleParts parts =
        SplitRectangle(left + origin.x, top + origin.y, right + origin.x, bottom + origin.y, State().pen);
    bool done = true;
    if (State().brush.style != gdi::BS_NULL && !IsEmptyRect(parts.inside)) {
        done = FillDeviceRect(ToQRect(parts.inside), State().brush.colour, State().rop);
    }
    if (State().pen.style != gdi::PS_NULL && !IsEmptyRect(parts.bounds)) {
        std::vector<QRect> bands;
        for (const RECT& band : parts.bands) {
            if (!IsEmptyRect(band)) bands.push_back(ToQRect(band));
        }
        // The frame is painted as filled bands in a single call. `done` stands last so that a
        // failed fill does not keep the frame from being drawn.
        done = PaintRects(State().pen.colour, State().rop, bands) && done;
    }
    return done;
}

bool QtPainterDC::FillRect(const RECT& rect, const BrushDesc& brush) {
    if (brush.style == gdi::BS_NULL) return true;
    return FillDeviceRect(ToQRect(ToDevice(rect)), brush.colour, gdi::R2_COPYPEN);
}

bool QtPainterDC::Arc(const RECT& box, int xStart, int yStart, int xEnd, int yEnd) {
    if (State().pen.style == gdi::PS_NULL) return true;
    const RECT r = NormalizedRect(box);
    if (IsEmptyRect(r)) return true;
    const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    const double start = AngleOf(cx, cy, xStart, yStart);
    double span = AngleOf(cx, cy, xEnd, yEnd) - start;
    // The arc runs counter-clockwise, so a span that is not positive goes the long way round:
    // start 90 and end 0 give -90, which becomes 270. Equal angles give 360, the whole ellipse.
    if (span <= 0) span += 360.0;
    const POINT origin = State().origin;
    // Through the centres of the box's outer pixels.
    const QRectF ellipse(r.left + origin.x, r.top + origin.y, r.right - r.left - 1.0, r.bottom - r.top - 1.0);
    return PaintShape(State().pen.colour, State().rop, [&](QPainter& p, const QColor& c) {
        p.setPen(LinePen(p, c));
        // Angles are passed in sixteenths of a degree, so 90 becomes 1440. A box from 0 to 10
        // gives an ellipse 9 wide, which on pixels runs from 0.5 to 9.5.
        p.drawArc(ellipse.translated(PixelCentre(p)), static_cast<int>(std::lround(start * 16)), static_cast<int>(std::lround(span * 16)));
    });
}

bool QtPainterDC::Polygon(const POINT* points, int count) {
    if (!points || count < 2) return false;
    QPolygonF area;
    for (int i = 0; i < count; ++i) {
        const POINT p = ToDevice(points[i]);
        area << QPointF(p.x, p.y);
    }
    bool done = true;
    if (State().brush.style != gdi::BS_NULL) {
        done = PaintShape(State().brush.colour, State().rop, [&](QPainter& p, const QColor& c) {
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawPolygon(area, Qt::OddEvenFill);
            // Left in place, this brush would fill the area again in the outline pass, since
            // drawPolygon fills as well as strokes; with an XOR mix the second fill would undo the
            // first.
            p.setBrush(Qt::NoBrush);
        });
    }
    if (State().pen.style != gdi::PS_NULL) {
        done = PaintShape(State().pen.colour, State().rop, [&](QPainter& p, const QColor& c) {
            p.setPen(LinePen(p, c));
            p.drawPolygon(area.translated(PixelCentre(p)));
        }) && done;
    }
    return done;
}

bool QtPainterDC::PolyBezier(const POINT* points, int count) {
    // One start point and three more for each curve: 4, 7 or 10 points are accepted, 5 are
    // refused. With 7, the loop takes points 1 to 3 and then 4 to 6, each curve starting where the
    // last one ended.
    if (!points || count < 4 || (count - 1) % 3 != 0) return false;
    if (State().pen.style == gdi::PS_NULL) return true;
    QPainterPath path;
    const auto at = [&](int i) {
        const POINT p = ToDevice(points[i]);
        return QPointF(p.x, p.y);
    };
    path.moveTo(at(0));
    for (int i = 1; i + 2 < count; i += 3) path.cubicTo(at(i), at(i + 1), at(i + 2));
    return PaintShape(State().pen.colour, State().rop, [&](QPainter& p, const QColor& c) {
        p.strokePath(path.translated(PixelCentre(p)), LinePen(p, c));
    });
}

bool QtPainterDC::PatBlt(int x, int y, int width, int height, std::uint32_t rop) {
    const QRect rect = ToQRect(ToDevice(RECT{x, y, x + width, y + height}));
    const BrushDesc& brush = State().brush;
    // These operations need no source and become fills with a matching mix; other codes are
    // refused. With a null brush the two pattern operations succeed without drawing.
    switch (rop) {
        case gdi::PATCOPY:
            return brush.style == gdi::BS_NULL || FillDeviceRect(rect, brush.colour, gdi::R2_COPYPEN);
        case gdi::PATINVERT:
            return brush.style == gdi::BS_NULL || FillDeviceRect(rect, brush.colour, gdi::R2_XORPEN);
        case gdi::DSTINVERT: return FillDeviceRect(rect, 0, gdi::R2_NOT);
        case gdi::BLACKNESS: return FillDeviceRect(rect, 0x000000, gdi::R2_COPYPEN);
        case gdi::WHITENESS: return FillDeviceRect(rect, 0xFFFFFF, gdi::R2_COPYPEN);
        default: return false;
    }
}

// ---- Text ----

bool QtPainterDC::TextOut(int x, int y, std::string_view text) { return DrawText(x, y, 0, nullptr, text); }

bool QtPainterDC::ExtTextOut(int x, int y, unsigned options, const RECT* rect, std::string_view text) {
    return DrawText(x, y, options, rect, text);
}

// Paints from back to front: the ETO_OPAQUE rectangle, the text cell if the background mode is
// OPAQUE, then the glyphs. Both options are ignored without a rectangle, and empty text stops
// after the first step. The backgrounds are cut to `limit` by arithmetic; the glyphs get it as a
// clip only for ETO_CLIPPED, so that other text can still be gathered.
bool QtPainterDC::DrawText(int x, int y, unsigned options, const RECT* rect, std::string_view text) {
    const bool clipped = (options & gdi::ETO_CLIPPED) && rect;
    const QRect limit = clipped ? ToQRect(ToDevice(*rect)) : DeviceArea();
    bool done = true;
    if ((options & gdi::ETO_OPAQUE) && rect) {
        done = FillDeviceRect(ToQRect(ToDevice(*rect)).intersected(limit), State().bkColour, gdi::R2_COPYPEN);
    }
    if (text.empty()) return done;
    const TextMetrics tm = QtTextMetrics(m_qfont);
    const QtGlyphString laidOut = LayOutAnsi(RawFont(), text);
    const SIZE extent{laidOut.advance, tm.height};
    const RECT cell = ToDevice(TextCellRect(x, y, State().align, extent, tm.ascent));
    if (State().bkMode == gdi::OPAQUE) {
        done = FillDeviceRect(ToQRect(cell).intersected(limit), State().bkColour, gdi::R2_COPYPEN) && done;
    }
    // The alignment has already placed the cell, so the baseline is taken from it and not from x
    // and y: a cell top of 20 and an ascent of 12 put it at 32.
    const QPointF baseline(cell.left, cell.top + tm.ascent);
    return PaintGlyphs(State().textColour, baseline, laidOut, clipped ? &limit : nullptr) && done;
}

bool QtPainterDC::GetTextExtent(std::string_view text, SIZE* out) {
    if (out) *out = QtTextExtent(m_qfont, RawFont(), text);
    return true;
}

bool QtPainterDC::GetTextMetrics(TextMetrics* out) {
    if (out) *out = QtTextMetrics(m_qfont);
    return true;
}

// Built on first use and kept until FontChanged() drops it, so the reference must not be held
// across a font change.
const QRawFont& QtPainterDC::RawFont() {
    if (!m_rawFont) m_rawFont = std::make_unique<QRawFont>(QRawFont::fromFont(m_qfont));
    return *m_rawFont;
}

bool QtPainterDC::GetGlyphMetrics(unsigned char ch, GlyphMetrics* out) {
    // With the face the font resolves to: a face that is not (or not yet)
    // installed resolves to a stand-in, whose boxes must not be answered for
    // the face once it is.
    if (m_qfontKey.isEmpty()) m_qfontKey = m_qfont.key() + QLatin1Char('|') + QFontInfo(m_qfont).family();
    return QtGlyphMetrics(m_qfontKey, RawFont(), ch, out);
}

// ---- Memory DCs and block transfers ----

std::unique_ptr<DeviceContext> QtPainterDC::CreateCompatibleDC() { return std::make_unique<QtImageDC>(m_dpi); }

Bitmap* QtPainterDC::SelectBitmap(Bitmap*) { return nullptr; }

// A device context that does not override this cannot be the source of a transfer that reads one:
// StretchBlt then answers false.
bool QtPainterDC::SourceImage(QImage*) const { return false; }

bool QtPainterDC::BitBlt(int x, int y, int width, int height, DeviceContext* source, int sourceX, int sourceY,
                         std::uint32_t rop) {
    return StretchBlt(x, y, width, height, source, sourceX, sourceY, width, height, rop);
}

bool QtPainterDC::StretchBlt(int x, int y, int width, int height, DeviceContext* source, int sourceX, int sourceY,
                             int sourceWidth, int sourceHeight, std::uint32_t rop) {
    if (width <= 0 || height <= 0) return false;
    const QRect target = ToQRect(ToDevice(RECT{x, y, x + width, y + height}));
    // Settled before `source` is looked at, so operations that read no source accept a null one.
    if (!BlitReadsSource(rop)) return PutImage(target, QImage(), QRect(), rop);
    const auto* from = dynamic_cast<const QtPainterDC*>(source);
    QImage pixels;
    if (!from || sourceWidth <= 0 || sourceHeight <= 0 || !from->SourceImage(&pixels)) return false;
    const POINT origin = from->GetViewportOrg();
    const qreal ratio = pixels.devicePixelRatio();
    // Source coordinates are logical and the image's are physical pixels: sourceX 10 with origin 5
    // at a ratio of 2 starts at pixel 30, and a width of 20 becomes 40.
    const QRect sourceRect(QPointF((sourceX + origin.x) * ratio, (sourceY + origin.y) * ratio).toPoint(),
                           QSizeF(sourceWidth * ratio, sourceHeight * ratio).toSize());
    // Pixels outside the source's device read as black.
    if (from == this) {
        // A copy within the device: read before writing, and no second
        // reference to the pixels while they are painted.
        QImage part = pixels.copy(sourceRect);
        pixels = QImage();
        return PutImage(target, part, part.rect(), rop);
    }
    if (!pixels.rect().contains(sourceRect)) {
        QImage padded(sourceRect.size(), pixels.format() == QImage::Format_Mono ? QImage::Format_Mono
                                                                                  : QImage::Format_RGB32);
        if (padded.format() == QImage::Format_Mono) padded.setColorTable(pixels.colorTable());
        padded.fill(0);
        {
            QPainter painter(&padded);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(-sourceRect.topLeft(), pixels);
        }
        return PutImage(target, padded, padded.rect(), rop);
    }
    return PutImage(target, pixels, sourceRect, rop);
}

bool QtPainterDC::SetDIBitsToDevice(int x, int y, int width, int height, int sourceX, int sourceY, int startScan,
                                    int scanLines, const DibView& dib) {
    if (width <= 0 || height <= 0 || !dib.IsValid(scanLines)) return false;
    QImage image;
    QRect part;
    const QRect source(sourceX, sourceY, width, height);
    if (!DibPart(dib, startScan, scanLines, source, &image, &part)) return true;
    // Only the rows and columns the bits hold are drawn, where they belong.
    const QRect held = QRect(source.left(), source.top() - startScan, width, height).intersected(
        QRect(0, 0, dib.width, scanLines));
    QRect target = ToQRect(ToDevice(RECT{x, y, x + width, y + height}));
    const int dx = held.left() - source.left();
    // Bottom-up rows are counted from below, so the gap above the held rows is measured from the
    // far end. Height 50, source top 0, startScan 10 and 20 rows give source rows -10 to 39, held
    // rows 0 to 19 and dy = (-10 + 50) - (0 + 20) = 20. Top-down, the same numbers give 0 - (-10)
    // = 10.
    const int dy = dib.BottomUp() ? (source.top() - startScan + height) - (held.top() + held.height())
                                  : held.top() - (source.top() - startScan);
    target = QRect(target.left() + dx, target.top() + dy, held.width(), held.height());
    return PutImage(target, image, part, gdi::SRCCOPY);
}

bool QtPainterDC::StretchDIBits(int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                                int sourceHeight, const DibView& dib, std::uint32_t rop) {
    if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0 || !dib.IsValid(dib.Rows())) return false;
    const QRect target = ToQRect(ToDevice(RECT{x, y, x + width, y + height}));
    if (!BlitReadsSource(rop)) return PutImage(target, QImage(), QRect(), rop);
    const QRect source(sourceX, sourceY, sourceWidth, sourceHeight);
    // Unlike in SetDIBitsToDevice, a source reaching outside the bitmap is refused: cutting it off
    // while keeping the target would change the scale.
    if (!QRect(0, 0, dib.width, dib.Rows()).contains(source)) return false;
    QImage image;
    QRect part;
    if (!DibPart(dib, 0, dib.Rows(), source, &image, &part)) return false;
    return PutImage(target, image, part, rop);
}

// An operation without a composition mode fails even under an empty clip; only after that check
// does an empty clip or target count as success. Gathered shapes are painted before Prepare, as in
// PaintShape, to keep their order and mode.
bool QtPainterDC::PutImage(const QRect& target, const QImage& image, const QRect& sourceRect, std::uint32_t rop) {
    const auto mode = BlitMode(rop);
    if (!mode) return false;
    if (ClipIsEmpty() || target.isEmpty()) return true;
    QPainter* painter = Painter();
    if (!painter || !EngineCanMix(*painter, *mode)) return false;
    PaintGathered();
    Prepare(*painter, *mode);
    if (!BlitReadsSource(rop)) {
        painter->fillRect(target, Qt::black);  // the mode ignores the source
    } else {
        painter->drawImage(target, image, sourceRect);
    }
    return true;
}

}  // namespace lyr
