/*
 * Paints a small staff with a clef and a key signature as a preview of the transposition's
 * choices. paintEvent wraps the widget in a device context and calls Draw, which works from the
 * public mode, clef and key fields and the widget's palette. Setting those fields does not repaint
 * by itself; whoever sets them must call update.
 */
#include "tools/dialogs/TransposePreview.h"

#include <QPainter>
#include <QPaintEvent>
#include <QPalette>

#include <array>
#include <cmath>

#include "notation/layout/MusicFontDC.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/qt/QtWidgetDC.h"
#include "tools/transpose/KeySignatureStep.h"
#include "tools/transpose/PitchTables.h"

namespace lyr {

namespace {

constexpr double kFontPoints = 46.4;
// By clef code 1..9: the clef glyph's offset from the top line.
constexpr std::array<int, 9> kClefOffset{-12, -8, 9, -1, -11, -12, -12, -8, -8};
// By clef code 6..9: where the octave mark stands (x from the left edge, y from the clef).
constexpr std::array<int, 4> kOctaveX{2, 22, 2, 18};
constexpr std::array<int, 4> kOctaveY{-30, 28, -34, 3};

COLORREF ColourOf(const QColor& colour) { return Rgb(colour.red(), colour.green(), colour.blue()); }

const char* ClefGlyph(int clef) {
    switch (pitch::ClefFamily(clef)) {
        case 1: return "p";
        case 2: return "q";
        default: return "o";
    }
}

int KeyStart(int clef) {
    switch (pitch::ClefFamily(clef)) {
        case 1: return 38;
        case 2: return 36;
        default: return 32;
    }
}

}  // namespace

CTransposePreview::CTransposePreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("display"));
    setMinimumSize(120, 90);
}

void CTransposePreview::Draw(DeviceContext& dc, int width, int height) const {
    const QPalette colours = palette();
    if (mode == 2) {
        dc.FillRect(RECT{0, 0, width, height}, BrushDesc{gdi::BS_SOLID, ColourOf(colours.color(QPalette::Button))});
        return;
    }
    dc.FillRect(RECT{0, 0, width, height}, BrushDesc{gdi::BS_SOLID, ColourOf(colours.color(QPalette::Base))});
    const COLORREF ink = ColourOf(colours.color(QPalette::Text));
    const COLORREF grey = ColourOf(colours.color(QPalette::Disabled, QPalette::Text));
    // The lines lie 10 apart, so this centres the middle one: with a height of 90, top is 25 and
    // the third line is at 45.
    const int top = height / 2 - 20;
    const PenDesc previousPen = dc.SelectPen(PenDesc{gdi::PS_SOLID, 0, ink});
    for (int line = 0; line < 5; ++line) {
        dc.MoveTo(2, top + 10 * line);
        dc.LineTo(width - 2, top + 10 * line);
    }
    dc.SelectPen(previousPen);

    FontDesc previous;
    // Points to pixels, 62 at 96 dpi. The minus sign below asks for character height rather than
    // cell height, as in GDI.
    const int pixels = static_cast<int>(std::lround(kFontPoints * dc.LogPixelsY() / 72.0));
    dc.SelectFont(FontDesc{MusicFontFace(), -pixels}, &previous);
    // An opaque background would blot out the staff lines behind the glyphs.
    const int oldMode = dc.SetBkMode(gdi::TRANSPARENT);
    // The offset table is indexed by this value minus 1, so it has to lie in 1 to 9.
    const int shownClef = pitch::ClefIndex(clef);
    dc.SetTextColor(mode == 0 ? ink : grey);
    const int clefY = top + kClefOffset[static_cast<std::size_t>(shownClef - 1)];
    dc.TextOut(2, clefY, ClefGlyph(shownClef));
    if (shownClef >= 6) {
        const auto at = static_cast<std::size_t>(shownClef - 6);
        dc.TextOut(2 + kOctaveX[at], clefY + kOctaveY[at], ".");
    }
    dc.SetTextColor(mode == 1 ? ink : grey);
    int x = KeyStart(shownClef);
    const bool sharps = key > 0;
    for (int n = 1; n <= std::abs(key) && n <= 7; ++n) {
        const int step = KeySignatureStep(shownClef, sharps ? n : -n);
        // A step is 5 pixels, half the distance between lines, counted down from 136 at the top
        // line: step 132 lands 20 lower, on the middle line. The 26 or 33 then shifts the glyph
        // itself up.
        dc.TextOut(x, top + 5 * (136 - step) - (sharps ? 26 : 33), sharps ? "r" : "t");
        x += sharps ? 12 : 10;
    }
    dc.SetBkMode(oldMode);
    dc.SelectFont(previous, nullptr);
}

void CTransposePreview::paintEvent(QPaintEvent* event) {
    QtWidgetDC dc(this, event->rect());
    // The full size, not the exposed rectangle, sets the layout, so partial repaints line up with
    // the rest.
    Draw(dc, width(), height());
}

}  // namespace lyr
