#include "platform/gfx/RecordingDC.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GdiGeometry.h"

namespace lyr {

namespace {

std::string Hex(std::uint32_t value, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%0*X", digits, value);
    return buffer;
}

std::string Colour(COLORREF c) { return Hex(c, 6); }

std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7F || c == '"' || c == '\\') {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", u);
            out += buffer;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string PenStyle(int style) {
    switch (style) {
        case gdi::PS_SOLID: return "solid";
        case gdi::PS_DASH: return "dash";
        case gdi::PS_DOT: return "dot";
        case gdi::PS_NULL: return "null";
        default: return std::to_string(style);
    }
}

std::string Args(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) {
        if (!out.empty()) out += ',';
        out += std::to_string(v);
    }
    return out;
}

std::string BrushText(const BrushDesc& brush) {
    return brush.style == gdi::BS_NULL ? "null" : "solid," + Colour(brush.colour);
}

}  // namespace

RecordingDC::RecordingDC(RECT device, std::string name)
    : m_name(std::move(name)), m_device(NormalizedRect(device)), m_clip(m_device) {}

std::vector<std::string> RecordingDC::Calls() const {
    std::vector<std::string> out;
    out.reserve(m_log.size());
    for (const Call& call : m_log) out.push_back(call.text);
    return out;
}

std::vector<std::string> RecordingDC::CallsStartingWith(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const Call& call : m_log) {
        if (std::string_view(call.text).substr(0, prefix.size()) == prefix) out.push_back(call.text);
    }
    return out;
}

int RecordingDC::CountCalls(std::string_view prefix) const {
    return static_cast<int>(CallsStartingWith(prefix).size());
}

void RecordingDC::ClearLog() { m_log.clear(); }

void RecordingDC::Record(std::string text, RECT touched) {
    touched = IntersectRects(touched, m_clip);
    m_bounds = UnionRects(m_bounds, touched);
    m_log.push_back(Call{std::move(text), touched});
}

RECT RecordingDC::ToDevice(const RECT& r) const { return OffsetRectBy(r, m_origin.x, m_origin.y); }

PenDesc RecordingDC::SelectPen(const PenDesc& pen) {
    Record("SelectPen(" + PenStyle(pen.style) + "," + std::to_string(pen.width) + "," + Colour(pen.colour) + ")");
    return std::exchange(m_pen, pen);
}

BrushDesc RecordingDC::SelectBrush(const BrushDesc& brush) {
    Record("SelectBrush(" + BrushText(brush) + ")");
    return std::exchange(m_brush, brush);
}

bool RecordingDC::SelectFont(const FontDesc& font, FontDesc* previous) {
    Record("SelectFont(" + Quoted(font.face) + "," + Args({font.height, font.weight, font.italic ? 1 : 0}) + ")");
    if (!m_fontSelectable) return false;
    if (m_attribute && !m_attribute->SelectFont(font, nullptr)) return false;
    if (previous) *previous = m_font;
    m_font = font;
    return true;
}

COLORREF RecordingDC::SetTextColor(COLORREF colour) {
    Record("SetTextColor(" + Colour(colour) + ")");
    return std::exchange(m_textColour, colour);
}

COLORREF RecordingDC::SetBkColor(COLORREF colour) {
    Record("SetBkColor(" + Colour(colour) + ")");
    return std::exchange(m_bkColour, colour);
}

int RecordingDC::SetBkMode(int mode) {
    Record("SetBkMode(" + std::to_string(mode) + ")");
    return std::exchange(m_bkMode, mode);
}

unsigned RecordingDC::SetTextAlign(unsigned align) {
    Record("SetTextAlign(" + std::to_string(align) + ")");
    return std::exchange(m_align, align);
}

int RecordingDC::SetROP2(int mix) {
    Record("SetROP2(" + std::to_string(mix) + ")");
    return std::exchange(m_rop, mix);
}

POINT RecordingDC::SetViewportOrg(int x, int y) {
    Record("SetViewportOrg(" + Args({x, y}) + ")");
    return std::exchange(m_origin, POINT{x, y});
}

int RecordingDC::GetClipBox(RECT* out) const {
    const RECT logical = OffsetRectBy(m_clip, -m_origin.x, -m_origin.y);
    if (out) *out = IsEmptyRect(m_clip) ? RECT{} : logical;
    return IsEmptyRect(m_clip) ? gdi::NULLREGION : gdi::SIMPLEREGION;
}

int RecordingDC::IntersectClipRect(const RECT& rect) {
    Record("IntersectClipRect(" + Args({rect.left, rect.top, rect.right, rect.bottom}) + ")");
    m_clip = IntersectRects(m_clip, ToDevice(NormalizedRect(rect)));
    return GetClipBox(nullptr);
}

POINT RecordingDC::MoveTo(int x, int y) {
    Record("MoveTo(" + Args({x, y}) + ")");
    return std::exchange(m_position, POINT{x, y});
}

bool RecordingDC::LineTo(int x, int y) {
    RECT touched{};
    if (m_pen.style != gdi::PS_NULL) {
        const int w = PenPixels(m_pen);
        if (w == 1 && m_pen.style != gdi::PS_SOLID) {
            ForEachLinePixel(m_position.x, m_position.y, x, y, [&](int px, int py, int index) {
                if (StyledPixelOn(m_pen.style, index)) touched = UnionRects(touched, RECT{px, py, px + 1, py + 1});
            });
        } else {
            touched = LineBounds(m_position.x, m_position.y, x, y, w);
        }
    }
    Record("LineTo(" + Args({x, y}) + ")", ToDevice(touched));
    m_position = POINT{x, y};
    return true;
}

bool RecordingDC::Rectangle(int left, int top, int right, int bottom) {
    RectangleParts parts = SplitRectangle(left, top, right, bottom, m_pen);
    RECT touched{};
    for (const RECT& band : parts.bands) touched = UnionRects(touched, band);
    if (m_brush.style != gdi::BS_NULL) touched = UnionRects(touched, parts.inside);
    Record("Rectangle(" + Args({left, top, right, bottom}) + ")", ToDevice(touched));
    return true;
}

bool RecordingDC::FillRect(const RECT& rect, const BrushDesc& brush) {
    const RECT touched = brush.style == gdi::BS_NULL ? RECT{} : NormalizedRect(rect);
    Record("FillRect(" + Args({rect.left, rect.top, rect.right, rect.bottom}) + "," + BrushText(brush) + ")",
           ToDevice(touched));
    return true;
}

bool RecordingDC::Arc(const RECT& box, int xStart, int yStart, int xEnd, int yEnd) {
    const RECT touched = m_pen.style == gdi::PS_NULL ? RECT{} : NormalizedRect(box);
    Record("Arc(" + Args({box.left, box.top, box.right, box.bottom, xStart, yStart, xEnd, yEnd}) + ")",
           ToDevice(touched));
    return true;
}

bool RecordingDC::PatBlt(int x, int y, int width, int height, std::uint32_t rop) {
    Record("PatBlt(" + Args({x, y, width, height}) + "," + Hex(rop, 6) + ")",
           ToDevice(NormalizedRect(RECT{x, y, x + width, y + height})));
    return true;
}

SIZE RecordingDC::Extent(std::string_view text) {
    if (m_attribute) {
        SIZE size{};
        m_attribute->GetTextExtent(text, &size);
        return size;
    }
    const TextMetrics tm = Metrics();
    const int em = tm.height;
    return SIZE{static_cast<std::int32_t>(text.size()) * ((em + 1) / 2), tm.height};
}

TextMetrics RecordingDC::Metrics() {
    TextMetrics tm;
    if (m_attribute) {
        m_attribute->GetTextMetrics(&tm);
        return tm;
    }
    const int em = m_font.height < 0 ? -m_font.height : (m_font.height > 0 ? m_font.height : 16);
    tm.height = em;
    tm.ascent = (em * 4 + 2) / 5;
    tm.descent = em - tm.ascent;
    tm.aveCharWidth = (em + 1) / 2;
    return tm;
}

RECT RecordingDC::TextTouched(int x, int y, std::string_view text, unsigned options, const RECT* rect) {
    RECT touched{};
    const bool clipped = (options & gdi::ETO_CLIPPED) && rect;
    if ((options & gdi::ETO_OPAQUE) && rect) touched = NormalizedRect(*rect);
    if (!text.empty()) {
        const RECT cell = TextCellRect(x, y, m_align, Extent(text), Metrics().ascent);
        touched = UnionRects(touched, clipped ? IntersectRects(cell, NormalizedRect(*rect)) : cell);
    }
    return ToDevice(touched);
}

bool RecordingDC::TextOut(int x, int y, std::string_view text) {
    Record("TextOut(" + Args({x, y}) + "," + Quoted(text) + ")", TextTouched(x, y, text, 0, nullptr));
    return true;
}

bool RecordingDC::ExtTextOut(int x, int y, unsigned options, const RECT* rect, std::string_view text) {
    const std::string box =
        rect ? "[" + Args({rect->left, rect->top, rect->right, rect->bottom}) + "]" : std::string("null");
    Record("ExtTextOut(" + Args({x, y, static_cast<int>(options)}) + "," + box + "," + Quoted(text) + ")",
           TextTouched(x, y, text, options, rect));
    return true;
}

bool RecordingDC::GetTextExtent(std::string_view text, SIZE* out) {
    Record("GetTextExtent(" + Quoted(text) + ")");
    if (out) *out = Extent(text);
    return true;
}

bool RecordingDC::GetTextMetrics(TextMetrics* out) {
    Record("GetTextMetrics()");
    if (out) *out = Metrics();
    return true;
}

bool RecordingDC::GetGlyphMetrics(unsigned char ch, GlyphMetrics* out) {
    Record("GetGlyphMetrics(" + Hex(ch, 2) + ")");
    if (m_glyphsFail) return false;
    if (m_attribute) return m_attribute->GetGlyphMetrics(ch, out);
    GlyphMetrics gm;
    if (const auto it = m_glyphs.find(ch); it != m_glyphs.end()) {
        gm = it->second;
    } else {
        const TextMetrics tm = Metrics();
        const int width = (tm.height + 1) / 2;
        gm.blackBoxX = static_cast<std::uint32_t>(std::max(width - 1, 1));
        gm.blackBoxY = static_cast<std::uint32_t>(std::max(tm.ascent, 1));
        gm.glyphOrigin = POINT{0, tm.ascent};
        gm.cellIncX = static_cast<std::int16_t>(width);
    }
    if (out) *out = gm;
    return true;
}

std::unique_ptr<DeviceContext> RecordingDC::CreateCompatibleDC() {
    Record("CreateCompatibleDC()");
    auto memory = std::make_unique<RecordingDC>(RECT{}, m_name + ".memory");
    memory->m_isMemory = true;
    memory->m_dpi = m_dpi;
    return memory;
}

Bitmap* RecordingDC::SelectBitmap(Bitmap* bitmap) {
    Record(bitmap ? "SelectBitmap(" + Args({bitmap->Width(), bitmap->Height(), bitmap->BitsPerPixel()}) + ")"
                  : std::string("SelectBitmap(null)"));
    if (!m_isMemory) return nullptr;
    m_device = bitmap ? RECT{0, 0, bitmap->Width(), bitmap->Height()} : RECT{};
    m_clip = m_device;
    return std::exchange(m_bitmap, bitmap);
}

bool RecordingDC::BitBlt(int x, int y, int width, int height, DeviceContext* source, int sourceX, int sourceY,
                         std::uint32_t rop) {
    const auto* recording = dynamic_cast<const RecordingDC*>(source);
    const std::string name = source ? (recording ? recording->Name() : std::string("dc")) : std::string("null");
    Record("BitBlt(" + Args({x, y, width, height}) + "," + name + "," + Args({sourceX, sourceY}) + "," +
               Hex(rop, 6) + ")",
           ToDevice(NormalizedRect(RECT{x, y, x + width, y + height})));
    return source != nullptr;
}

bool RecordingDC::StretchBlt(int x, int y, int width, int height, DeviceContext* source, int sourceX, int sourceY,
                             int sourceWidth, int sourceHeight, std::uint32_t rop) {
    const auto* recording = dynamic_cast<const RecordingDC*>(source);
    const std::string name = source ? (recording ? recording->Name() : std::string("dc")) : std::string("null");
    Record("StretchBlt(" + Args({x, y, width, height}) + "," + name + "," +
               Args({sourceX, sourceY, sourceWidth, sourceHeight}) + "," + Hex(rop, 6) + ")",
           ToDevice(NormalizedRect(RECT{x, y, x + width, y + height})));
    return source != nullptr;
}

}  // namespace lyr
