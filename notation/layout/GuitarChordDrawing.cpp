/*
 * Draws a guitar chord symbol as a fret diagram, a name, or both, inside a given rectangle. Draw
 * scales the rectangle and splits it by eighths. DrawDiagram then narrows its rectangle to the
 * grid really drawn, and Draw places the name above that, so the diagram has to come first.
 * Markers and barres are unpacked from one packed word per string. The name's font and colour come
 * from the view settings. Pens, brushes and alignment are put back after use, and a shared depth
 * counter keeps the fallback diagram from calling itself again.
 */
#include "notation/layout/GuitarChordDrawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <cstdint>
#include <string>

#include "model/score/ViewSettings.h"
#include "notation/layout/DrawColours.h"
#include "notation/layout/FontSelector.h"
#include "platform/core/MulDiv.h"
#include "store/records/RecordLayouts.h"

namespace lyr {

namespace {

constexpr COLORREF kBlack = 0;

// Offsets inside the chord-name font description.
constexpr std::size_t kFontHeight = 0;
// These offsets are those of the Windows LOGFONTA structure, whose face name is a 32-byte array.
constexpr std::size_t kFontWeight = 16;
constexpr std::size_t kFontItalic = 20;
constexpr std::size_t kFontFace = 28;
constexpr std::size_t kFontFaceSize = 32;

int ChordFontHeight() {
    return static_cast<std::int32_t>(ViewSettings().DWord(vovviewblock::kChordFont + kFontHeight));
}

// The face with the style words CreatePointFontFromName reads.
std::string ChordFontFace() {
    const ViewSettingsBlock& view = ViewSettings();
    std::string face;
    // A name that fills all 32 bytes has no terminating zero, so the loop is bounded by the size
    // as well.
    for (std::size_t i = 0; i < kFontFaceSize; ++i) {
        const std::uint8_t ch = view.Byte(vovviewblock::kChordFont + kFontFace + i);
        if (ch == 0) break;
        face += static_cast<char>(ch);
    }
    if (view.Byte(vovviewblock::kChordFont + kFontItalic)) face += " Italic";
    // Only the exact weight 700 adds the word; a semi-bold 600 or a heavy 900 is drawn without it.
    if (view.DWord(vovviewblock::kChordFont + kFontWeight) == static_cast<std::uint32_t>(gdi::FW_BOLD)) face += " Bold";
    return face;
}

// Selected and greyed symbols keep their colour; the others take the
// configured name colour, or black.
COLORREF ChordNameColour(COLORREF given) {
    // This test comes first so that the configured colour cannot hide the selected or greyed
    // state.
    if (given == kSelectedColour || given == kGreyedColour) return given;
    const ViewSettingsBlock& view = ViewSettings();
    if (view.Word(vovviewblock::kFlags) & vovviewblock::kBlackChordNames) return kBlack;
    return view.DWord(vovviewblock::kChordColour);
}

// An ellipse in `box` outlined with the pen and filled with the brush.
void DrawEllipse(DeviceContext* dc, const RECT& box) {
    // The outline is a polygon of 20 points, 18 degrees apart. For a box from 0 to 20 both ways,
    // the first point is (20, 10) and the sixth is (10, 20).
    constexpr int kPoints = 20;
    const double cx = (box.left + box.right) / 2.0;
    const double cy = (box.top + box.bottom) / 2.0;
    const double rx = (box.right - box.left) / 2.0;
    const double ry = (box.bottom - box.top) / 2.0;
    std::array<POINT, kPoints> points{};
    for (int i = 0; i < kPoints; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / kPoints;
        points[static_cast<std::size_t>(i)] = POINT{static_cast<std::int32_t>(std::lround(cx + rx * std::cos(angle))),
                                                    static_cast<std::int32_t>(std::lround(cy + ry * std::sin(angle)))};
    }
    dc->Polygon(points.data(), kPoints);
}

void Line(DeviceContext* dc, int x0, int y0, int x1, int y1) {
    dc->MoveTo(x0, y0);
    dc->LineTo(x1, y1);
}

RECT Moved(const RECT& r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// The default diagram drawn where a record's grid does not fit; never nested.
int g_fallbackDepth = 0;

void DrawFallbackDiagram(DeviceContext* dc, const RECT& rect, COLORREF lineColour, COLORREF markerColour) {
    // The default diagram goes through DrawDiagram too, and if the rectangle is too small for it
    // as well, that call comes back here. The counter ends the chain at that point.
    if (g_fallbackDepth > 0) return;
    ++g_fallbackDepth;
    CGuitarChordElement fallback;
    if (fallback.CreatePrivate()) {
        fallback.DefaultDiagram();
        // A copy, because DrawDiagram writes the grid into its rectangle and the caller's one must
        // stay as it was.
        RECT box = rect;
        DrawDiagram(fallback, dc, box, lineColour, markerColour);
    }
    --g_fallbackDepth;
}

// Markers and barres of every string of the grid.
void DrawMarkers(const CGuitarChordElement& chord, DeviceContext* dc, const RECT& grid, int w, int h,
                 const BrushDesc& brush) {
    const int strings = chord.StringCount();
    const int frets = chord.FretLines();
    // The marker is 64 percent of the smaller cell side, but at least 4. Cells of 10 by 12 give 6,
    // and a dot box from 9 to 3 above the fret line, centred in the space.
    const int t = std::max(4, MulDiv(64, std::min(w, h), 100));
    // A dot centred on its string in the middle of the fret space above its line.
    const RECT dot = Moved(RECT{0, 0, t, t}, -t / 2, -(t + h) / 2);
    for (int s = 0; s < strings; ++s) {
        const int x = grid.left + s * w;
        const int word = chord.StringWord(s);
        const int kind = word & (CGuitarChordElement::kDotMarker | CGuitarChordElement::kCrossMarker);
        // The low four bits hold the fret, with 0 for the open string. Markers beyond the last
        // fret line are left out.
        const int fret = word & 0x0F;
        if (kind && fret < frets) {
            RECT box = Moved(dot, x, grid.top + h * fret);
            // Open strings are marked t above the nut.
            if (fret == 0) box = Moved(box, 0, -(t - h / 2));
            if (kind == CGuitarChordElement::kDotMarker) {
                if (fret > 0) {
                    DrawEllipse(dc, box);
                } else {
                    // An open string gets a hollow circle. The filled brush must return at once,
                    // because the dots of the following strings rely on it.
                    dc->SelectBrush(BrushDesc{gdi::BS_NULL, 0});
                    DrawEllipse(dc, box);
                    dc->SelectBrush(brush);
                }
            } else if (kind == CGuitarChordElement::kCrossMarker) {
                Line(dc, box.left + 1, box.top + 1, box.right, box.bottom);
                Line(dc, box.right - 1, box.top + 1, box.left, box.bottom);
            }
        }
        // Bits 8 to 11 hold the barre's fret and bits 12 to 15 its last string. Values 1 and 5 on
        // a six-string grid draw from this string to the sixth, in the middle of the first fret
        // space.
        const int barreFret = (word >> 8) & 0x0F;
        if ((word & CGuitarChordElement::kBarreStarts) && barreFret < frets) {
            const int y = grid.top + barreFret * h - h / 2;
            const int end = (word >> 12) & 0x0F;
            if (end) {
                // The end is clamped to the last string, so a larger number cannot carry the arc
                // past the grid.
                const int x2 = grid.left + w * std::min(end, strings - 1);
                int rise = h / 2;
                const bool shortOpenBarre = barreFret == 0 && x2 - x <= 96;
                // Wide barres rise by a quarter of their span: 200 wide with h 20 gives 50 instead
                // of 10. Over the nut, spans up to 96 keep the low arc.
                if ((x2 - x) / 4 > rise && !shortOpenBarre) rise = (x2 - x) / 4;
                DrawBarreArc(dc, RECT{x, y - rise, x2, y});
            } else {
                // An end of 0 names no last string, so a small square on the starting string
                // stands for the barre.
                dc->FillRect(RECT{x - 3, y - 3, x + 3, y + 3}, BrushDesc{gdi::BS_SOLID, kBlack});
            }
        }
    }
}

}  // namespace

int Draw(const CGuitarChordElement& chord, DeviceContext* dc, const RECT& rect, COLORREF colour) {
    RECT box = rect;
    chord.ApplyScale(box);
    // With a box 80 high, e is 10 and the diagram gets the lower 60. A font height of 12 gives 120
    // tenths, a 12-point name, or 18 points when the name stands alone.
    const int e = (box.bottom - box.top) >> 3;
    const int size = ChordFontHeight() * e;
    const int flags = chord.DisplayFlags();
    if (flags & CGuitarChordElement::kShowDiagram) {
        RECT diagram{box.left, box.top + 2 * e, box.right, box.bottom};
        const int result = DrawDiagram(chord, dc, diagram, colour, colour);
        if (!(flags & CGuitarChordElement::kShowName)) return result;
        const int height = diagram.bottom - diagram.top;
        // DrawDiagram has by now replaced `diagram` with the actual grid, so the name's bottom
        // lies e above the nut. DrawName uses only the bottom and the horizontal centre.
        const RECT name{diagram.left, diagram.top - e - height, diagram.right, diagram.top - e};
        return DrawName(chord, dc, name, size, colour) ? 1 : 0;
    }
    if (flags & CGuitarChordElement::kShowName) {
        return DrawName(chord, dc, RECT{box.left, box.top + 2 * e, box.right, box.bottom}, 3 * size / 2, colour) ? 1
                                                                                                                 : 0;
    }
    return 0;
}

int DrawDiagram(const CGuitarChordElement& chord, DeviceContext* dc, RECT& rect, COLORREF lineColour,
                COLORREF markerColour) {
    if (!dc || !chord.GetGuitarChord()) return 0;
    RECT grid = rect;
    int w = 0, h = 0;
    if (!chord.ComputeGrid(grid, w, h)) {
        DrawFallbackDiagram(dc, rect, lineColour, markerColour);
        // The answer is 0 even if the fallback was drawn, and `rect` keeps the caller's values.
        return 0;
    }
    rect = grid;

    const PenDesc oldPen = dc->SelectPen(PenDesc{gdi::PS_SOLID, 0, lineColour});
    // The nut: a thicker top line.
    const int nut = std::max(1, (grid.bottom - grid.top) / 64);
    // A grid 128 high has nut 2 and so three lines, the lowest on the grid's top edge. The loops
    // below step by h and w, so ComputeGrid must give positive sizes whenever it answers true.
    for (int y = grid.top - nut; y <= grid.top; ++y) Line(dc, grid.left, y, grid.right, y);
    for (int y = grid.top; y <= grid.bottom; y += h) Line(dc, grid.left, y, grid.right, y);
    for (int x = grid.left; x <= grid.right; x += w) Line(dc, x, grid.top, x, grid.bottom);

    dc->SelectPen(PenDesc{gdi::PS_SOLID, 0, markerColour});
    const BrushDesc brush{gdi::BS_SOLID, markerColour};
    const BrushDesc oldBrush = dc->SelectBrush(brush);
    DrawMarkers(chord, dc, grid, w, h, brush);
    dc->SelectBrush(oldBrush);

    int result = 1;
    const int firstFret = chord.GetGuitarChord()[rec::guch::kFretInfo.offset] & 0x0F;
    // The low four bits give the fret at which the diagram starts. 0 and 1 need no label, while 5
    // writes "5fr." to the right of the grid.
    if (firstFret > 1) {
        const int t = std::max(4, MulDiv(64, std::min(w, h), 100));
        const std::string text = std::to_string(firstFret) + "fr.";
        // A marker size of 6 gives 120 tenths, or 12 points; the smallest text is 8 points. The
        // selector ends with this block, before the old pen returns.
        CFontSelector font(dc, std::max(80, 20 * t), "Times New Roman", gdi::TA_BASELINE, lineColour);
        result = font.IsSelected() ? 1 : 0;
        GlyphMetrics metrics;
        // Baseline placed so that the digit's top is level with the nut.
        if (font.IsSelected() && dc->GetGlyphMetrics(static_cast<unsigned char>(text[0]), &metrics)) {
            dc->TextOut(grid.right + 2 * t / 3, grid.top + metrics.glyphOrigin.y, text);
        }
    }
    dc->SelectPen(oldPen);
    return result;
}

bool DrawName(const CGuitarChordElement& chord, DeviceContext* dc, const RECT& rect, int tenthsOfPoint,
              COLORREF colour) {
    std::string name;
    chord.FormatName(name);
    if (!dc || name.empty()) return false;
    CFontSelector font(dc, tenthsOfPoint, ChordFontFace(), gdi::TA_CENTER, ChordNameColour(colour));
    if (!font.IsSelected()) return false;
    // Bottom alignment makes rect.bottom the lower edge of the text. The previous alignment
    // returns before the selector puts back the device's own.
    const unsigned align = dc->SetTextAlign(gdi::TA_CENTER | gdi::TA_BOTTOM);
    dc->TextOut((rect.left + rect.right) / 2, rect.bottom, name);
    dc->SetTextAlign(align);
    return true;
}

void DrawBarreArc(DeviceContext* dc, const RECT& rect) {
    const int third = (rect.right - rect.left) / 3;
    // Several curves one unit apart make the arc thick.
    const int curves = rect.bottom - rect.top < 4 ? 3 : 5;
    // The curves share both end points, while their control points move up and inwards by i, so
    // the arc is thickest in the middle and tapers to the strings. A cubic curve reaches only
    // three quarters of its control height, so a rise of 40 peaks at about 30.
    for (int i = 0; i < curves; ++i) {
        const POINT points[] = {{rect.left, rect.bottom},
                                {rect.left + third + i, rect.top - i},
                                {rect.right - third - i, rect.top - i},
                                {rect.right, rect.bottom}};
        dc->PolyBezier(points, 4);
    }
}

}  // namespace lyr
