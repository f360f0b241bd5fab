/*
 * Turns device context calls into lines of text and, for drawing calls, the device rectangle they
 * cover, without producing an image. State-changing calls are logged first and then handed to
 * StatefulDC, so the log holds them even when they fail. Drawing calls work out their area from
 * their arguments, the current state and the viewport origin. Both kinds end in Record, which
 * clips the area and adds it to the log entry and the running bounds. Text areas and metric
 * queries share Extent and Metrics, which answer from the attribute DC or the font model without
 * logging here.
 */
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
        // Where char is signed, a byte such as 0xE9 would otherwise reach the format as a negative
        // int and print as more than two digits.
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

std::string PointList(const POINT* points, int count) {
    std::string out = std::to_string(count) + ":";
    for (int i = 0; points && i < count; ++i) {
        if (i > 0) out += ';';
        out += Args({points[i].x, points[i].y});
    }
    return out;
}

std::string RectArgs(const RECT& r) { return Args({r.left, r.top, r.right, r.bottom}); }

std::string DibText(const DibView& dib) { return Args({dib.width, dib.height, dib.bitsPerPixel}); }

}  // namespace

RecordingDC::RecordingDC(RECT device, std::string name) : StatefulDC(device), m_name(std::move(name)) {}

std::vector<std::string> RecordingDC::Calls() const {
    std::vector<std::string> out;
    out.reserve(m_log.size());
    for (const Call& call : m_log) out.push_back(call.text);
    return out;
}

// The prefix is compared as plain text, so "SetBk" finds both SetBkColor and SetBkMode, while
// "SetBkMode(" finds just the latter. An empty prefix matches every call.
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

// Leaves the accumulated bounds alone; ResetBounds clears those.
void RecordingDC::ClearLog() { m_log.clear(); }

// `touched` must already be in device pixels, because it is cut against the clip, which is kept in
// them.
void RecordingDC::Record(std::string text, RECT touched) {
    // What the clipping area lets through, as one bounding rectangle.
    RECT kept{};
    // With clip pieces over columns 0 to 10 and 90 to 100, an area from 5 to 95 leaves 5 to 10 and
    // 90 to 95; their union is 5 to 95 again, gap included.
    for (const RECT& r : State().clip.Rects()) kept = UnionRects(kept, IntersectRects(touched, r));
    m_bounds = UnionRects(m_bounds, kept);
    m_log.push_back(Call{std::move(text), kept});
}

PenDesc RecordingDC::SelectPen(const PenDesc& pen) {
    Record("SelectPen(" + PenStyle(pen.style) + "," + std::to_string(pen.width) + "," + Colour(pen.colour) + ")");
    return StatefulDC::SelectPen(pen);
}

BrushDesc RecordingDC::SelectBrush(const BrushDesc& brush) {
    Record("SelectBrush(" + BrushText(brush) + ")");
    return StatefulDC::SelectBrush(brush);
}

// The attribute DC has to accept the font before this DC stores it, so a refusal leaves the font
// here unchanged and `previous` unwritten.
bool RecordingDC::SelectFont(const FontDesc& font, FontDesc* previous) {
    Record("SelectFont(" + Quoted(font.face) + "," + Args({font.height, font.weight, font.italic ? 1 : 0}) + ")");
    if (!m_fontSelectable) return false;
    if (m_attribute && !m_attribute->SelectFont(font, nullptr)) return false;
    return StatefulDC::SelectFont(font, previous);
}

COLORREF RecordingDC::SetTextColor(COLORREF colour) {
    Record("SetTextColor(" + Colour(colour) + ")");
    return StatefulDC::SetTextColor(colour);
}

COLORREF RecordingDC::SetBkColor(COLORREF colour) {
    Record("SetBkColor(" + Colour(colour) + ")");
    return StatefulDC::SetBkColor(colour);
}

int RecordingDC::SetBkMode(int mode) {
    Record("SetBkMode(" + std::to_string(mode) + ")");
    return StatefulDC::SetBkMode(mode);
}

unsigned RecordingDC::SetTextAlign(unsigned align) {
    Record("SetTextAlign(" + std::to_string(align) + ")");
    return StatefulDC::SetTextAlign(align);
}

int RecordingDC::SetROP2(int mix) {
    Record("SetROP2(" + std::to_string(mix) + ")");
    return StatefulDC::SetROP2(mix);
}

POINT RecordingDC::SetViewportOrg(int x, int y) {
    Record("SetViewportOrg(" + Args({x, y}) + ")");
    return StatefulDC::SetViewportOrg(x, y);
}

int RecordingDC::SaveDC() {
    Record("SaveDC()");
    return StatefulDC::SaveDC();
}

bool RecordingDC::RestoreDC(int saved) {
    Record("RestoreDC(" + std::to_string(saved) + ")");
    return StatefulDC::RestoreDC(saved);
}

int RecordingDC::IntersectClipRect(const RECT& rect) {
    Record("IntersectClipRect(" + RectArgs(rect) + ")");
    return StatefulDC::IntersectClipRect(rect);
}

int RecordingDC::ExcludeClipRect(const RECT& rect) {
    Record("ExcludeClipRect(" + RectArgs(rect) + ")");
    return StatefulDC::ExcludeClipRect(rect);
}

POINT RecordingDC::MoveTo(int x, int y) {
    Record("MoveTo(" + Args({x, y}) + ")");
    return StatefulDC::MoveTo(x, y);
}

RECT RecordingDC::PenTouched(const std::vector<POINT>& points, bool closed) const {
    const PenDesc& pen = State().pen;
    if (pen.style == gdi::PS_NULL || points.empty()) return RECT{};
    const int w = PenPixels(pen);
    RECT touched{};
    // An open path of 3 points has 2 segments. A closed one has 3, and the modulo leads the last
    // back to point 0.
    for (std::size_t i = 0; i + 1 < points.size() || (closed && i < points.size()); ++i) {
        const POINT a = points[i], b = points[(i + 1) % points.size()];
        // A one-pixel patterned pen leaves gaps, so only the pixels that are on count. Other pens
        // use the bounds of the whole line, whatever their style.
        if (w == 1 && pen.style != gdi::PS_SOLID) {
            ForEachLinePixel(a.x, a.y, b.x, b.y, [&](int px, int py, int index) {
                if (StyledPixelOn(pen.style, index)) touched = UnionRects(touched, RECT{px, py, px + 1, py + 1});
            });
        } else {
            touched = UnionRects(touched, LineBounds(a.x, a.y, b.x, b.y, w));
        }
    }
    return touched;
}

bool RecordingDC::LineTo(int x, int y) {
    // The line starts at the current position, so its area is taken before SetPosition moves that
    // to the end point. Positions are kept in logical units, hence the conversion of both ends.
    const RECT touched = PenTouched({ToDevice(State().position), ToDevice(POINT{x, y})}, false);
    Record("LineTo(" + Args({x, y}) + ")", touched);
    SetPosition(POINT{x, y});
    return true;
}

bool RecordingDC::Rectangle(int left, int top, int right, int bottom) {
    // The split is made in logical coordinates, and the union is moved to the device at the end.
    // The inside counts only when the selected brush fills it.
    RectangleParts parts = SplitRectangle(left, top, right, bottom, State().pen);
    RECT touched{};
    for (const RECT& band : parts.bands) touched = UnionRects(touched, band);
    if (State().brush.style != gdi::BS_NULL) touched = UnionRects(touched, parts.inside);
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
    // The whole box counts, whichever part of it the start and end points select; a null pen
    // touches nothing.
    const RECT touched = State().pen.style == gdi::PS_NULL ? RECT{} : NormalizedRect(box);
    Record("Arc(" + Args({box.left, box.top, box.right, box.bottom, xStart, yStart, xEnd, yEnd}) + ")",
           ToDevice(touched));
    return true;
}

bool RecordingDC::PatBlt(int x, int y, int width, int height, std::uint32_t rop) {
    // A negative width reaches back from the start: x = 50 with width -20 gives columns 30 to 50.
    // The raster operation does not affect the area.
    Record("PatBlt(" + Args({x, y, width, height}) + "," + Hex(rop, 6) + ")",
           ToDevice(NormalizedRect(RECT{x, y, x + width, y + height})));
    return true;
}

bool RecordingDC::Polygon(const POINT* points, int count) {
    std::vector<POINT> device;
    for (int i = 0; points && i < count; ++i) device.push_back(ToDevice(points[i]));
    RECT touched{};
    if (count >= 2) {
        touched = PenTouched(device, true);
        // A fill is taken as the bounding box of the corners. Its right and bottom are exclusive,
        // so corners at x = 1, 5 and 7 give columns 1 to 6; column 7 can come only from the pen.
        if (State().brush.style != gdi::BS_NULL) {
            RECT hull{device[0].x, device[0].y, device[0].x, device[0].y};
            for (const POINT& p : device) hull = RECT{std::min(hull.left, p.x), std::min(hull.top, p.y),
                                                      std::max(hull.right, p.x), std::max(hull.bottom, p.y)};
            touched = UnionRects(touched, hull);
        }
    }
    Record("Polygon(" + PointList(points, count) + ")", touched);
    return points && count >= 2;
}

bool RecordingDC::PolyBezier(const POINT* points, int count) {
    // One start point plus three per curve: 4, 7 or 10 points pass, 5 or 6 do not. A rejected call
    // is still logged, with an empty area.
    const bool valid = points && count >= 4 && (count - 1) % 3 == 0;
    RECT touched{};
    if (valid && State().pen.style != gdi::PS_NULL) {
        // The curves lie inside their control points' hull.
        const int w = PenPixels(State().pen);
        // The odd pixel goes to the right and bottom: w = 3 gives 1 before and 2 after, so a point
        // at 10 covers 9 to 11.
        const int before = w / 2, after = w - before;
        for (int i = 0; i < count; ++i) {
            const POINT p = ToDevice(points[i]);
            touched = UnionRects(touched, RECT{p.x - before, p.y - before, p.x + after, p.y + after});
        }
    }
    Record("PolyBezier(" + PointList(points, count) + ")", touched);
    return valid;
}

// Kept apart from GetTextExtent so that measuring for TextTouched adds no log line here. The model
// counts bytes: "tr" at an average width of 10 is 20 wide.
SIZE RecordingDC::Extent(std::string_view text) {
    if (m_attribute) {
        SIZE size{};
        m_attribute->GetTextExtent(text, &size);
        return size;
    }
    const TextMetrics tm = Metrics();
    return SIZE{static_cast<std::int32_t>(text.size()) * tm.aveCharWidth, tm.height};
}

TextMetrics RecordingDC::Metrics() {
    TextMetrics tm;
    if (m_attribute) {
        m_attribute->GetTextMetrics(&tm);
        return tm;
    }
    const FontDesc& font = State().font;
    const int em = font.height < 0 ? -font.height : (font.height > 0 ? font.height : 16);
    tm.height = em;
    // Adding 2 before the division rounds to nearest: em = 16 gives 66 / 5 = 13. The descent takes
    // the remaining 3, so the two add up to the height.
    tm.ascent = (em * 4 + 2) / 5;
    tm.descent = em - tm.ascent;
    tm.aveCharWidth = font.width > 0 ? font.width : (em + 1) / 2;
    return tm;
}

// With ETO_OPAQUE the rectangle counts even when the text is empty. ETO_CLIPPED cuts the text cell
// to the rectangle. Without a rectangle both flags are ignored.
RECT RecordingDC::TextTouched(int x, int y, std::string_view text, unsigned options, const RECT* rect) {
    RECT touched{};
    const bool clipped = (options & gdi::ETO_CLIPPED) && rect;
    if ((options & gdi::ETO_OPAQUE) && rect) touched = NormalizedRect(*rect);
    if (!text.empty()) {
        const RECT cell = TextCellRect(x, y, State().align, Extent(text), Metrics().ascent);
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

// Answers are tried in order: forced failure, attribute DC, metrics set for this character, then
// the model. Metrics set by hand are therefore not used while an attribute DC is present.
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
        // A height of 20 gives width 10, a black box of 9 by 16 and an advance of 10.
        gm.blackBoxX = static_cast<std::uint32_t>(std::max(width - 1, 1));
        gm.blackBoxY = static_cast<std::uint32_t>(std::max(tm.ascent, 1));
        gm.glyphOrigin = POINT{0, tm.ascent};
        gm.cellIncX = static_cast<std::int16_t>(width);
    }
    if (out) *out = gm;
    return true;
}

// The new DC has its own empty log and device area and takes over the resolution, but not the
// attribute DC, glyph metrics or failure switches. Its name, such as "dc.memory", identifies it as
// a source in later blit lines.
std::unique_ptr<DeviceContext> RecordingDC::CreateCompatibleDC() {
    Record("CreateCompatibleDC()");
    auto memory = std::make_unique<RecordingDC>(RECT{}, m_name + ".memory");
    memory->m_isMemory = true;
    memory->ResetDevice(RECT{});
    memory->m_dpi = m_dpi;
    return memory;
}

Bitmap* RecordingDC::SelectBitmap(Bitmap* bitmap) {
    Record(bitmap ? "SelectBitmap(" + Args({bitmap->Width(), bitmap->Height(), bitmap->BitsPerPixel()}) + ")"
                  : std::string("SelectBitmap(null)"));
    // Only a memory DC takes a bitmap; others return null after logging. The bitmap's size becomes
    // the device area and the clip starts over, so earlier clipping is lost.
    if (!m_isMemory) return nullptr;
    ResetDevice(bitmap ? RECT{0, 0, bitmap->Width(), bitmap->Height()} : RECT{});
    return std::exchange(m_bitmap, bitmap);
}

bool RecordingDC::BitBlt(int x, int y, int width, int height, DeviceContext* source, int sourceX, int sourceY,
                         std::uint32_t rop) {
    // A source of another type appears as "dc". A null source appears as "null" and makes the call
    // return false, yet the target area is still recorded.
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

bool RecordingDC::SetDIBitsToDevice(int x, int y, int width, int height, int sourceX, int sourceY, int startScan,
                                    int scanLines, const DibView& dib) {
    Record("SetDIBitsToDevice(" + Args({x, y, width, height, sourceX, sourceY, startScan, scanLines}) + "," +
               DibText(dib) + ")",
           ToDevice(RECT{x, y, x + width, y + height}));
    // The line and area are recorded whatever the result. Validity is checked for the `scanLines`
    // rows handed over, whereas StretchDIBits checks dib.Rows().
    return dib.IsValid(scanLines) && width > 0 && height > 0;
}

bool RecordingDC::StretchDIBits(int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                                int sourceHeight, const DibView& dib, std::uint32_t rop) {
    Record("StretchDIBits(" + Args({x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight}) + "," +
               DibText(dib) + "," + Hex(rop, 6) + ")",
           ToDevice(RECT{x, y, x + width, y + height}));
    // Target and source sizes must all be positive, so a mirrored stretch returns false.
    return dib.IsValid(dib.Rows()) && width > 0 && height > 0 && sourceWidth > 0 && sourceHeight > 0;
}

}  // namespace lyr
