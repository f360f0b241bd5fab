#pragma once
// The drawing context of the MIDI views, the measure table and the MIDI
// objects: a device context with a mapping of its own. Logical x is a tick,
// logical y a pitch or lane value (growing upward); the view sets a window
// (logical) origin and extent and a viewport (device) origin and extent per
// axis, and every conversion to and from pixels is integer arithmetic with
// one rounding rule, so that a pixel drawn and a pixel hit-tested agree.
//
// The map borrows its device context (the view owns it), unless it was
// given one to keep (KeepDC).

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/gfx/DeviceContext.h"

namespace lyr {

// An empty logical rectangle: nothing lies inside it.
inline constexpr RECT kEmptyLogicalRect{2147483647, -32767, -2147483647, 32767};

// The mapping block: a window (logical) origin and extent and a viewport
// (device) origin and extent per axis, signed 32-bit. Views keep one and hand
// it to their coordinate maps.
struct MappingBlock {
    std::int32_t WindXOrg = 0;
    std::int32_t WindXExt = 0;
    std::int32_t WindYOrg = 0;
    std::int32_t WindYExt = 0;
    std::int32_t ViewXOrg = 0;
    std::int32_t ViewXExt = 0;
    std::int32_t ViewYOrg = 0;
    std::int32_t ViewYExt = 0;
};

class CCoordMap : public MappingBlock {
public:
    explicit CCoordMap(DeviceContext* dc = nullptr);
    CCoordMap(const CCoordMap&) = delete;
    CCoordMap& operator=(const CCoordMap&) = delete;

    // ---- The device context ----
    // Drawing goes to the output DC, measuring asks the attribute DC.
    void Attach(DeviceContext* dc) { m_dc = dc; }
    // Takes the device context and keeps it for the map's lifetime.
    void KeepDC(std::unique_ptr<DeviceContext> dc);
    DeviceContext* DC() const { return m_dc; }
    // The paint in progress: its device context and the area being painted
    // (device pixels).
    void AttachPaint(DeviceContext* dc, const RECT& updateRect);
    const RECT& PaintRect() const { return m_paintRect; }

    // ---- Setters (each answers the previous pair where it has one) ----
    POINT SetMapWindowOrg(std::int32_t x, std::int32_t y);
    // Also the half extents used for rounding.
    SIZE SetMapWindowExt(std::int32_t cx, std::int32_t cy);
    void SetMapViewportOrg(std::int32_t x, std::int32_t y);
    SIZE SetMapViewportExt(std::int32_t cx, std::int32_t cy);
    // Two factors the overview sets while it draws its bands; no conversion
    // reads them.
    POINT SetMapScale(std::int32_t x, std::int32_t y);
    // Minimum device size of rectangles drawn with RectangleLP (0: none).
    SIZE SetMinRectSize(std::int32_t width, std::int32_t height);

    // ---- Conversions (arrays may be the same array for input and output;
    // a count of 0 or less does nothing) ----
    void MapXArray(const std::int32_t* source, std::int32_t* dest, int count) const;
    void MapYArray(const std::int32_t* source, std::int32_t* dest, int count) const;
    void DPtoLPXArray(const std::int32_t* source, std::int32_t* dest, int count) const;
    void DPtoLPYArray(const std::int32_t* source, std::int32_t* dest, int count) const;
    std::int32_t MapX(std::int32_t x) const;
    std::int32_t MapY(std::int32_t y) const;
    std::int32_t DPtoLPX(std::int32_t x) const;
    std::int32_t DPtoLPY(std::int32_t y) const;
    void DPtoLPRect(const RECT& device, RECT* logical) const;
    void LPtoDPRect(const RECT& logical, RECT* device) const;
    void DPtoLPPoints(const POINT* device, POINT* logical, int count) const;
    void LPtoDPPoints(const POINT* logical, POINT* device, int count) const;
    // Lengths, without origins.
    std::int32_t LPtoDPWidth(std::int32_t width, std::int32_t* out = nullptr) const;
    std::int32_t LPtoDPHeight(std::int32_t height, std::int32_t* out = nullptr) const;
    std::int32_t DPtoLPWidth(std::int32_t width, std::int32_t* out = nullptr) const;
    std::int32_t DPtoLPHeight(std::int32_t height) const;
    SIZE DPtoLPSize(SIZE device) const;
    // Swaps left and right when right < left, top and bottom when top < bottom.
    static void NormalizeRect(RECT* logical);

    // ---- Drawing in logical units (on the output DC) ----
    // Answers the previous position, in logical units.
    POINT MoveToLP(std::int32_t x, std::int32_t y);
    bool LineToLP(std::int32_t x, std::int32_t y);
    // Widens a rectangle thinner than the minimum device size around its left
    // (or top) edge; stores the device rectangle drawn when asked.
    bool RectangleLP(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                     RECT* device = nullptr);
    bool RectangleLP(const RECT& logical, RECT* device = nullptr);
    // The device rectangle RectangleLP would draw.
    RECT RectangleDeviceRect(const RECT& logical) const;
    bool RectVisibleLP(const RECT& logical) const;
    int IntersectClipRectLP(const RECT& logical);
    int ExcludeClipRectLP(const RECT& logical);
    bool PolygonLP(const POINT* logical, int count, POINT* buffer = nullptr);
    bool TextOutLP(std::int32_t x, std::int32_t y, std::string_view text);
    // The text's extent measured on the attribute DC, in logical units.
    SIZE GetTextExtentLP(std::string_view text) const;
    // One line of text placed in a logical rectangle by its format
    // (kTextCenter or kTextRight across, kTextVCenter or kTextBottom down;
    // left and top otherwise), kept inside it unless kTextNoClip; answers the
    // text's height in device pixels, 0 when nothing was drawn.
    static constexpr unsigned kTextCenter = 0x1;
    static constexpr unsigned kTextRight = 0x2;
    static constexpr unsigned kTextVCenter = 0x4;
    static constexpr unsigned kTextBottom = 0x8;
    static constexpr unsigned kTextNoClip = 0x100;
    int DrawTextLP(std::string_view text, const RECT& logical, unsigned format);

    // The outline of a device rectangle in NOT XOR mode with a black pen and
    // no fill, the DC's mode, pen and brush restored: drawn twice it is gone.
    bool DrawXorFrame(const RECT& device);
    static bool DrawXorFrame(DeviceContext& dc, const RECT& device);

    // ---- Beyond the mapping block ----
    std::int32_t MinDevWidth = 1;
    std::int32_t MinDevHeight = 1;
    // |extent / 2|, kept with each extent (the views read them).
    std::int32_t HalfWindXExt = 0;
    std::int32_t HalfWindYExt = 0;
    std::int32_t HalfViewXExt = 0;
    std::int32_t HalfViewYExt = 0;
    std::int32_t ScaleX = 1;
    std::int32_t ScaleY = 1;
    // The logical rectangles of the view's regions (keyboard column, notes
    // area, ruler and corner), set by the view before drawing.
    RECT m_areas[4] = {kEmptyLogicalRect, kEmptyLogicalRect, kEmptyLogicalRect, kEmptyLogicalRect};

private:
    DeviceContext* m_dc = nullptr;
    std::unique_ptr<DeviceContext> m_kept;
    RECT m_paintRect{};
};

// The mapping's rounded division: product / extent to the nearest unit, a
// half rounding toward plus infinity (2.5 gives 3, -2.5 gives -2); 0 for a
// zero extent.
std::int32_t MapDivide(std::int64_t product, std::int32_t extent);

}  // namespace lyr
