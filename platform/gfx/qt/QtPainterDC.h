#pragma once
// The device contexts that draw with QPainter: the state is the shared one of
// platform/gfx/StatefulDC.h, and every call paints on the painter that the
// concrete device context provides (image, memory bitmap, widget, printer or
// PDF writer), with the pixel rules of platform/gfx/GdiGeometry.h:
//
// - pens of width 0 and 1 are cosmetic pens as wide as one logical unit at
//   the device's pixel ratio; a line stops before its end pixel because it
//   is drawn to the pixel before it, so printers and PDF files get real
//   lines, curves and text;
// - raster mixes and raster operations are composition modes (see
//   RasterModes.h); where the device has no such mode (paper) or there is
//   none, the call draws nothing and answers false;
// - block transfers draw the source's pixels with QPainter::drawImage in
//   their own format (one-bit pages stay one bit per pixel).
// Antialiasing is off for shapes.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QPainter>
#include <QRawFont>
#include <QRect>

#include <functional>
#include <memory>

#include "platform/gfx/StatefulDC.h"
#include "platform/gfx/qt/QtFonts.h"

namespace lyr {

class QtPainterDC : public StatefulDC {
public:
    ~QtPainterDC() override;

    int LogPixelsY() const override { return m_dpi; }

    bool LineTo(int x, int y) override;
    bool Rectangle(int left, int top, int right, int bottom) override;
    bool FillRect(const RECT& rect, const BrushDesc& brush) override;
    bool Arc(const RECT& box, int xStart, int yStart, int xEnd, int yEnd) override;
    bool PatBlt(int x, int y, int width, int height, std::uint32_t rop) override;
    bool Polygon(const POINT* points, int count) override;
    bool PolyBezier(const POINT* points, int count) override;

    bool TextOut(int x, int y, std::string_view text) override;
    bool ExtTextOut(int x, int y, unsigned options, const RECT* rect, std::string_view text) override;
    bool GetTextExtent(std::string_view text, SIZE* out) override;
    bool GetTextMetrics(TextMetrics* out) override;
    bool GetGlyphMetrics(unsigned char ch, GlyphMetrics* out) override;

    std::unique_ptr<DeviceContext> CreateCompatibleDC() override;
    Bitmap* SelectBitmap(Bitmap* bitmap) override;
    bool BitBlt(int x, int y, int width, int height, DeviceContext* source, int sourceX, int sourceY,
                std::uint32_t rop) override;
    bool StretchBlt(int x, int y, int width, int height, DeviceContext* source, int sourceX, int sourceY,
                    int sourceWidth, int sourceHeight, std::uint32_t rop) override;
    bool SetDIBitsToDevice(int x, int y, int width, int height, int sourceX, int sourceY, int startScan,
                           int scanLines, const DibView& dib) override;
    bool StretchDIBits(int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                       int sourceHeight, const DibView& dib, std::uint32_t rop) override;

    // The device's pixels as an image (shared, not copied) for block
    // transfers from this device context; false for devices that cannot be
    // read. Device pixel (x, y) is image pixel (x, y) times the image's
    // device pixel ratio.
    virtual bool SourceImage(QImage* out) const;
    // The QFont made for the selected font.
    const QFont& CurrentQFont() const { return m_qfont; }
    // Text from now on with or without antialiasing (memory DCs draw it
    // without): a window painted straight shows what a back buffer would.
    void SetAliasedText(bool aliased);

protected:
    // `device`: the drawable area in device pixels (logical units of Qt at
    // the device's pixel ratio). `aliasedText`: text without antialiasing.
    QtPainterDC(const QRect& device, int dpi, bool aliasedText);

    // The painter to draw with now (device coordinates), or null when the
    // device context cannot draw at the moment.
    virtual QPainter* Painter() = 0;

    using Shape = std::function<void(QPainter& painter, const QColor& colour)>;
    // Paints `shape` in `colour` mixed with the device by `mix` (an R2_
    // value), clipped (and, when given, inside `limit` too). False when the
    // device cannot draw or cannot mix that way.
    bool PaintShape(COLORREF colour, int mix, const Shape& shape, const QRect* limit = nullptr);
    // Lets a device context do a mix another way (the feedback overlay turns
    // the inverting mixes into XOR); false refuses the mix.
    virtual bool TranslateMix(COLORREF* /*colour*/, int* /*mix*/) const { return true; }
    // A solid rectangle of device pixels mixed by `mix` (inside the clip).
    virtual bool FillDeviceRect(const QRect& rect, COLORREF colour, int mix);
    // Draws the `sourceRect` pixels of `image` into the device rectangle
    // `target` (stretching them) with a block transfer raster operation.
    virtual bool PutImage(const QRect& target, const QImage& image, const QRect& sourceRect, std::uint32_t rop);

    QRect DeviceArea() const;
    // The clipping area as device rectangles.
    const std::vector<RECT>& ClipRects() const { return State().clip.Rects(); }
    bool ClipIsEmpty() const { return State().clip.IsEmpty(); }
    void ResetDevice(const QRect& device);
    // Makes the painter's clip the device context's again on the next call.
    void ClipChanged() override;
    void FontChanged() override;
    // True where consecutive lines, rectangles and texts of one colour are
    // gathered and painted in one call (paper: a PDF file then holds one
    // path or one text block for many of them instead of one each).
    virtual bool GathersShapes() const { return false; }
    // Paints what has been gathered; called before anything else is drawn,
    // before the clip changes and before a page ends.
    void PaintGathered();

private:
    // Consecutive shapes of one kind, colour (pen, font) and mix, in device
    // coordinates, painted in the order they came.
    struct Gathered {
        enum Kind { None, Lines, Rects, Glyphs } kind = None;
        QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
        QPen pen;
        QColor colour;
        QRawFont font;
        QList<QLineF> lines;
        QList<QRectF> rects;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    // The painter and `*mode` for a shape in `*colour` mixed by `mix`; null
    // when nothing is to be painted, with `*done` the call's answer.
    QPainter* ShapePainter(COLORREF* colour, int mix, QPainter::CompositionMode* mode, bool* done);
    // Starts gathering shapes of `kind` in `colour` (and `pen`, `font`) unless
    // the ones gathered are alike.
    Gathered& GatherAs(Gathered::Kind kind, QPainter::CompositionMode mode, const QColor& colour, const QPen& pen,
                       const QRawFont& font);
    bool PaintLine(COLORREF colour, int mix, const QPointF& from, const QPointF& to);
    bool PaintRects(COLORREF colour, int mix, const std::vector<QRect>& rects);
    bool PaintGlyphs(COLORREF colour, const QPointF& baseline, const QtGlyphString& laidOut, const QRect* limit);

    // Sets the clip and the composition mode for a drawing call.
    void Prepare(QPainter& painter, QPainter::CompositionMode mode);
    QPen LinePen(QPainter& painter, const QColor& colour) const;
    bool DrawText(int x, int y, unsigned options, const RECT* rect, std::string_view text);
    const QRawFont& RawFont();

    int m_dpi;
    bool m_aliasedText;
    QString m_qfontKey;  // m_qfont.key() and its resolved face, made when a glyph is first measured
    QFont m_qfont;
    std::unique_ptr<QRawFont> m_rawFont;
    QPainter* m_clipApplied = nullptr;  // the painter that has the current clip
    Gathered m_gathered;
};

QColor ToQColor(COLORREF colour);
QRect ToQRect(const RECT& r);

}  // namespace lyr
