/*
 * Places the marks of one stem record outwards from its box, above and below at the same time.
 * MarkStack holds the next free place on either side and moves it one or two spaces with each mark
 * drawn, so the order of the calls decides which mark lies nearest the note. DrawStemMarks reads
 * the two-bit fields of the record in that order: articulations, fermata, ornaments, then bowings.
 * Tremolo strokes are placed on their own from the box and leave the stack as it is.
 */
#include "notation/layout/StemMarks.h"

#include <algorithm>

#include "notation/layout/SymbolLookup.h"
#include "notation/layout/SymbolMetrics.h"
#include "store/records/RecordLayouts.h"

namespace lyr {

namespace {

constexpr int kAbove = 2;  // a mark's two-bit field: 10 above, 11 below
constexpr int kBelow = 3;

// Picks one two-bit field from a byte: for 0xB0, shift 6 gives 2 (above), shift 4 gives 3 (below)
// and the lower shifts give 0.
int Field(int byte, int shift) { return (byte >> shift) & 3; }

// The running places of the marks above and below the stem.
class MarkStack {
public:
    MarkStack(DeviceContext* dc, const SymbolMetrics& metrics, int above, int below, int xAbove, int xBelow, int sz,
              int hz, int dy)
        : m_dc(dc), m_metrics(metrics), m_above(above), m_below(below), m_xAbove(xAbove), m_xBelow(xBelow),
          m_sz(sz), m_hz(hz), m_dy(dy) {}

    // At least a space above the top line and below the bottom line.
    void Limit() {
        // y grows downwards, so min and max can only push the places outwards. With a space of 10,
        // a staff height of 40 and dy 0, the upper place becomes -10 or less and the lower one 50
        // or more.
        m_above = std::min(m_above, m_dy - m_sz);
        m_below = std::max(m_below, m_dy + m_sz + m_hz);
    }

    // A mark by its two-bit field, with an optional accidental one space
    // further out (the place then moves two spaces).
    void Mark(int field, int glyphAbove, int glyphBelow, int accidental = 0) {
        Mark(field, glyphAbove, glyphBelow, m_xAbove, m_xBelow, accidental);
    }
    void Mark(int field, int glyphAbove, int glyphBelow, int xAbove, int xBelow, int accidental = 0) {
        // With the upper place at -10 and a space of 10, a mark with an accidental is drawn at -10
        // and its accidental at -20, and the next mark goes to -30. Field values 0 and 1 draw
        // nothing and leave both places alone.
        const int spaces = accidental ? 2 : 1;
        if (field == kAbove) {
            m_metrics.DrawSymbolCentred(m_dc, xAbove, m_above, glyphAbove);
            if (accidental) m_metrics.DrawSymbolCentred(m_dc, xAbove, m_above - m_sz, accidental);
            m_above -= spaces * m_sz;
        } else if (field == kBelow) {
            m_metrics.DrawSymbolCentred(m_dc, xBelow, m_below, glyphBelow);
            if (accidental) m_metrics.DrawSymbolCentred(m_dc, xBelow, m_below + m_sz, accidental);
            m_below += spaces * m_sz;
        }
    }

private:
    DeviceContext* m_dc;
    const SymbolMetrics& m_metrics;
    int m_above, m_below;
    int m_xAbove, m_xBelow;
    int m_sz, m_hz, m_dy;
};

}  // namespace

int DrawStemMarks(DeviceContext* dc, std::span<const std::uint8_t> stem, int headX, const CStaffGeometry& geometry,
                  int dx, int dy) {
    const SymbolMetrics metrics(&geometry);
    const int sz = geometry.m_nZoomSpacing;
    const int hz = geometry.m_nZoomHeight;
    const int bits = GetField(stem, rec::stem::kStemBits);
    const int duration = GetField(stem, rec::stem::kDuration);
    const bool down = (bits & rec::stem::kStemDown) != 0;

    const auto scaleX = [&geometry](int x) { return geometry.m_pZoom ? geometry.m_pZoom->Scale(x) : x; };
    const int boxLeft = scaleX(GetField(stem, rec::hdr::kBoxLeft));
    const int boxRight = scaleX(GetField(stem, rec::hdr::kBoxRight));
    const int boxTop = geometry.ZoomY(GetField(stem, rec::hdr::kBoxTop));
    const int boxBottom = geometry.ZoomY(GetField(stem, rec::hdr::kBoxBottom));

    // Beside the stem (e) and over the heads (a).
    int e = (bits & rec::stem::kStemUp) && (bits & rec::stem::kOwnFlags) ? (headX + boxLeft) / 2 : (boxLeft + boxRight) / 2;
    // e was found without the offset, so dx is added here; the y values get dy where they are
    // used.
    e += dx;
    const int a = headX + dx;

    // Both places start one space outside the stem's box. Marks on the side of the heads use e,
    // those at the stem's free end use a, which is why the two swap with the stem direction.
    MarkStack marks(dc, metrics, boxTop + dy - sz, dy + boxBottom + sz, down ? e : a, down ? a : e, sz, hz, dy);
    const int articulations = GetField(stem, rec::stem::kArticulations);
    // These two articulations come before the first Limit and may therefore lie inside the staff,
    // close to the note; everything stacked later stays outside the lines.
    marks.Mark(Field(articulations, 6), 52, 52);
    marks.Mark(Field(articulations, 4), 53, 53);
    marks.Limit();
    marks.Mark(Field(articulations, 2), 56, 56);
    marks.Mark(Field(articulations, 0), 54, 55);

    const int fermataBow = GetField(stem, rec::stem::kFermataBow);
    marks.Limit();
    // With stem bits set and a duration of 3 or more the fermata uses the same x as the
    // articulations; otherwise it is placed at e on both sides.
    const bool longNote = bits != 0 && duration >= 3;
    marks.Mark(Field(fermataBow, 0), 68, 69, longNote && !down ? a : e, longNote && down ? a : e);

    const int mordent = GetField(stem, rec::stem::kMordent);
    marks.Limit();
    marks.Mark(Field(mordent, 6), 57, 57, OrnamentAccidentalGlyph(mordent));
    const int inverted = GetField(stem, rec::stem::kInvertedMordent);
    marks.Limit();
    marks.Mark(Field(inverted, 6), 58, 58, OrnamentAccidentalGlyph(inverted));
    const int turn = GetField(stem, rec::stem::kTurn);
    // No Limit is needed first, since the places have moved only outwards since the last one.
    marks.Mark(Field(turn, 6), 120, 120, OrnamentAccidentalGlyph(turn));

    if (const int strokes = GetField(stem, rec::stem::kTremolo) & 0x07; strokes != 0) {
        // The low three bits give 1 to 7 strokes and so glyphs 74 to 80.
        const int glyph = 73 + strokes;
        int top = boxTop + dy;
        int bottom = dy + boxBottom;
        const int headHeight = metrics.GetSymbolHeight(dc, 13);
        if (down) {
            top += headHeight;
        } else {
            bottom -= headHeight;
        }
        const int width = metrics.GetSymbolWidth(dc, glyph);
        const int height = metrics.GetSymbolHeight(dc, glyph);
        // The strokes sit a third of a space inside the free end of the stem. For a down stem
        // ending at 80 with a space of 12 and a glyph 20 high, the top is 80 - 4 - 20 = 56.
        metrics.DrawSymbol(dc, a - width / 2, down ? bottom - sz / 3 - height : top + sz / 3, glyph, nullptr);
    }

    // Bowings share the fermata's byte and go above whatever the stem direction; drawn last, they
    // are the outermost marks, and both can be stacked.
    if (fermataBow & rec::stem::kUpBow) marks.Mark(kAbove, 122, 122);
    if (fermataBow & rec::stem::kDownBow) marks.Mark(kAbove, 121, 121);
    return 1;
}

}  // namespace lyr
