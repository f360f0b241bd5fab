/*
 * Draws single notation symbols, lines, curves and beams from their stream records. Each drawing
 * function starts with Open, which fetches the record, tests its visibility and picks its colour;
 * an empty Frame ends the function with 1. Glyphs are placed relative to the staff, while lines
 * and grips are drawn directly on the DC in view coordinates that include the staff's zoomed
 * origin. The caller must already have selected the music font for the staff. While the score is
 * being dragged, trills, hairpins, curves and beams also show grips.
 */
#include "notation/layout/SymbolDrawing.h"

#include <algorithm>
#include <cstdint>

#include "model/elements/ChordElements.h"
#include "model/elements/ElementGroups.h"
#include "model/elements/GuitarChordElement.h"
#include "model/elements/RecordAccess.h"
#include "model/elements/StaffScans.h"
#include "notation/layout/BeamDrawing.h"
#include "notation/layout/NotePlacement.h"
#include "model/elements/ScoreElement.h"
#include "model/score/EMFScore.h"
#include "model/score/EditScore.h"
#include "model/score/ViewSettings.h"
#include "notation/layout/DebugOverlay.h"
#include "notation/layout/GuitarChordDrawing.h"
#include "notation/layout/MusicFontDC.h"
#include "notation/layout/NotationServices.h"
#include "notation/layout/ScoreEditState.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/SymbolMetrics.h"
#include "platform/gfx/DeviceContext.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace {

// Symbol codes from this value up are text symbols and need the text font; smaller codes are
// glyphs of the music font.
constexpr int kTextSymbolBase = 1000;
constexpr int kSmallEight = 86;
constexpr int kNatural = 39;
constexpr int kSharp = 31;
constexpr int kFlat = 35;
constexpr int kWave = 94;
constexpr int kArpeggioGlyph = 128;
constexpr int kSharpKind = 16;
constexpr int kMaxKeyAccidentals = kKeyAccidentalPlaces;

// The record, its colour and rectangle, after the visibility test and the
// debug rectangle; empty when there is nothing to draw.
struct Frame {
    // Points into the score's stream and is set last by Open, so any earlier exit leaves the frame
    // testing false even if the rectangle is filled.
    RecordBytes record;
    COLORREF colour = 0;
    RECT rect{};
    explicit operator bool() const { return !record.empty(); }
};

Frame Open(CEMFScore* score, int row, DeviceContext* dc, int offset, const CStaffGeometry& g) {
    Frame frame;
    if (!score || !dc) return frame;
    const std::uint8_t* data = CScoreElement(score, row, offset).GetData();
    if (!data) return frame;
    const RecordBytes record(data, data[4]);
    const int split = RecordRect(record, &frame.rect, g);
    // Tested before the colour is looked up and before anything is drawn, so records outside the
    // clip cost little.
    if (!dc->RectVisible(frame.rect)) return frame;
    DrawDebugRect(dc, frame.rect, split);
    frame.colour = NotationCalls().RecordColor(score, row, offset, g);
    frame.record = record;
    return frame;
}

// A glyph symbol in the record colour, or a text symbol in its font scope.
void DrawCode(DeviceContext* dc, const CStaffGeometry& g, int x, int y, int code, COLORREF colour) {
    const SymbolMetrics metrics(&g);
    // The two kinds differ in how the colour gets in: the text font scope takes it as an argument
    // and ends with this block, while a music glyph sets the DC's text colour and leaves it set.
    if (code >= kTextSymbolBase) {
        MusicFontDC font(dc, 1, g.m_nZoomSpacing, colour, gdi::TRANSPARENT);
        metrics.DrawSymbol(dc, x, y, code, nullptr);
        return;
    }
    dc->SetTextColor(colour);
    metrics.DrawSymbol(dc, x, y, code, nullptr);
}

// Relative to the staff, as DrawCode expects it, unlike Frame::rect, which is in view coordinates.
POINT TopLeft(const CStaffGeometry& g, RecordBytes record) {
    const CShortRect box = RecordBox(record);
    return POINT{g.ZoomPoint(box.left, 0).x, g.ZoomY(box.top)};
}

// A score without an edit state counts as not being dragged, so it is drawn without grips.
bool Dragging(CEMFScore* score) {
    const ScoreEditState* state = EditStateOf(*score);
    return state && state->Owner().m_nDragState != 0;
}

RECT Rect(const CShortRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// Takes view coordinates; callers holding staff-relative values must add the zoomed origin first.
// The square uses whatever pen and brush are selected.
void Grip(DeviceContext* dc, int x, int y) { dc->Rectangle(x - 3, y - 3, x + 3, y + 3); }

}  // namespace

// Key signature steps by clef row, in writing order.
const std::uint8_t* KeyAccidentalSteps(int clef, bool sharps) {
    // Steps count half spaces with 136 as the top line of five, so in row 0 the first sharp is on
    // the top line and the first flat, at 132, on the middle one. Callers must keep their index
    // within a row.
    static constexpr std::uint8_t kSharpSteps[5][kKeyAccidentalPlaces] = {
        {136, 133, 137, 134, 131, 135, 132}, {134, 131, 135, 132, 129, 133, 130}, {133, 130, 134, 131, 135, 132, 136},
        {135, 132, 136, 133, 137, 134, 131}, {130, 134, 131, 135, 132, 136, 133}};
    static constexpr std::uint8_t kFlatSteps[5][kKeyAccidentalPlaces] = {
        {132, 135, 131, 134, 130, 133, 129}, {130, 133, 129, 132, 128, 131, 127}, {129, 132, 128, 131, 134, 137, 133},
        {131, 134, 130, 133, 129, 132, 128}, {133, 136, 132, 135, 131, 134, 130}};
    int row = 0;
    // Clefs 8 and 9 share the row of clef 2, as their small eight does not change where
    // accidentals are written. Codes not listed use row 0.
    switch (clef) {
        case 2:
        case 8:
        case 9: row = 1; break;
        case 3: row = 2; break;
        case 4: row = 3; break;
        case 5: row = 4; break;
        default: break;
    }
    return sharps ? kSharpSteps[row] : kFlatSteps[row];
}

ClefGlyph ClefGlyphOf(int code) {
    // Gives the glyph and its vertical offset in hundredths of the staff height. Several codes
    // share one entry, and DrawClef tells them apart by adding a small eight; 6 and 7 reach the
    // default entry in this way.
    switch (code) {
        case 2: case 8: case 9: return {25, 0};
        case 3: return {26, 25};
        case 4: return {26, 0};
        case 5: return {26, -25};
        case 10: return {119, 25};
        case 129: case 134: case 135: return {27, 0};
        case 130: case 136: case 137: return {28, 7};
        case 131: return {29, 44};
        case 132: return {29, 18};
        case 133: return {29, -8};
        default: return {24, -30};
    }
}

int DrawClef(CEMFScore* score, int row, DeviceContext* dc, int offset, const CStaffGeometry& g) {
    const Frame f = Open(score, row, dc, offset, g);
    if (!f) return 1;
    const int code = GetField(f.record, rec::clef::kKind);
    const ClefGlyph clef = ClefGlyphOf(code);
    const SymbolMetrics metrics(&g);
    const CShortRect box = RecordBox(f.record);
    const int x = g.ZoomPoint(box.left, 0).x;
    const int hz = g.m_nZoomHeight;
    // Turns hundredths into pixels: offset 25 at a zoomed height of 80 gives (2000 + 50) / 100 =
    // 20. A one-line staff replaces this value on the next line.
    int y = (hz * clef.offsetPercent + 50) / 100;
    if (g.m_bOneLine) y = (hz * ((g.m_nHeight - metrics.GlyphMetricY(clef.glyph, 0)) / 2) + 50) / 100;
    DrawCode(dc, g, x, y, clef.glyph, f.colour);
    // Dropping the high bit lets both code ranges share the tests below: 134 becomes 6 and 137
    // becomes 9. Codes 6 and 8 put the eight at the top left of the box, 7 and 9 at the bottom
    // right.
    const int low = code & 0x7F;
    if (low == 6 || low == 8) DrawCode(dc, g, x, g.ZoomY(box.top), kSmallEight, f.colour);
    if (low == 7 || low == 9) {
        const int w = metrics.GetSymbolWidth(dc, kSmallEight);
        const int h = metrics.GetSymbolHeight(dc, kSmallEight);
        DrawCode(dc, g, g.ZoomPoint(box.right, 0).x - w, g.ZoomY(box.bottom) - h, kSmallEight, f.colour);
    }
    return 1;
}

int DrawKeySignature(CEMFScore* score, int row, DeviceContext* dc, int offset, const CStaffGeometry& g) {
    const Frame f = Open(score, row, dc, offset, g);
    if (!f) return 1;
    const SymbolMetrics metrics(&g);
    // Bytes 18 to 22 hold the old kind, the number of naturals, the new kind, the number of
    // accidentals and the clef. A shorter record reads as 0 for what it lacks.
    const int oldKind = f.record.size() > 18 ? f.record[18] : 0;
    // Both counts come from the record and are limited here because they index the step tables.
    const int naturals = std::min<int>(f.record.size() > 19 ? f.record[19] : 0, kMaxKeyAccidentals);
    const int newKind = f.record.size() > 20 ? f.record[20] : 0;
    const int count = std::min<int>(f.record.size() > 21 ? f.record[21] : 0, kMaxKeyAccidentals);
    const int clef = f.record.size() > 22 ? f.record[22] : 0;
    int x = TopLeft(g, f.record).x;
    const std::uint8_t* oldSteps = KeyAccidentalSteps(clef, oldKind == kSharpKind);
    // Naturals continue after the accidentals the new key keeps; never past the row.
    const int first = newKind == oldKind ? count : 0;
    const SIZE natural = metrics.GetSymbolSize(dc, kNatural);
    // Going from four sharps to two gives count 2 and 2 naturals, so places 2 and 3 of the old key
    // are cancelled. When the kind changes, the loop starts at place 0.
    for (int i = first; i < std::min(first + naturals, kMaxKeyAccidentals); ++i) {
        DrawCode(dc, g, x, g.StepY(oldSteps[i], 1) - natural.cy / 2, kNatural, f.colour);
        // Naturals are set one and a half widths apart, so a width of 8 advances by 12; the new
        // accidentals continue from the x reached here.
        x += natural.cx * 3 / 2;
    }
    const bool sharps = newKind == kSharpKind;
    const std::uint8_t* steps = KeyAccidentalSteps(clef, sharps);
    const int glyph = sharps ? kSharp : kFlat;
    const SIZE size = metrics.GetSymbolSize(dc, glyph);
    for (int i = 0; i < count; ++i) {
        // A sharp is centred on its step, but a flat is raised by two thirds of its height, 12 of
        // 18, because its round part is at the bottom and has to lie on the step.
        const int raise = sharps ? size.cy / 2 : 2 * size.cy / 3;
        DrawCode(dc, g, x, g.StepY(steps[i], 1) - raise, glyph, f.colour);
        x += size.cx;
    }
    return 1;
}

int DrawRepeatSign(CEMFScore* score, int row, DeviceContext* dc, int offset, const CStaffGeometry& g) {
    static constexpr int kSymbols[] = {1015, 1016, 1017, 1018, 1019, 67, 1020, 117, 1021, 118, 1035, 1036};
    const Frame f = Open(score, row, dc, offset, g);
    if (!f) return 1;
    const int code = GetField(f.record, rec::mark::kCode);
    // The code indexes the table after subtracting 1, so values outside 1 to 12 must stop here;
    // they draw nothing and still count as drawn.
    if (code < 1 || code > 12) return 1;
    const POINT at = TopLeft(g, f.record);
    const int symbol = kSymbols[code - 1];
    // Code 9 consists of a text symbol and glyph 117 set flush with its right end: with a text 60
    // wide and a glyph 20 wide, the glyph starts 40 to the right of the box.
    if (code == 9) {
        const SymbolMetrics metrics(&g);
        int textWidth = 0;
        {
            // The text can be measured only while its own font is selected. The inner block ends
            // that scope before glyph 117 is measured in the music font.
            MusicFontDC font(dc, 1, g.m_nZoomSpacing, f.colour, gdi::TRANSPARENT);
            textWidth = metrics.GetSymbolWidth(dc, symbol);
        }
        DrawCode(dc, g, at.x + textWidth - metrics.GetSymbolWidth(dc, 117), at.y, 117, f.colour);
    }
    DrawCode(dc, g, at.x, at.y, symbol, f.colour);
    return 1;
}

int DrawDynamic(CEMFScore* score, int row, DeviceContext* dc, int offset, const CStaffGeometry& g) {
    // Listed in the order of the record codes, which differs from that of the symbol numbers: code
    // 1 gives 1013, while code 11 gives 1011.
    static constexpr int kSymbols[] = {1013, 1014, 1023, 1024, 1025, 1026, 1028, 1029,
                                       1030, 1031, 1011, 1012, 1022, 1032, 1027};
    const Frame f = Open(score, row, dc, offset, g);
    if (!f) return 1;
    const int code = GetField(f.record, rec::mark::kCode);
    if (code < 1 || code > 15) return 1;
    const POINT at = TopLeft(g, f.record);
    DrawCode(dc, g, at.x, at.y, kSymbols[code - 1], f.colour);
    return 1;
}

int DrawTempo(CEMFScore* score, int row, DeviceContext* dc, int offset, const CStaffGeometry& g) {
    const Frame f = Open(score, row, dc, offset, g);
    if (!f) return 1;
    const int code = GetField(f.record, rec::temp::kIndex);
    if (code < 1 || code > 8) return 1;
    const POINT at = TopLeft(g, f.record);
    // Tempo symbols are numbered in step with their codes, so 1 to 8 become 1000 to 1007 without a
    // table.
    DrawCode(dc, g, at.x, at.y, kTextSymbolBase + code - 1, f.colour);
    return 1;
}

int DrawTrill(CEMFScore* score, int row, DeviceContext* dc, int offset, const CStaffGeometry& g) {
    const Frame f = Open(score, row, dc, offset, g);
    if (!f) return 1;
    int glyph = -1;
    switch (f.record.size() > 18 ? f.record[18] : 0) {
        case 1: glyph = 70; break;
        case 2: glyph = 71; break;
        case 4: glyph = 72; break;
        case 6: glyph = 73; break;
        // Returns before the pen is changed, so an unknown variant needs nothing put back.
        default: return 1;
    }
    const SymbolMetrics metrics(&g);
    const POINT at = TopLeft(g, f.record);
    DrawCode(dc, g, at.x, at.y, glyph, f.colour);
    const PenDesc oldPen = dc->SelectPen(PenDesc{gdi::PS_SOLID, 0, f.colour});
    const SIZE head = metrics.GetSymbolSize(dc, glyph);
    const SIZE wave = metrics.GetSymbolSize(dc, kWave);
    // The wavy line starts half a space to the right of the sign and is centred on its height.
    int e = at.x + head.cx + g.m_nZoomSpacing / 2;
    const int y = at.y + head.cy / 2 - wave.cy / 2;
    // Advancing by slightly less than the glyph's width makes neighbouring waves overlap and look
    // joined: width 16 advances 15. The minimum of 1 guarantees that the loop below ends.
    const int w = std::max(wave.cx * 15 / 16, 1);
    int v = g.ZoomPoint(RecordBox(f.record).right, 0).x;
    if (e < v) {
        // The limit is moved in by one advance so that the last wave does not run past the box.
        // With e 100, v 150 and w 15, waves go to 100, 115 and 130; v is then put back because the
        // grip marks the true end.
        v -= w;
        for (; v > e; e += w) metrics.DrawSymbol(dc, e, y, kWave, nullptr);
        v += w;
    }
    if (Dragging(score)) {
        // e and v are relative to the staff, so the origin is added here for the grips.
        Grip(dc, v + g.m_nZoomLeft, y + g.m_nZoomTop);
        Grip(dc, at.x + g.m_nZoomLeft, y + g.m_nZoomTop);
    }
    dc->SelectPen(oldPen);
    return 1;
}

int DrawHairpin(CEMFScore* score, int row, DeviceContext* dc, int offset, const CStaffGeometry& g) {
    const Frame f = Open(score, row, dc, offset, g);
    if (!f) return 1;
    const PenDesc oldPen = dc->SelectPen(PenDesc{gdi::PS_SOLID, 0, f.colour});
    // Byte 18 with the value 1 makes the hairpin open to the right, a crescendo; other values open
    // it to the left. Two lines then run from the open side through the point, as one path.
    const bool openRight = f.record.size() > 18 && f.record[18] == 1;
    const int open = openRight ? f.rect.right : f.rect.left;
    const int point = openRight ? f.rect.left : f.rect.right;
    const int middle = (f.rect.top + f.rect.bottom) / 2;
    dc->MoveTo(open, f.rect.top);
    dc->LineTo(point, middle);
    dc->LineTo(open, f.rect.bottom);
    if (Dragging(score)) {
        Grip(dc, open, f.rect.top);
        Grip(dc, open, f.rect.bottom);
        Grip(dc, point, middle);
    }
    dc->SelectPen(oldPen);
    return 1;
}

int DrawCurve(CEMFScore* score, int row, DeviceContext* dc, int offset, const CStaffGeometry& g) {
    const Frame f = Open(score, row, dc, offset, g);
    // The second rectangle starts at byte 30 and takes eight bytes, so a record shorter than 38
    // has no full curve.
    if (!f || f.record.size() < 38) return 1;
    const std::uint32_t tag = RecordTag(f.record.data());
    RECT a = Rect(ReadRect16(f.record, 22));
    RECT b = Rect(ReadRect16(f.record, 30));
    g.ZoomRect(&a);
    g.ZoomRect(&b);
    const int x0 = g.m_nZoomLeft, y0 = g.m_nZoomTop;
    // The rectangles serve as point pairs: the first holds the start and its control point, the
    // second the other control point and the end. Left may therefore exceed right, and they must
    // not be normalised.
    const POINT points[4] = {{a.left + x0, a.top + y0}, {a.right + x0, a.bottom + y0},
                             {b.left + x0, b.top + y0}, {b.right + x0, b.bottom + y0}};
    const PenDesc oldPen = dc->SelectPen(PenDesc{gdi::PS_SOLID, 0, f.colour});
    const int uz = g.m_nZoomUnit;
    // Slurs come out thicker than ties: with a unit of 8 a slur gets (8 + 2) * 5 / 4 = 12 and a
    // tie (8 - 2) * 5 / 4 = 7. Below a unit of 4 the difference is 0.
    const int slant = (tag == tag::kSlur || tag == tag::kSluEnd) ? uz / 4 : -(uz / 4);
    NotationCalls().DrawBezierCurve(*dc, points, Dragging(score) ? 0 : 1, std::max((uz + slant) * 5 / 4, 1));
    // The straight lines join each end of the curve to its control point, so the shape can be read
    // from the grips.
    if (Dragging(score)) {
        dc->MoveTo(points[0].x, points[0].y);
        dc->LineTo(points[1].x, points[1].y);
        dc->MoveTo(points[2].x, points[2].y);
        dc->LineTo(points[3].x, points[3].y);
        Grip(dc, points[1].x, points[1].y);
        Grip(dc, points[2].x, points[2].y);
        // Just a slur shows grips at its two ends; other curves show those of the control points
        // alone.
        if (tag == tag::kSlur) {
            Grip(dc, points[0].x, points[0].y);
            Grip(dc, points[3].x, points[3].y);
        }
    }
    dc->SelectPen(oldPen);
    return 1;
}

int DrawPedalLine(CEMFScore* score, int row, DeviceContext* dc, int offset, const CStaffGeometry& g) {
    const Frame f = Open(score, row, dc, offset, g);
    if (!f) return 1;
    CPedalGroup pedal(score, row, offset);
    const std::uint8_t* first = pedal.GetFirstData();
    if (pedal.GetCount() == 0 || !first) return 1;
    // The style is taken from the first member of the group, which decides for the whole pedal
    // line.
    const int style = GetField(RecordBytes(first, first[4]), rec::pedd::kStyle);
    // Another style is refused with 0 before the pen is selected, so there is nothing to restore.
    if (style != 16 && style != 32) return 0;
    const PenDesc oldPen = dc->SelectPen(PenDesc{gdi::PS_SOLID, 0, f.colour});
    const RECT& r = f.rect;
    dc->MoveTo(r.left, r.top);
    dc->LineTo(r.left, r.bottom);
    if (style == 16) {
        const int s = g.m_nZoomSpacing;
        // The first and last members are the ends of the line, so the loop visits those between
        // them. Each adds a notch: at x 100 with a space of 10 and a box from 40 to 60, the path
        // runs through (90, 60), (100, 50) and (110, 60).
        for (int n = 1; n + 1 < pedal.GetCount(); ++n) {
            const std::uint8_t* mark = pedal.GetMemberData(n);
            if (!mark) continue;
            const int x = r.left + g.ZoomY(GetField(RecordBytes(mark, mark[4]), rec::pedEnd::kDistance));
            dc->LineTo(x - s, r.bottom);
            dc->LineTo(x, r.bottom - (r.bottom - r.top) / 2);
            dc->LineTo(x + s, r.bottom);
        }
        dc->LineTo(r.right, r.bottom);
        dc->LineTo(r.right, r.top);
    } else {
        dc->LineTo(r.right, r.top);
        dc->LineTo(r.right, r.bottom);
    }
    dc->SelectPen(oldPen);
    return 1;
}

int DrawBeam(CEMFScore* score, int row, DeviceContext* dc, int offset, const CStaffGeometry& g) {
    const Frame f = Open(score, row, dc, offset, g);
    if (!f) return 1;
    BeamLine line{};
    int direction = 0, kind = 0;
    // Supplies the line the beam follows and the flags; without it no stem can be given an end, so
    // drawing stops with 0.
    if (!NotationCalls().BeamGeometry(score, row, offset, g, &line.from, &line.to, &direction, &kind)) return 0;
    const bool grace = (kind & 0x100) != 0;
    const bool downward = direction != 0;
    const int hz = g.m_nZoomHeight;
    // Beam thickness and the gap between beams are hundredths of the staff height, smaller for
    // grace notes. A zoomed height of 80 gives 10 and 6 for normal beams.
    const int t = ((grace ? 7 : 13) * hz + 50) / 100;
    const int gap = ((grace ? 4 : 8) * hz + 50) / 100;
    const SymbolMetrics metrics(&g);
    const int w = metrics.GetSymbolWidth(dc, grace ? 88 : 13);
    const int s = g.ZoomY(20);
    const int uz = g.m_nZoomUnit;
    // The scan finds the first beam record after the stem that carries this one.
    CBeamScan scan(score, row, CStemElement(score, row, offset).Offset(), -1);
    int stemOffset = scan.Begin(grace ? tag::kGrcn : tag::kVrte);
    if (stemOffset < 0) return 1;
    // Fetches the record anew from its offset and gives an empty span when there is none, which
    // the length tests turn into an end of the scan.
    const auto stemAt = [&](int at) {
        const std::uint8_t* r = CScoreElement(score, row, at).GetData();
        return r ? RecordBytes(r, r[4]) : RecordBytes{};
    };
    const RecordBytes firstStem = stemAt(stemOffset);
    if (firstStem.size() < 32) return 1;
    // From here on stems and beams take the colour of the first stem and not that of the beam
    // record.
    const COLORREF colour = NotationCalls().StemColor(score, row, stemOffset, g);
    dc->SetTextColor(colour);
    const PenDesc oldPen = dc->SelectPen(PenDesc{gdi::PS_SOLID, 0, colour});
    // The first stem's side is the reference; stems pointing the other way are recognised by
    // comparing with it.
    const bool firstUp = StemHeadsBeyond(firstStem);
    // A beam carried over from the previous system: segments closed at a middle stem move right by s,
    // those closed after the last stem start s further left.
    const int carried = GetField(firstStem, rec::stem::kBeamAcrossBar) == 0xF0 ? s : 0;
    // Bounds the two arrays. The beam counts of each stem are cut to this number before they are
    // used as an index.
    constexpr int kLevels = 16;
    int start[kLevels] = {}, end[kLevels] = {};
    const auto open = [&](int i, int x, int left, int right) {
        // Starts level i at this stem, reaching one head width to a side that has a beam there.
        // With x 200, w 10, one beam on the left and none on the right, level 0 spans 190 to 200,
        // a short stub.
        start[i] = x - (i < left ? w : 0);
        end[i] = x + (i < right ? w : 0);
    };
    int levels = -1;
    RecordBytes last = firstStem;
    for (; stemOffset >= 0; stemOffset = scan.Next()) {
        const RecordBytes stem = stemAt(stemOffset);
        if (stem.size() < 32) break;
        last = stem;
        const int left = std::min(StemBeamsLeft(stem), kLevels), right = std::min(StemBeamsRight(stem), kLevels);
        const int n = std::max(left, right);
        const int x = StemAnchorX(stem, w, &g);
        // A stem on the other side of the beam gets the depth of the whole stack as extra length:
        // two beams 13 thick with a gap of 8 give 21 * 2 - 8 = 34.
        const int extra = StemHeadsBeyond(stem) == firstUp ? 0 : (t + gap) * n - gap;
        DrawBeamedStem(dc, x, line, stem, g, colour, grace, extra);
        if (levels < 0) {
            for (int i = 0; i < n; ++i) open(i, x, left, right);
        } else {
            // Levels present at both stems grow to the new one and levels first seen here are
            // opened. Drawing waits until a level stops or the stems run out, so a long beam
            // becomes one segment.
            for (int i = 0; i < std::min(levels, n); ++i) end[i] = x + (i < right ? w : 0);
            for (int i = levels; i < n; ++i) open(i, x, left, right);
            // Levels this stem lacks are finished where the previous stem left their end. Going
            // from two beams to one draws level 1 now and lets level 0 run on.
            for (int i = n; i < levels; ++i) {
                DrawBeamSegment(dc, i, start[i] + carried, end[i] + uz + carried, line, downward, g, grace, 0);
                open(i, x, left, right);
            }
        }
        levels = n;
    }
    // Counterpart of the carried-over start: 0x0F on the last stem lengthens the final segments to
    // the right by s.
    const int reach = GetField(last, rec::stem::kBeamAcrossBar) == 0x0F ? s : 0;
    for (int i = 0; i < std::max(levels, 0); ++i) {
        DrawBeamSegment(dc, i, start[i] - carried, end[i] + uz + reach, line, downward, g, grace, 0);
    }
    if (Dragging(score)) {
        const int raise = firstUp ? 0 : t;
        // Grips take view coordinates, so the origin is added to the staff-relative line. When the
        // first stem is not on the reference side they are also raised by one beam thickness.
        DrawBeamGrips(dc, RECT{line.from.x + g.m_nZoomLeft, line.from.y + g.m_nZoomTop - raise,
                               line.to.x + g.m_nZoomLeft, line.to.y + g.m_nZoomTop - raise});
    }
    dc->SelectPen(oldPen);
    return 1;
}

int DrawGuitarChord(CEMFScore* score, int row, DeviceContext* dc, int offset, const CStaffGeometry& g) {
    const Frame f = Open(score, row, dc, offset, g);
    if (!f) return 1;
    const ViewSettingsBlock& view = ViewSettings();
    const CGuitarChordElement chord(score, row, offset, view.bytes[vovviewblock::kChordDisplay],
                                    view.bytes[vovviewblock::kGuitarChordSize]);
    // Without a chord to show, the record draws nothing but still counts as drawn.
    if (!chord.GetGuitarChord()) return 1;
    RECT box = Rect(RecordBox(f.record));
    g.ZoomRect(&box);
    // The downward offset is one space short of the staff's top, so the chord stands a space
    // higher than its record box says.
    const int dx = g.m_nZoomLeft, dy = g.m_nZoomTop - g.m_nZoomSpacing;
    box = RECT{box.left + dx, box.top + dy, box.right + dx, box.bottom + dy};
    Draw(chord, dc, box, f.colour);
    return 1;
}

int DrawArpeggio(CEMFScore* score, int row, DeviceContext* dc, int offset, const CStaffGeometry& g) {
    const Frame f = Open(score, row, dc, offset, g);
    if (!f || f.record.size() < 21) return 1;
    const int firstStaff = f.record[18], lastStaff = f.record[19];
    if (firstStaff != lastStaff) {
        const int r = score->GetCurStaff(row);
        const int r0 = score->GetCurStaff(0);
        // Keeps an arpeggio across two staves from being drawn by both. With staves 2 and 3, staff
        // 3 is left out when row 0 is on 2, and staff 2 when row 0 is on 3; with row 0 on another
        // staff, staff 3 is left out.
        if ((r0 == firstStaff && r != firstStaff) || (r0 == lastStaff && r != lastStaff) ||
            (r0 != firstStaff && r0 != lastStaff && r == lastStaff)) {
            return 1;
        }
    }
    const SymbolMetrics metrics(&g);
    dc->SetTextColor(f.colour);
    const int e = std::max(metrics.GetSymbolHeight(dc, kArpeggioGlyph), 1);
    RECT box = Rect(RecordBox(f.record));
    if (g.IsZoomed()) g.ZoomRect(&box);
    // The wave is repeated as often as it fits: a box 50 high and a glyph 12 high give 4 copies.
    // At least one is drawn, and e was kept at 1 or more for this division.
    const int copies = std::max((box.bottom - box.top) / e, 1);
    int y = box.top;
    for (int i = 0; i < copies; ++i, y += e) metrics.DrawSymbol(dc, box.left, y, kArpeggioGlyph, &box);
    // y now lies just below the last copy, where the end piece goes: a filled triangle pointing
    // down for the value 1, otherwise one more wave drawn without the box.
    if (f.record[20] == 1) {
        const int w = metrics.GetSymbolWidth(dc, kArpeggioGlyph);
        const PenDesc oldPen = dc->SelectPen(PenDesc{gdi::PS_SOLID, 1, f.colour});
        const BrushDesc oldBrush = dc->SelectBrush(BrushDesc{gdi::BS_SOLID, f.colour});
        const POINT triangle[3] = {{box.left + g.m_nZoomLeft, y + g.m_nZoomTop},
                                   {box.left + w + g.m_nZoomLeft, y + g.m_nZoomTop},
                                   {box.left + w / 2 + g.m_nZoomLeft, y + e / 2 + g.m_nZoomTop}};
        dc->Polygon(triangle, 3);
        dc->SelectBrush(oldBrush);
        dc->SelectPen(oldPen);
    } else {
        metrics.DrawSymbol(dc, box.left, y, kArpeggioGlyph, nullptr);
    }
    return 1;
}

}  // namespace lyr
