#pragma once
// Symbol sizes for one staff and the drawing of one symbol at a point of it.
//
// A SymbolMetrics holds only a pointer to the staff geometry it scales for
// (not owned). Table percentages scale as (v x H + 50) / 100 with H the
// staff's page (which 0) or zoomed (which 1) height. Measured extents come
// from the music font selected into the device context, through a one-entry
// process-wide cache keyed by symbol code and zoomed staff height: the font
// in the context must be the music font sized for that height.
//
// Codes that are no symbol (outside 0..138 and 1000..1036) measure 0 and draw
// nothing.

#include "notation/layout/StaffGeometry.h"
#include "platform/gfx/DeviceContext.h"

namespace lyr {

// The last symbol measured: its code (0 when none), the zoomed staff height
// it was measured at (0 when none) and its metrics.
struct SymbolExtentCache {
    int code = 0;
    int height = 0;
    GlyphMetrics metrics{};
};
SymbolExtentCache& TheSymbolExtentCache();
void ClearSymbolExtentCache();

class SymbolMetrics {
public:
    explicit SymbolMetrics(const CStaffGeometry* geometry = nullptr) : m_pGeometry(geometry) {}
    SymbolMetrics& StorePointer(const CStaffGeometry* geometry) {
        m_pGeometry = geometry;
        return *this;
    }
    const CStaffGeometry* Geometry() const { return m_pGeometry; }

    // Table sizes scaled for the staff.
    int GlyphMetricX(int code, int which) const;
    int GlyphMetricY(int code, int which) const;
    // Width and height in page units.
    SIZE GlyphSize(int code) const;

    // Makes the cache describe the code at the staff's zoomed height: a glyph
    // is measured in the output DC's font, a text symbol's string in the
    // attribute DC's. False when it cannot be measured (a failed glyph empties
    // the cache).
    bool GetSymbolExtent(DeviceContext* dc, int code) const;
    // From the cache after GetSymbolExtent; zeros when that fails.
    POINT GetSymbolOrigin(DeviceContext* dc, int code) const;
    SIZE GetSymbolSize(DeviceContext* dc, int code) const;
    int GetSymbolWidth(DeviceContext* dc, int code) const;
    int GetSymbolHeight(DeviceContext* dc, int code) const;

    // Draws the code with its black box's top-left corner at (x, y) (zoomed,
    // relative to the staff's zoomed origin); a text symbol at the point less
    // its offsets. `clip`, in the same units, limits a glyph.
    void DrawSymbol(DeviceContext* dc, int x, int y, int code, const RECT* clip) const;
    void DrawSymbolPlain(DeviceContext* dc, int x, int y, int code) const { DrawSymbol(dc, x, y, code, nullptr); }
    // Draws the code with its black box centred on (x, y); at the point
    // itself when it cannot be measured.
    void DrawSymbolCentred(DeviceContext* dc, int x, int y, int code) const;

private:
    int Height(int which) const;

    const CStaffGeometry* m_pGeometry;
};

}  // namespace lyr
