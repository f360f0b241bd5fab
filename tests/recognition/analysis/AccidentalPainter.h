#pragma once
// Sharps, naturals and flats painted as an engraver draws them at 300 dpi
// with a line spacing of 20 (a stave 80 high): thin vertical strokes, thick
// crossing beams rising to the right, a flat's stem reaching above its bowl.

#include "store/records/Rect16.h"
#include "tests/recognition/support/PageSynth.h"

namespace lyr::test {

inline constexpr int kLineSpacing = 20;
inline constexpr int kStaveHeight = 4 * kLineSpacing;

// The box a score judges a painted sign in and the y of its centre.
struct AccidentalBox {
    CShortRect box{};
    int yMid = 0;
};

struct AccidentalBoxes {
    AccidentalBox sharp, natural, flat;
};

// A beam `thickness` rows thick from x1 to x2 (exclusive) whose top is at
// `y` at x1 and rises one row every four columns.
inline void RisingBeam(PageSynth& page, int x1, int x2, int y, int thickness) {
    for (int x = x1; x < x2; ++x) page.FillRect(x, y - (x - x1) / 4, x + 1, y - (x - x1) / 4 + thickness);
}

// A sharp centred at (cx, cy): strokes 3 wide, the left one lower, beams 8 thick.
inline AccidentalBox PaintSharp(PageSynth& page, int cx, int cy) {
    page.FillRect(cx - 7, cy - 26, cx - 4, cy + 30);
    page.FillRect(cx + 4, cy - 30, cx + 7, cy + 26);
    RisingBeam(page, cx - 12, cx + 12, cy - 12, 8);
    RisingBeam(page, cx - 12, cx + 12, cy + 10, 8);
    const int k = 2 * kStaveHeight / 5;
    return {CShortRect{static_cast<std::int16_t>(cx - 12), static_cast<std::int16_t>(cy - k),
                       static_cast<std::int16_t>(cx + 12), static_cast<std::int16_t>(cy + k)},
            cy};
}

// A natural centred at (cx, cy): the left stroke up from the lower beam,
// the right one down from the upper beam, the beams between them; judged
// in the box from stroke to stroke, as the stroke search leaves it.
inline AccidentalBox PaintNatural(PageSynth& page, int cx, int cy) {
    page.FillRect(cx - 7, cy - 32, cx - 4, cy + 14);
    page.FillRect(cx + 4, cy - 14, cx + 7, cy + 32);
    RisingBeam(page, cx - 7, cx + 7, cy - 12, 7);
    RisingBeam(page, cx - 7, cx + 7, cy + 8, 7);
    const int k = 2 * kStaveHeight / 5;
    return {CShortRect{static_cast<std::int16_t>(cx - 7), static_cast<std::int16_t>(cy - k),
                       static_cast<std::int16_t>(cx + 7), static_cast<std::int16_t>(cy + k)},
            cy};
}

// A flat whose stem stands at x and whose bowl ends on row `bottom` − 1:
// the stem reaches 50 rows above, the bowl 26 rows high, widest and
// thickest at its upper right, closing in to the stem at its foot.
inline AccidentalBox PaintFlat(PageSynth& page, int x, int cy) {
    const int bottom = cy + kStaveHeight / 4;
    page.FillRect(x, bottom - 50, x + 3, bottom);
    const int bowlTop = bottom - 26;
    for (int y = bowlTop; y < bottom; ++y) {
        const int fromTop = y - bowlTop;
        // Widest a third of the way down, narrowing to the stem at the foot.
        const int reach = fromTop < 9 ? 9 + fromTop : 18 - (fromTop - 9) * 15 / 17;
        page.FillRect(x + 3, y, x + 3 + reach, y + 1);
        // The hole: inside the bowl from its fourth row to four rows above its foot.
        if (fromTop >= 4 && fromTop < 22) {
            const int inner = reach - (fromTop < 12 ? 6 : 4);
            if (inner > 1) page.FillRect(x + 3, y, x + 3 + inner, y + 1, false);
        }
    }
    return {CShortRect{static_cast<std::int16_t>(x - 1), static_cast<std::int16_t>(cy - kStaveHeight / 4),
                       static_cast<std::int16_t>(x + 20), static_cast<std::int16_t>(bottom)},
            cy};
}

// The three signs side by side, centred on row cy.
inline AccidentalBoxes PaintAccidentals(PageSynth& page, int cy) {
    AccidentalBoxes boxes;
    boxes.sharp = PaintSharp(page, 60, cy);
    boxes.natural = PaintNatural(page, 140, cy);
    boxes.flat = PaintFlat(page, 210, cy);
    return boxes;
}

}  // namespace lyr::test
