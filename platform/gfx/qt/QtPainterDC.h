#pragma once
// The device contexts that draw with QPainter: the state (objects,
// attributes, viewport origin, clipping) is kept here and every call paints
// with the pixel rules of platform/gfx/GdiGeometry.h on a painter that the
// concrete device context provides (image, memory bitmap, widget, printer or
// PDF writer). Antialiasing is off for shapes; raster mixes use the painter's
// raster operations where its engine has them and are skipped where it has
// not (printers).

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRawFont>
#include <QRect>

#include <functional>
#include <memory>

#include "platform/gfx/DeviceContext.h"

class QPainter;

namespace lyr {

class QtPainterDC : public DeviceContext {
public:
    ~QtPainterDC() override;

    int LogPixelsY() const override { return m_dpi; }

    PenDesc SelectPen(const PenDesc& pen) override;
    BrushDesc SelectBrush(const BrushDesc& brush) override;
    bool SelectFont(const FontDesc& font, FontDesc* previous) override;
    PenDesc GetPen() const override { return m_pen; }
    BrushDesc GetBrush() const override { return m_brush; }
    FontDesc GetFont() const override { return m_font; }

    COLORREF SetTextColor(COLORREF colour) override;
    COLORREF GetTextColor() const override { return m_textColour; }
    COLORREF SetBkColor(COLORREF colour) override;
    COLORREF GetBkColor() const override { return m_bkColour; }
    int SetBkMode(int mode) override;
    int GetBkMode() const override { return m_bkMode; }
    unsigned SetTextAlign(unsigned align) override;
    unsigned GetTextAlign() const override { return m_align; }
    int SetROP2(int mix) override;
    int GetROP2() const override { return m_rop; }

    POINT SetViewportOrg(int x, int y) override;
    POINT GetViewportOrg() const override { return m_origin; }

    int GetClipBox(RECT* out) const override;
    int IntersectClipRect(const RECT& rect) override;

    POINT MoveTo(int x, int y) override;
    bool LineTo(int x, int y) override;
    bool Rectangle(int left, int top, int right, int bottom) override;
    bool FillRect(const RECT& rect, const BrushDesc& brush) override;
    bool Arc(const RECT& box, int xStart, int yStart, int xEnd, int yEnd) override;
    bool PatBlt(int x, int y, int width, int height, std::uint32_t rop) override;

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

    // The device pixels of a rectangle as an RGB32 image of its size (pixels
    // outside the device black); false for devices that cannot be read.
    virtual bool ReadPixels(const QRect& deviceRect, QImage* out) const;
    // The QFont made for the selected font.
    const QFont& CurrentQFont() const { return m_qfont; }

protected:
    // `device`: the drawable area in device pixels. `aliasedText`: text
    // without antialiasing (bitmaps).
    QtPainterDC(const QRect& device, int dpi, bool aliasedText);

    // A painter for one drawing call (device coordinates), or null when the
    // DC cannot draw now; handed back through EndPainting.
    virtual QPainter* BeginPainting() = 0;
    virtual void EndPainting(QPainter* painter) = 0;

    using Shape = std::function<void(QPainter& painter, const QColor& colour)>;
    // Paints `shape` (device coordinates, within `bounds`) in `colour`, mixed
    // with the device by `mix` (an R2_ value).
    virtual void PaintShape(const QRect& bounds, COLORREF colour, int mix, const Shape& shape);
    // Puts an image (the size of `target`) at a device rectangle with a block
    // transfer raster operation.
    virtual bool PutImage(const QRect& target, const QImage& image, std::uint32_t rop);

    // The drawable area and the clip inside it, device pixels.
    QRect DeviceArea() const { return m_device; }
    QRect DeviceClip() const { return m_clip; }
    // Memory DCs change their device with the bitmap; the clip starts over.
    void ResetDevice(const QRect& device);
    // A solid rectangle of device pixels mixed by `mix` (inside the clip).
    virtual void FillDeviceRect(const QRect& rect, COLORREF colour, int mix);

private:
    QRect ToDevice(const RECT& logical) const;
    bool DrawText(int x, int y, unsigned options, const RECT* rect, std::string_view text);
    const QRawFont& RawFont();

    QRect m_device;
    QRect m_clip;
    int m_dpi;
    bool m_aliasedText;
    POINT m_origin{};
    POINT m_position{};
    PenDesc m_pen{};
    BrushDesc m_brush{};
    FontDesc m_font{};
    QFont m_qfont;
    std::unique_ptr<QRawFont> m_rawFont;
    COLORREF m_textColour = 0x000000;
    COLORREF m_bkColour = 0xFFFFFF;
    int m_bkMode = gdi::OPAQUE;
    unsigned m_align = gdi::TA_LEFT | gdi::TA_TOP;
    int m_rop = gdi::R2_COPYPEN;
};

QColor ToQColor(COLORREF colour);

}  // namespace lyr
