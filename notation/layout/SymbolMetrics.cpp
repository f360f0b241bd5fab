/*
 * Sizes music symbols for a staff in two ways, from percentage tables scaled to the staff height
 * and by measuring with the font selected in a device context, and draws them at points relative
 * to the staff. The measured sizes and origins go through GetSymbolExtent, which fills the shared
 * one-entry cache, and are then read from there. Callers therefore select the music font for the
 * staff's zoomed height first.
 */
#include "notation/layout/SymbolMetrics.h"

#include <cstdint>
#include <string>

#include "notation/layout/GlyphTables.h"

namespace lyr {

namespace {

// The product is formed in 64 bits so that it cannot overflow. Adding 50 rounds a positive value
// to the nearest unit: 33 percent of 40 is (1320 + 50) / 100 = 13.
int Percent(int v, int height) { return static_cast<int>((static_cast<std::int64_t>(v) * height + 50) / 100); }

}  // namespace

SymbolExtentCache& TheSymbolExtentCache() {
    static SymbolExtentCache cache;
    return cache;
}

// The cache key holds code and height but not the font, so a font change at the same height needs
// this call before the next measurement.
void ClearSymbolExtentCache() { TheSymbolExtentCache() = SymbolExtentCache{}; }

int SymbolMetrics::Height(int which) const {
    if (!m_pGeometry) return 0;
    return which == 1 ? m_pGeometry->m_nZoomHeight : m_pGeometry->m_nHeight;
}

int SymbolMetrics::GlyphMetricX(int code, int which) const { return Percent(SymbolWidthPercent(code), Height(which)); }

int SymbolMetrics::GlyphMetricY(int code, int which) const { return Percent(SymbolHeightPercent(code), Height(which)); }

SIZE SymbolMetrics::GlyphSize(int code) const { return SIZE{GlyphMetricX(code, 0), GlyphMetricY(code, 0)}; }

bool SymbolMetrics::GetSymbolExtent(DeviceContext* dc, int code) const {
    if (!IsSymbolCode(code)) return false;
    SymbolExtentCache& cache = TheSymbolExtentCache();
    const int height = Height(1);
    // Code 0 is a real symbol and a missing geometry gives height 0, so without the test for a
    // nonzero height an emptied cache would pass as a hit.
    if (cache.height != 0 && cache.code == code && cache.height == height) return true;
    if (IsGlyphCode(code)) {
        GlyphMetrics metrics;
        DeviceContext* output = dc ? dc->OutputDC() : nullptr;
        if (!output || !output->GetGlyphMetrics(GlyphChar(code), &metrics)) {
            cache = SymbolExtentCache{};
            return false;
        }
        cache = SymbolExtentCache{code, height, metrics};
        return true;
    }
    SIZE extent;
    if (!dc || !dc->AttributeDC()->GetTextExtent(TextSymbolOf(code)->text, &extent)) {
        cache = SymbolExtentCache{};
        return false;
    }
    GlyphMetrics metrics;
    metrics.blackBoxX = static_cast<std::uint32_t>(extent.cx);
    metrics.blackBoxY = static_cast<std::uint32_t>(extent.cy);
    cache = SymbolExtentCache{code, height, metrics};
    return true;
}

POINT SymbolMetrics::GetSymbolOrigin(DeviceContext* dc, int code) const {
    return GetSymbolExtent(dc, code) ? TheSymbolExtentCache().metrics.glyphOrigin : POINT{};
}

SIZE SymbolMetrics::GetSymbolSize(DeviceContext* dc, int code) const {
    if (!GetSymbolExtent(dc, code)) return SIZE{};
    const GlyphMetrics& m = TheSymbolExtentCache().metrics;
    return SIZE{static_cast<std::int32_t>(m.blackBoxX), static_cast<std::int32_t>(m.blackBoxY)};
}

int SymbolMetrics::GetSymbolWidth(DeviceContext* dc, int code) const { return GetSymbolSize(dc, code).cx; }

int SymbolMetrics::GetSymbolHeight(DeviceContext* dc, int code) const { return GetSymbolSize(dc, code).cy; }

void SymbolMetrics::DrawSymbol(DeviceContext* dc, int x, int y, int code, const RECT* clip) const {
    if (!dc || !m_pGeometry || !IsSymbolCode(code)) return;
    const int x0 = m_pGeometry->m_nZoomLeft;
    const int y0 = m_pGeometry->m_nZoomTop;
    if (const TextSymbol* text = TextSymbolOf(code)) {
        const int hz = m_pGeometry->m_nZoomHeight;
        dc->TextOut(x + x0 - Percent(text->dx, hz), y + y0 - Percent(text->dy, hz), text->text);
        return;
    }
    const POINT origin = GetSymbolOrigin(dc, code);
    const std::string character(1, static_cast<char>(GlyphChar(code)));
    // The glyph origin is the box corner seen from the pen point on the baseline, with y counted
    // upwards; subtracting x and adding y therefore brings the corner to the wanted point.
    const int tx = x + x0 - origin.x;
    const int ty = y + y0 + origin.y;
    if (!clip) {
        dc->TextOut(tx, ty, character);
        return;
    }
    const RECT limit{clip->left + x0, clip->top + y0, clip->right + x0, clip->bottom + y0};
    dc->ExtTextOut(tx, ty, gdi::ETO_CLIPPED, &limit, character);
}

void SymbolMetrics::DrawSymbolCentred(DeviceContext* dc, int x, int y, int code) const {
    int halfWidth = 0, halfHeight = 0;
    if (GetSymbolExtent(dc, code)) {
        const GlyphMetrics& m = TheSymbolExtentCache().metrics;
        // Halves round up: a box 7 wide moves left by 4.
        halfWidth = (static_cast<int>(m.blackBoxX) + 1) / 2;
        halfHeight = (static_cast<int>(m.blackBoxY) + 1) / 2;
    }
    DrawSymbol(dc, x - halfWidth, y - halfHeight, code, nullptr);
}

}  // namespace lyr
