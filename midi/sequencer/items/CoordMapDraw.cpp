// The drawing operations of the coordinate map: each maps its logical
// coordinates and draws on the output device context.

#include <vector>

#include "midi/sequencer/items/CoordMap.h"
#include "platform/gfx/GdiGeometry.h"

namespace lyr {

// The answer is the DC's device position mapped back, so it is only as fine as a pixel: when
// several ticks share one pixel, the tick returned may differ from the one last passed in. Without
// a DC the answer is (0, 0), which is also a valid position.
POINT CCoordMap::MoveToLP(std::int32_t x, std::int32_t y) {
    if (!m_dc) return POINT{};
    const POINT previous = m_dc->OutputDC()->MoveTo(MapX(x), MapY(y));
    return POINT{DPtoLPX(previous.x), DPtoLPY(previous.y)};
}

bool CCoordMap::LineToLP(std::int32_t x, std::int32_t y) {
    return m_dc && m_dc->OutputDC()->LineTo(MapX(x), MapY(y));
}

RECT CCoordMap::RectangleDeviceRect(const RECT& logical) const {
    RECT device{};
    LPtoDPRect(logical, &device);
    // The division truncates toward zero, so a minimum of 1 leaves the left edge alone (1 / -2 is
    // 0), while a minimum of 5 turns 100 to 102 into 98 to 103. A reversed rectangle has a
    // negative width, counts as too thin and is replaced as well.
    if (MinDevWidth != 0 && device.right - device.left < MinDevWidth) {
        device.left += MinDevWidth / -2;
        device.right = device.left + MinDevWidth;
    }
    if (MinDevHeight != 0 && device.bottom - device.top < MinDevHeight) {
        device.top += MinDevHeight / -2;
        device.bottom = device.top + MinDevHeight;
    }
    return device;
}

bool CCoordMap::RectangleLP(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                            RECT* device) {
    return RectangleLP(RECT{left, top, right, bottom}, device);
}

bool CCoordMap::RectangleLP(const RECT& logical, RECT* device) {
    RECT drawn = RectangleDeviceRect(logical);
    // Without an outline a rectangle fills one pixel less across and down: a
    // bar at the minimum size (a note of the overview's bands, squeezed into
    // a pixel) would fill nothing, so it gets that pixel back.
    if (m_dc && m_dc->OutputDC()->GetPen().style == gdi::PS_NULL) {
        // RectangleDeviceRect has already widened anything thinner, so what is met here is a width
        // of exactly the minimum: with 1, a bar from 100 to 101 becomes 100 to 102.
        if (MinDevWidth != 0 && drawn.right - drawn.left <= MinDevWidth) drawn.right = drawn.left + MinDevWidth + 1;
        if (MinDevHeight != 0 && drawn.bottom - drawn.top <= MinDevHeight)
            drawn.bottom = drawn.top + MinDevHeight + 1;
    }
    // Stored before the DC is checked, so the caller gets the rectangle even when the result is
    // false because there is no DC.
    if (device) *device = drawn;
    return m_dc && m_dc->OutputDC()->Rectangle(drawn.left, drawn.top, drawn.right, drawn.bottom);
}

bool CCoordMap::RectVisibleLP(const RECT& logical) const {
    if (!m_dc) return false;
    RECT device{};
    LPtoDPRect(logical, &device);
    return m_dc->OutputDC()->RectVisible(device);
}

int CCoordMap::IntersectClipRectLP(const RECT& logical) {
    if (!m_dc) return gdi::NULLREGION;
    RECT device{};
    LPtoDPRect(logical, &device);
    // Mapping keeps the corners in the order given, and either axis may flip them, so the edges
    // are sorted before they reach the clip call.
    return m_dc->OutputDC()->IntersectClipRect(NormalizedRect(device));
}

int CCoordMap::ExcludeClipRectLP(const RECT& logical) {
    if (!m_dc) return gdi::NULLREGION;
    RECT device{};
    LPtoDPRect(logical, &device);
    return m_dc->OutputDC()->ExcludeClipRect(NormalizedRect(device));
}

bool CCoordMap::PolygonLP(const POINT* logical, int count, POINT* buffer) {
    if (!m_dc || count <= 0) return false;
    std::vector<POINT> temporary;
    // The local vector lives until Polygon returns. A buffer passed by the caller must have room
    // for count points and holds the device points afterwards.
    if (!buffer) {
        temporary.resize(static_cast<std::size_t>(count));
        buffer = temporary.data();
    }
    LPtoDPPoints(logical, buffer, count);
    return m_dc->OutputDC()->Polygon(buffer, count);
}

bool CCoordMap::TextOutLP(std::int32_t x, std::int32_t y, std::string_view text) {
    return m_dc && m_dc->OutputDC()->TextOut(MapX(x), MapY(y), text);
}

SIZE CCoordMap::GetTextExtentLP(std::string_view text) const {
    SIZE device{};
    if (!m_dc || !m_dc->AttributeDC()->GetTextExtent(text, &device)) return SIZE{};
    return DPtoLPSize(device);
}

int CCoordMap::DrawTextLP(std::string_view text, const RECT& logical, unsigned format) {
    if (!m_dc) return 0;
    DeviceContext* out = m_dc->OutputDC();
    RECT device{};
    LPtoDPRect(logical, &device);
    device = NormalizedRect(device);
    SIZE extent{};
    TextMetrics metrics{};
    if (!m_dc->AttributeDC()->GetTextExtent(text, &extent) || !m_dc->AttributeDC()->GetTextMetrics(&metrics))
        return 0;
    // Across, the text's measured width counts; down, the font's full height, so the line does not
    // shift with its letters. In a box from 10 to 110, centred text 40 wide starts at 40; text 120
    // wide starts at 0 and overhangs both sides, which the clipped output cuts off.
    int x = device.left, y = device.top;
    if (format & kTextCenter)
        x = device.left + (device.right - device.left - extent.cx) / 2;
    else if (format & kTextRight)
        x = device.right - extent.cx;
    if (format & kTextVCenter)
        y = device.top + (device.bottom - device.top - metrics.height) / 2;
    else if (format & kTextBottom)
        y = device.bottom - metrics.height;
    // x and y are the text's top left corner, so the DC must use that alignment whatever the
    // caller had set; it is put back after the output.
    const unsigned align = out->SetTextAlign(gdi::TA_LEFT | gdi::TA_TOP);
    const bool drawn = (format & kTextNoClip) ? out->TextOut(x, y, text)
                                              : out->ExtTextOut(x, y, gdi::ETO_CLIPPED, &device, text);
    out->SetTextAlign(align);
    return drawn ? metrics.height : 0;
}

bool CCoordMap::DrawXorFrame(const RECT& device) { return m_dc && DrawXorFrame(*m_dc->OutputDC(), device); }

bool CCoordMap::DrawXorFrame(DeviceContext& dc, const RECT& device) {
    // With a black pen this mode inverts each pixel of the outline, and the null brush leaves the
    // inside alone. Erasing therefore needs the same rectangle again, with nothing drawn over the
    // frame in between.
    const int mix = dc.SetROP2(gdi::R2_NOTXORPEN);
    const PenDesc pen = dc.SelectPen(PenDesc{gdi::PS_SOLID, 0, 0});
    const BrushDesc brush = dc.SelectBrush(BrushDesc{gdi::BS_NULL, 0});
    const bool drawn = dc.Rectangle(device.left, device.top, device.right, device.bottom);
    dc.SelectBrush(brush);
    dc.SelectPen(pen);
    dc.SetROP2(mix);
    return drawn;
}

}  // namespace lyr
