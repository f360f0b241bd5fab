#pragma once
// A painter of synthetic music pages for the recognition tests: staves with a
// given line spacing, thickness and skew, barlines, filled and hollow note
// heads, stems, beams and speckle noise, on a bilevel image of the imaging
// library (a set bit is black; rows bottom-up, padded to 32 bits).

#include <cstdint>
#include <span>
#include <vector>

#include "imaging/library/ImageObject.h"
#include "recognition/analysis/PageHeader.h"

namespace lyr::test {

// A stave of five lines. A line of thickness t at nominal row y covers rows
// y … y + t − 1. With dropEvery = d ≠ 0 the lines fall one row every d pixels
// to the right (rise for d < 0), counted from the left x.
struct StaffLayout {
    int left = 0;
    int right = 0;  // exclusive
    int top = 0;    // nominal row of line 1 at the left x
    int spacing = 20;
    int thickness = 2;
    int dropEvery = 0;
};

class PageSynth {
public:
    PageSynth(int width, int height, int dpi = 300);
    ~PageSynth();
    PageSynth(const PageSynth&) = delete;
    PageSynth& operator=(const PageSynth&) = delete;

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    const ImageObject& Image() const { return m_image; }

    // Pixels outside the page are ignored (reads answer white).
    void Set(int x, int y, bool black = true);
    bool Black(int x, int y) const;
    void FillRect(int left, int top, int right, int bottom, bool black = true);

    // Nominal row of line `line` (0 = top) of the stave at x.
    static int LineY(const StaffLayout& staff, int line, int x);
    // One line from left to right (exclusive) with the stave's thickness and skew.
    void SkewedLine(int left, int right, int y, int thickness, int dropEvery);
    void Staff(const StaffLayout& staff);

    // A vertical bar from `top` to `bottom` (exclusive), `thickness` wide from x.
    void Barline(int x, int top, int bottom, int thickness);
    void Stem(int x, int top, int bottom, int thickness) { Barline(x, top, bottom, thickness); }
    // An ellipse a little wider than the line spacing centred at (cx, cy).
    void FilledHead(int cx, int cy, int spacing);
    void HollowHead(int cx, int cy, int spacing);
    // A beam from (x1, y1) to (x2, y2): `thickness` rows below the straight
    // line between them, for every x of [x1, x2].
    void Beam(int x1, int y1, int x2, int y2, int thickness);
    // `count` parallel beams, each `thickness` rows, `gap` white rows apart:
    // the first as Beam, the others below it (above it for a negative gap).
    void BeamStack(int x1, int y1, int x2, int y2, int thickness, int count, int gap);
    // A ledger line `width` wide centred at cx, rows y … y + thickness − 1.
    void LedgerLine(int cx, int y, int width, int thickness);
    // A note head `width` × `height` centred at (cx, cy), its axis turned
    // `tilt` degrees (counter-clockwise on the page); a hollow one has a
    // hole turned further, thin at its long sides like an engraved half note.
    void Head(int cx, int cy, int width, int height, double tilt, bool hollow);
    // A filled round dot (a repeat dot) of the given diameter centred at (cx, cy).
    void Dot(int cx, int cy, int diameter);
    // A curly brace over the rows [top, bottom): its tips at the right x
    // (exclusive) on the first and last rows, its point `width` columns
    // further left at the middle row, and a stroke up to `stroke` pixels thick
    // at the middle of each half, thin at the tips and the point.
    void Brace(int right, int top, int bottom, int width, int stroke);
    // A straight bracket: a bar `thickness` wide from x over [top, bottom)
    // whose ends turn right in short hooks above the top and below the bottom.
    void Bracket(int x, int top, int bottom, int thickness);
    // A whole note without a stem, about 1.7 × 1 spacings, centred at (cx,
    // cy): an upright ellipse with an oval hole turned as engravers turn it.
    void WholeNote(int cx, int cy, int spacing);
    // Articulation marks. A stroke `stroke` pixels wide from (x1, y1) to
    // (x2, y2), round at its ends.
    void Stroke(int x1, int y1, int x2, int y2, int stroke);
    // A tenuto bar `width` × `thickness` centred at (cx, cy).
    void TenutoBar(int cx, int cy, int width, int thickness);
    // An accent ">" in the box left … left + width, top … top + height.
    void AccentWedge(int left, int top, int width, int height, int stroke);
    // A V `width` wide and `height` high whose tip is at (cx, tipY); it opens
    // upward (a soft accent below, an up bow) when `tipAtBottom`.
    void VWedge(int cx, int tipY, int width, int height, int stroke, bool tipAtBottom);
    // A fermata: a half ring of outer radius `radius` round (cx, baseY),
    // arching up (above a note) or down, with a dot of `dot` pixels inside.
    void FermataArc(int cx, int baseY, int radius, int stroke, int dot, bool archUp);
    // Flips every pixel with the given probability (the same for the same seed).
    void Noise(double probability, unsigned seed);

    // The page's bits and the header that describes them in the library's
    // polarity (a set bit is black).
    std::span<const std::uint8_t> Bits() const;
    std::span<std::uint8_t> MutableBits();
    PageHeader Header() const;

    // The padding bits (beyond the width) of row y set to `black`.
    void SetPadding(int y, bool black);

private:
    void Ellipse(int cx, int cy, double rx, double ry, double innerRx, double innerRy);
    static bool InHeadOutline(double dx, double dy, double rx, double ry, double radians);

    ImageObject m_image;
    int m_nWidth;
    int m_nHeight;
};

// A bilevel image from rows of '#' (black) and '.' (white), top row first, in
// a painter of the same size.
void PaintRows(PageSynth& page, const std::vector<const char*>& rows);

}  // namespace lyr::test
