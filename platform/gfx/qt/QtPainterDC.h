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
#include <QPainter>
#include <QRawFont>
#include <QRect>

#include <functional>
#include <memory>

#include "platform/gfx/StatefulDC.h"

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
    void ClipChanged() override { m_clipApplied = nullptr; }
    void FontChanged() override;

private:
    // Sets the clip and the composition mode for a drawing call.
    void Prepare(QPainter& painter, QPainter::CompositionMode mode);
    QPen LinePen(QPainter& painter, const QColor& colour) const;
    bool DrawText(int x, int y, unsigned options, const RECT* rect, std::string_view text);
    const QRawFont& RawFont();

    int m_dpi;
    bool m_aliasedText;
    QFont m_qfont;
    std::unique_ptr<QRawFont> m_rawFont;
    QPainter* m_clipApplied = nullptr;  // the painter that has the current clip
};

QColor ToQColor(COLORREF colour);
QRect ToQRect(const RECT& r);

}  // namespace lyr
