/*
 * Draws toolbar glyphs through a DeviceContext and line-width items through a QPainter, with the
 * colours of the application's palette. For a button, GlyphButtonIcon fills an image with the
 * button face, lets a glyph function draw in a 16 by 15 cell and then turns the face pixels
 * transparent. The glyph functions fill their cell with that same face colour, and the
 * transparency step depends on the two matching exactly. What they change in the DC (pen, text
 * colour, alignment, font) they put back before they return.
 */
#include "app/program/BarGlyphs.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <algorithm>
#include <string>

#include "app/program/PaintedIcon.h"
#include "notation/layout/MusicFontDC.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/PointFont.h"
#include "platform/gfx/qt/QtImageDC.h"

namespace lyr {
namespace {

constexpr COLORREF kBlack = 0x000000;
// A COLORREF holds red in its lowest byte, so this is pure red, not blue.
constexpr COLORREF kRed = 0x0000FF;

// Glyphs of the music font at 24 points, drawn at the baseline.
void DrawMusicGlyph(DeviceContext& dc, int x, int y, char glyph) {
    // The font selected before is put back only if the selection worked; otherwise `previous` may
    // hold nothing usable.
    FontDesc font;
    CreatePointFontFromName(&font, 240, MusicFontFace(), &dc);
    FontDesc previous;
    const bool selected = dc.SelectFont(font, &previous);
    dc.TextOut(x, y, std::string_view(&glyph, 1));
    if (selected) dc.SelectFont(previous, nullptr);
}

}  // namespace

// Packs the palette's colour with red in the low byte, then green, then blue: red 240, green 128,
// blue 16 gives 0x1080F0.
COLORREF ButtonFaceColour() {
    const QColor face = QApplication::palette().color(QPalette::Button);
    return static_cast<COLORREF>(face.red()) | static_cast<COLORREF>(face.green()) << 8 |
           static_cast<COLORREF>(face.blue()) << 16;
}

void DrawPenGlyph(DeviceContext& dc, const RECT& cell, COLORREF pen) {
    dc.FillRect(cell, BrushDesc{gdi::BS_SOLID, ButtonFaceColour()});
    const PenDesc previous = dc.SelectPen(PenDesc{gdi::PS_SOLID, 2, pen});
    // From the top right to the bottom left corner, one pixel in.
    dc.MoveTo(cell.right - 2, cell.top + 1);
    dc.LineTo(cell.left + 1, cell.bottom - 1);
    dc.SelectPen(previous);
}

QIcon GlyphButtonIcon(const std::function<void(DeviceContext&, const RECT&)>& draw) {
    // Drawn at the size asked for: the cell is scaled, not its pixels. The
    // button face around the glyph becomes transparent, so that the picture
    // sits on the bar's own ground like the other buttons' pictures.
    return RenderedIcon([draw](const QSize& size) {
        // This must be the colour that ButtonFaceColour gives the glyph functions, or their
        // background would stay opaque.
        const QColor face = QApplication::palette().color(QPalette::Button);
        QImage image(size, QImage::Format_RGB32);
        image.fill(face);
        // The ratio lets the glyph draw in 16 by 15 units whatever the image size: an image 32
        // pixels wide gets ratio 2.
        image.setDevicePixelRatio(static_cast<qreal>(size.width()) / kButtonImageWidth);
        {
            // The scope ends the DC before the image is converted and its pixels are rewritten.
            QtImageDC dc(&image);
            dc.SetBkMode(gdi::TRANSPARENT);  // text leaves the face around its glyphs
            draw(dc, RECT{0, 0, kButtonImageWidth, kButtonImageHeight});
        }
        image.setDevicePixelRatio(1.0);
        image = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // Only exact matches are cleared. Blended pixels at a glyph's edge stay opaque,
                // and a glyph drawn in the face colour itself would vanish.
                if (line[x] == face.rgb()) line[x] = qRgba(0, 0, 0, 0);
            }
        }
        return image;
    });
}

QIcon PenButtonIcon(COLORREF pen) {
    return GlyphButtonIcon([pen](DeviceContext& dc, const RECT& cell) { DrawPenGlyph(dc, cell, pen); });
}

void DrawVoiceColourGlyph(DeviceContext& dc, const RECT& cell, int voice, COLORREF colour) {
    dc.FillRect(cell, BrushDesc{gdi::BS_SOLID, ButtonFaceColour()});
    const COLORREF textColour = dc.SetTextColor(colour);
    const unsigned align = dc.SetTextAlign(gdi::TA_BASELINE);
    DrawMusicGlyph(dc, cell.left, cell.bottom, '>');
    const std::string number = voice == kAllVoicesButton ? std::string("A") : std::to_string(voice);
    dc.TextOut(cell.left + 8, cell.bottom - 2, number);
    dc.SetTextAlign(align);
    dc.SetTextColor(textColour);
}

void DrawVoiceVisibilityGlyph(DeviceContext& dc, const RECT& cell, bool coloured) {
    dc.FillRect(cell, BrushDesc{gdi::BS_SOLID, ButtonFaceColour()});
    const COLORREF textColour = dc.SetTextColor(kBlack);
    const unsigned align = dc.SetTextAlign(gdi::TA_BASELINE);
    DrawMusicGlyph(dc, cell.left, cell.bottom, '>');
    dc.SetTextColor(coloured ? kRed : kBlack);
    // The baseline lies 6 units below the cell's bottom, which brings the glyph down over the
    // first one.
    DrawMusicGlyph(dc, cell.left + 8, cell.bottom + 6, '?');
    dc.SetTextAlign(align);
    dc.SetTextColor(textColour);
}

// The bar leaves 7 pixels free on the left and 21 on the right, and is centred vertically. For an
// item at (0, 0) of 100 by 20 and width 4, the middle is 10 and the result is x 7, y 8, 72 wide, 4
// high. An item less than 28 pixels wide would give a negative bar width.
QRect LineWidthBar(const QRect& item, int width) {
    if (width <= 0) return {};
    const int thickness = std::min(width, 10);
    const int mid = (item.y() + item.y() + item.height()) / 2;
    const int left = item.x() + 7;
    const int right = item.x() + item.width() - 21;
    return QRect(left, mid - thickness / 2, right - left, thickness);
}

void DrawLineWidthItem(QPainter& painter, const QRect& item, int width, bool selected) {
    painter.save();
    const QPalette palette = QApplication::palette();
    painter.fillRect(item, selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base));
    painter.setPen(selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text));
    // A width of 0 or less leaves just the background, which still shows whether the item is
    // selected.
    if (width > 0) {
        painter.fillRect(LineWidthBar(item, width), Qt::black);
        const int mid = (item.y() + item.y() + item.height()) / 2;
        const int right = item.x() + item.width();
        painter.drawText(QRect(right - 28, mid - 7, 28, 14), Qt::AlignHCenter | Qt::AlignTop, QString::number(width));
    }
    painter.restore();
}

}  // namespace lyr
