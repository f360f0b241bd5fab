#pragma once
// A device context that draws nothing: it logs every call with its
// arguments, one line per call, so tests can assert exactly what drawing code
// did, and it keeps the device pixels each drawing call covers (the same
// pixel rules as the image device contexts; for text, its cell). Metrics come from a simple
// deterministic model of the selected font, or from an attribute DC when one
// is set:
//
//   em = -height for a negative height, height for a positive one, 16 for 0;
//   cell height = em, ascent = (em * 4 + 2) / 5, descent = em - ascent;
//   every character is (em + 1) / 2 wide (the font's width when it has one); its black box is that width less
//   one (at least 1) by the ascent, with its origin at (0, ascent).
//
// Log lines look like: SelectPen(solid,0,0x0000FF)  Rectangle(1,2,30,40)
// TextOut(10,20,"tr")  GetGlyphMetrics(0x4D)  SetTextAlign(24). Colours are
// COLORREF values; characters outside printable ASCII are written \xNN.
// Getters are not logged. Polygon and PolyBezier log their points as
// Polygon(3:1,2;5,6;7,8).

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/StatefulDC.h"

namespace lyr {

class RecordingDC : public StatefulDC {
public:
    // `device` is the device's drawable area in device pixels.
    explicit RecordingDC(RECT device = RECT{0, 0, 1000, 1000}, std::string name = "dc");

    // ---- The log ----
    struct Call {
        std::string text;
        RECT touched{};  // device pixels a drawing call touches (clipped); empty for the rest
    };
    const std::vector<Call>& Log() const { return m_log; }
    std::vector<std::string> Calls() const;
    // The calls whose text starts with `prefix`.
    std::vector<std::string> CallsStartingWith(std::string_view prefix) const;
    int CountCalls(std::string_view prefix) const;
    void ClearLog();
    // Union of the pixels touched since construction or the last ResetBounds.
    RECT Bounds() const { return m_bounds; }
    void ResetBounds() { m_bounds = RECT{}; }
    const std::string& Name() const { return m_name; }

    // ---- Shaping the model ----
    // Metrics are answered by `attribute` (fonts selected here are selected
    // there too); null returns to the model.
    void SetAttributeDC(DeviceContext* attribute) { m_attribute = attribute; }
    void SetPrinting(bool printing) { m_printing = printing; }
    void SetLogPixelsY(int dpi) { m_dpi = dpi; }
    // When false, SelectFont fails.
    void SetFontSelectable(bool selectable) { m_fontSelectable = selectable; }
    // Answers these metrics for the character in every font.
    void SetGlyphMetrics(unsigned char ch, const GlyphMetrics& metrics) { m_glyphs[ch] = metrics; }
    // When true, GetGlyphMetrics fails.
    void SetGlyphMetricsFail(bool fail) { m_glyphsFail = fail; }

    // ---- DeviceContext ----
    DeviceContext* AttributeDC() override { return m_attribute ? m_attribute : this; }
    bool IsPrinting() const override { return m_printing; }
    int LogPixelsY() const override { return m_dpi; }

    PenDesc SelectPen(const PenDesc& pen) override;
    BrushDesc SelectBrush(const BrushDesc& brush) override;
    bool SelectFont(const FontDesc& font, FontDesc* previous) override;
    COLORREF SetTextColor(COLORREF colour) override;
    COLORREF SetBkColor(COLORREF colour) override;
    int SetBkMode(int mode) override;
    unsigned SetTextAlign(unsigned align) override;
    int SetROP2(int mix) override;
    POINT SetViewportOrg(int x, int y) override;

    int SaveDC() override;
    bool RestoreDC(int saved) override;
    int IntersectClipRect(const RECT& rect) override;
    int ExcludeClipRect(const RECT& rect) override;

    POINT MoveTo(int x, int y) override;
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

private:
    void Record(std::string text, RECT touched = RECT{});
    // Metrics without logging.
    SIZE Extent(std::string_view text);
    TextMetrics Metrics();
    RECT TextTouched(int x, int y, std::string_view text, unsigned options, const RECT* rect);
    // The pixels the pen draws along a path through device points.
    RECT PenTouched(const std::vector<POINT>& devicePoints, bool closed) const;

    std::string m_name;
    int m_dpi = 96;
    bool m_printing = false;
    bool m_fontSelectable = true;
    bool m_glyphsFail = false;
    std::map<unsigned char, GlyphMetrics> m_glyphs;
    DeviceContext* m_attribute = nullptr;
    Bitmap* m_bitmap = nullptr;
    bool m_isMemory = false;
    std::vector<Call> m_log;
    RECT m_bounds{};
};

}  // namespace lyr
