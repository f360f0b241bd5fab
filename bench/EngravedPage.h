#pragma once
// A synthetic engraved page for the drawing benchmarks: ten staves with 440
// music glyphs, 800 beam lines, 410 stem rectangles, 20 slurs and 20 texts,
// drawn either through a device context or straight with QPainter (the same
// shapes, without the device context's rules) for comparison.

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QString>

#include <cmath>
#include <string>

#include "platform/gfx/DeviceContext.h"

namespace lyr::bench {

struct EngravedPage {
    static constexpr int kWidth = 1100;
    static constexpr int kHeight = 1500;
    static constexpr int kStaves = 10;
    static constexpr int kSpacing = 10;

    std::string musicFamily;  // the registered music font
    // Device pixels per pixel of the screen page (the device context draws
    // the page at this scale, as for a printer of that many times 96 dpi;
    // beam lines stay one pixel apart).
    double scale = 1.0;

    int S(double v) const { return static_cast<int>(std::lround(v * scale)); }

    static int StaffTop(int staff) { return 110 + staff * 135; }
    // A music glyph byte for glyph `i` of a staff (note heads mostly).
    static char GlyphByte(int i) {
        static constexpr char kBytes[] = {'M', 'M', 'M', 'O', 'M', 'r', 'M', 'D', 'M', 's', 'M'};
        return kBytes[i % sizeof(kBytes)];
    }

    static int BeamRise(int beam) { return (beam % 7 - 3) * 8; }
    static int BeamY(int top, int beam, int line) { return top - 40 + (beam % 2) * 60 + line; }

    void Draw(DeviceContext& dc) const {
        dc.SelectPen(PenDesc{gdi::PS_SOLID, 0, 0});
        dc.SelectBrush(BrushDesc{gdi::BS_SOLID, 0});
        dc.SetBkMode(gdi::TRANSPARENT);
        dc.SetTextAlign(gdi::TA_LEFT | gdi::TA_BASELINE);
        const FontDesc music{musicFamily, -S(74), gdi::FW_NORMAL, false};
        const FontDesc text{"Times New Roman", -S(18), gdi::FW_NORMAL, true};
        for (int s = 0; s < kStaves; ++s) {
            const int top = StaffTop(s);
            for (int line = 0; line < 5; ++line) {
                dc.MoveTo(S(60), S(top + line * kSpacing));
                dc.LineTo(S(1040), S(top + line * kSpacing));
            }
            dc.SelectPen(PenDesc{gdi::PS_NULL, 0, 0});
            for (int i = 0; i < 41; ++i) {
                const int x = 110 + i * 22;
                dc.Rectangle(S(x), S(top - 25 + (i % 3) * 3), S(x) + 2, S(top + 16 + (i % 4) * 2));
            }
            dc.SelectPen(PenDesc{gdi::PS_SOLID, 0, 0});
            // Twenty beams of four lines each, slanted.
            for (int b = 0; b < 20; ++b) {
                const int x = 60 + b * 48;
                for (int k = 0; k < 4; ++k) {
                    dc.MoveTo(S(x), S(BeamY(top, b, 0)) + k);
                    dc.LineTo(S(x + 120), S(BeamY(top, b, 0) + BeamRise(b)) + k);
                }
            }
            dc.Arc(RECT{S(200), S(top + 45), S(480), S(top + 75)}, S(200), S(top + 60), S(480), S(top + 60));
            dc.Arc(RECT{S(600), S(top + 45), S(900), S(top + 80)}, S(600), S(top + 62), S(900), S(top + 62));
            dc.SelectFont(music, nullptr);
            for (int i = 0; i < 44; ++i) {
                const char byte = GlyphByte(i);
                dc.TextOut(S(100 + i * 21), S(top + 10 + (i % 7) * 5), std::string_view(&byte, 1));
            }
            dc.SelectFont(text, nullptr);
            dc.TextOut(S(60), S(top - 50), "Allegro moderato");
            dc.TextOut(S(900), S(top + 95), "cresc. poco a poco");
        }
    }

    void Draw(QPainter& p) const {
        QFont music(QString::fromStdString(musicFamily));
        music.setPixelSize(74);
        QFont text(QStringLiteral("Liberation Serif"));
        text.setPixelSize(18);
        text.setItalic(true);
        const QPen hairline(Qt::black, 0);
        for (int s = 0; s < kStaves; ++s) {
            const int top = StaffTop(s);
            p.setPen(hairline);
            for (int line = 0; line < 5; ++line) p.drawLine(60, top + line * kSpacing, 1039, top + line * kSpacing);
            for (int i = 0; i < 41; ++i) {
                const int x = 110 + i * 22;
                p.fillRect(QRect(QPoint(x, top - 25 + (i % 3) * 3), QPoint(x + 1, top + 15 + (i % 4) * 2)), Qt::black);
            }
            for (int b = 0; b < 20; ++b) {
                const int x = 60 + b * 48;
                for (int k = 0; k < 4; ++k) p.drawLine(x, BeamY(top, b, k), x + 119, BeamY(top, b, k) + BeamRise(b));
            }
            p.drawArc(QRect(200, top + 45, 279, 29), 0, 180 * 16);
            p.drawArc(QRect(600, top + 45, 299, 34), 0, 180 * 16);
            p.setFont(music);
            for (int i = 0; i < 44; ++i) {
                p.drawText(QPoint(100 + i * 21, top + 10 + (i % 7) * 5), QString(QChar(GlyphByte(i))));
            }
            p.setFont(text);
            p.drawText(QPoint(60, top - 50), QStringLiteral("Allegro moderato"));
            p.drawText(QPoint(900, top + 95), QStringLiteral("cresc. poco a poco"));
        }
    }
};

}  // namespace lyr::bench
