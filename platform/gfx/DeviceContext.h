#pragma once
// The device context every drawing goes through, with the semantics of the
// platform's graphics device interface that the drawing code relies on:
//
// - coordinates are logical units; device = logical + viewport origin (one
//   logical unit is one device pixel);
// - rectangles exclude their right and bottom edges; LineTo leaves out its
//   end pixel; a pen of width 0 draws one device pixel;
// - Rectangle outlines with the pen and fills the inside with the brush (a
//   null pen leaves the figure one pixel smaller);
// - text is 8-bit characters of Windows code page 1252, placed by the text
//   alignment (left, centre or right of x; top, baseline or bottom at y), on
//   the background colour in opaque background mode;
// - the raster mix of SetROP2 applies to pens and brush fills, PatBlt and the
//   block transfers have their own raster operations; a mix or raster
//   operation the device cannot do is refused (the call answers false and
//   draws nothing), never drawn as a plain copy;
// - a device context that cannot draw at the moment answers false;
// - measuring asks the attribute DC, drawing goes to the output DC (both are
//   the DC itself unless it stands in for another device).
//
// Setters answer the previous value, selections the object they replace.

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/gfx/DibView.h"
#include "platform/gfx/GdiTypes.h"

namespace lyr {

class Bitmap;

class DeviceContext {
public:
    virtual ~DeviceContext() = default;

    // ---- The device ----
    virtual DeviceContext* AttributeDC() { return this; }
    virtual DeviceContext* OutputDC() { return this; }
    virtual bool IsPrinting() const { return false; }
    // Pixels per inch vertically.
    virtual int LogPixelsY() const = 0;

    // ---- Drawing objects ----
    virtual PenDesc SelectPen(const PenDesc& pen) = 0;
    virtual BrushDesc SelectBrush(const BrushDesc& brush) = 0;
    // False, keeping the current font, when the device cannot use the font;
    // otherwise the font it replaces goes to *previous (when given).
    virtual bool SelectFont(const FontDesc& font, FontDesc* previous) = 0;
    virtual PenDesc GetPen() const = 0;
    virtual BrushDesc GetBrush() const = 0;
    virtual FontDesc GetFont() const = 0;

    // ---- Attributes ----
    virtual COLORREF SetTextColor(COLORREF colour) = 0;
    virtual COLORREF GetTextColor() const = 0;
    virtual COLORREF SetBkColor(COLORREF colour) = 0;
    virtual COLORREF GetBkColor() const = 0;
    virtual int SetBkMode(int mode) = 0;
    virtual int GetBkMode() const = 0;
    virtual unsigned SetTextAlign(unsigned align) = 0;
    virtual unsigned GetTextAlign() const = 0;
    virtual int SetROP2(int mix) = 0;
    virtual int GetROP2() const = 0;

    // ---- Mapping ----
    virtual POINT SetViewportOrg(int x, int y) = 0;
    virtual POINT GetViewportOrg() const = 0;
    void LPtoDP(POINT* points, int count) const;
    void DPtoLP(POINT* points, int count) const;

    // ---- Saved states ----
    // Saves objects, attributes, mapping, clipping and the current position;
    // answers the saved state's level (1 for the first), 0 on failure.
    virtual int SaveDC() = 0;
    // Returns to the state of level `saved`, or (negative) to the one saved
    // that many saves ago; the states saved after it are dropped.
    virtual bool RestoreDC(int saved) = 0;

    // ---- Clipping ----
    // The smallest rectangle around what can be drawn, logical units;
    // NULLREGION (with an empty rectangle) when nothing can, SIMPLEREGION
    // when the area is that rectangle, else COMPLEXREGION.
    virtual int GetClipBox(RECT* out) const = 0;
    // Narrows the clipping area to a logical rectangle; answers as GetClipBox.
    virtual int IntersectClipRect(const RECT& rect) = 0;
    // Takes a logical rectangle out of the clipping area; answers as GetClipBox.
    virtual int ExcludeClipRect(const RECT& rect) = 0;
    // Whether any part of the rectangle (in any corner order) can be drawn.
    bool RectVisible(const RECT& rect) const;

    // ---- Lines and shapes ----
    // Answers the previous current position.
    virtual POINT MoveTo(int x, int y) = 0;
    virtual bool LineTo(int x, int y) = 0;
    virtual bool Rectangle(int left, int top, int right, int bottom) = 0;
    // Fills with a brush; no outline.
    virtual bool FillRect(const RECT& rect, const BrushDesc& brush) = 0;
    // The counter-clockwise arc of the ellipse in `box` from the ray towards
    // (xStart, yStart) to the ray towards (xEnd, yEnd), with the pen.
    virtual bool Arc(const RECT& box, int xStart, int yStart, int xEnd, int yEnd) = 0;
    virtual bool PatBlt(int x, int y, int width, int height, std::uint32_t rop) = 0;
    // Outlines the closed figure with the pen and fills it with the brush
    // (alternate filling); at least two points.
    virtual bool Polygon(const POINT* points, int count) = 0;
    // Cubic Bezier curves with the pen: a start point, then three points
    // (two control points and an end point) for each curve.
    virtual bool PolyBezier(const POINT* points, int count) = 0;

    // ---- Text ----
    virtual bool TextOut(int x, int y, std::string_view text) = 0;
    // ETO_CLIPPED keeps the text inside `rect`, ETO_OPAQUE fills `rect` with
    // the background colour first; `rect` may be null without those options.
    virtual bool ExtTextOut(int x, int y, unsigned options, const RECT* rect, std::string_view text) = 0;
    virtual bool GetTextExtent(std::string_view text, SIZE* out) = 0;
    virtual bool GetTextMetrics(TextMetrics* out) = 0;
    // The outline measures of one character of the selected font; false when
    // the font has no such character or the device cannot tell.
    virtual bool GetGlyphMetrics(unsigned char ch, GlyphMetrics* out) = 0;

    // ---- Memory DCs and block transfers ----
    // A memory DC for this device, with no bitmap selected.
    virtual std::unique_ptr<DeviceContext> CreateCompatibleDC() = 0;
    // Memory DCs draw into the selected bitmap (not owned; it must outlive the
    // selection) and answer the one selected before. Other DCs answer null and
    // select nothing.
    virtual Bitmap* SelectBitmap(Bitmap* bitmap) = 0;
    virtual bool BitBlt(int x, int y, int width, int height, DeviceContext* source, int sourceX,
                        int sourceY, std::uint32_t rop) = 0;
    virtual bool StretchBlt(int x, int y, int width, int height, DeviceContext* source, int sourceX,
                            int sourceY, int sourceWidth, int sourceHeight, std::uint32_t rop) = 0;

    // ---- Device-independent bitmaps ----
    // Copies a rectangle of `dib` unscaled to (x, y). The source origin is in
    // the bitmap's own coordinates (from its bottom-left corner for a bottom-up
    // bitmap); `dib.bits` holds `scanLines` rows starting at row `startScan`.
    virtual bool SetDIBitsToDevice(int x, int y, int width, int height, int sourceX, int sourceY, int startScan,
                                   int scanLines, const DibView& dib) = 0;
    // Stretches a rectangle of `dib` (coordinates as above; the whole bitmap
    // in `dib.bits`) to the target rectangle with a raster operation.
    virtual bool StretchDIBits(int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                               int sourceHeight, const DibView& dib, std::uint32_t rop) = 0;
};

}  // namespace lyr
