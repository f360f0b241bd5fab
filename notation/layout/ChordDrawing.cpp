/*
 * Turns the boxes and fields stored in a chord's stem and note records into glyphs and lines on a
 * DC. DrawChordRecord drops a chord whose rectangle is out of sight and hands each shown stem to
 * DrawStem, which makes a StemPainter for that one stem. Draw loads the record, colour, grace
 * state and zoomed x into the painter before the helpers that read them run. Heads come before the
 * stem line because their joint extent decides where the line stands, and the flag then hangs on
 * the line. Positions stay relative to the staff, and (dx, dy) is added as each item is drawn.
 */
#include "notation/layout/ChordDrawing.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "model/elements/ChordElements.h"
#include "model/elements/RecordAccess.h"
#include "model/score/EMFScore.h"
#include "model/score/EditScore.h"
#include "notation/layout/ChordLayout.h"
#include "notation/layout/DrawColours.h"
#include "notation/layout/DebugOverlay.h"
#include "notation/layout/ElementGeometry.h"
#include "notation/layout/MusicFontDC.h"
#include "notation/layout/NotationServices.h"
#include "notation/layout/NotePlacement.h"
#include "notation/layout/ScoreEditState.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/StemMarks.h"
#include "notation/layout/SymbolMetrics.h"
#include "notation/layout/TextDrawing.h"
#include "notation/layout/TieDrawing.h"
#include "platform/gfx/DeviceContext.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace {

constexpr int kDotGlyph = 52;
constexpr int kMultiRestGlyph = 91;
constexpr int kWholeRestGlyph = 44;
constexpr int kHalfRestGlyph = 45;

// Grace flags move left by the line spacing times this fraction.
int GraceFlagShift(int glyph, int spacing) {
    // The divisions truncate: with a spacing of 10, glyphs 89 and 90 move by 2, 124 and 126 by 6,
    // 125 and 127 by 5.
    switch (glyph) {
        case 89:
        case 90: return spacing / 4;
        case 124:
        case 126: return spacing * 6 / 10;
        case 125:
        case 127: return spacing / 2;
        default: return 0;
    }
}

// Serves one stem and one Draw call. It keeps a reference to the geometry, and its metrics point
// to the same object, so the geometry must outlive the painter.
class StemPainter {
public:
    StemPainter(CEMFScore* score, int row, DeviceContext* dc, int stemOffset, const CStaffGeometry& geometry, int dx,
                int dy)
        : m_score(score), m_row(row), m_dc(dc), m_offset(stemOffset), m_g(geometry), m_metrics(&geometry), m_dx(dx),
          m_dy(dy), m_handle(score, row, stemOffset) {}

    // Answers 1 even when the stem record can't be read, in which case nothing is drawn.
    int Draw() {
        std::uint8_t* record = m_handle.GetStem();
        if (!record) return 1;
        m_stem = RecordBytes(record, CStemElement::kSize);
        m_colour = Colour();
        // DrawNotes switches this colour for a selected head and puts it back afterwards, so later
        // glyphs rely on it being set here.
        m_dc->SetTextColor(m_colour);
        RECT rect;
        RecordRect(m_stem, &rect, m_g);
        DrawDebugRect(m_dc, rect, 0);
        // The stem is taken as grace when the chord record found before it carries the grace tag;
        // without such a chord it is drawn at normal size.
        const int chord = CScoreElement(m_score, m_row, m_offset).FindChordBefore();
        m_grace = chord >= 0 && RecordTag(CScoreElement(m_score, m_row, chord).GetData()) == tag::kGrcn;
        m_x = m_g.ZoomPoint(StemRecordX(m_stem), 0).x;
        if (StemNoteCount(m_stem) > 0) {
            DrawNotes();
        } else {
            DrawRest();
        }
        return 1;
    }

private:
    // Starts from the notation service's colour and replaces it when this stem is among the queued
    // play marks. The key must match in offset, packed position and staff, so the same offset
    // elsewhere in the score does not light up.
    COLORREF Colour() {
        COLORREF colour = NotationCalls().StemColor(m_score, m_row, m_handle.Offset(), m_g);
        if (const ScoreEditState* state = EditStateOf(*m_score)) {
            const PlayMarkEntry key{static_cast<std::int16_t>(m_offset), static_cast<std::int16_t>(m_offset),
                                    static_cast<std::int32_t>(m_score->GetPackedPos(m_row)),
                                    static_cast<std::int16_t>(m_score->GetCurStaff(m_row))};
            if (state->m_marks.Head() != state->m_marks.Tail() && state->m_marks.IsQueued(key)) {
                colour = StateColour(kSelectedColour, colour);
            }
        }
        return colour;
    }

    int Code() const { return GetField(m_stem, rec::stem::kDuration); }
    // The dot count is in the low four bits; the rest of the field must be masked off before it is
    // used as a loop limit.
    int Dots() const { return GetField(m_stem, rec::stem::kDots) & 0x0F; }
    int Hz() const { return m_g.m_nZoomHeight; }
    int Sz() const { return m_g.m_nZoomSpacing; }
    int Uz() const { return m_g.m_nZoomUnit; }
    void Symbol(int x, int y, int glyph) { m_metrics.DrawSymbol(m_dc, x, y, glyph, nullptr); }

    // Draws head by head, gathering their extent in this staff's coordinates, then the stem line,
    // flag, marks and tie that depend on that extent.
    void DrawNotes() {
        const HeadGlyphs glyphs = ElementGeometryHooks().NoteGlyphs(Code(), m_grace);
        const SIZE head = m_metrics.GetSymbolSize(m_dc, glyphs.head);
        const int headX = StemSideOffset(m_stem, m_x, head.cx);
        // Starts inside out so that the first head sets all four sides. If it is still inside out
        // after the loop, no head was drawn.
        RECT heads{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        // The heads on the stem's own side: the stem stands at their end.
        RECT stemSide{INT_MAX, 0, INT_MIN, 0};
        const ScoreEditState* state = EditStateOf(*m_score);
        const bool dragging = state && state->Owner().m_nDragState > 1;
        // An argument of 0 starts the walk over the notes and 0x7FFF carries on from where the
        // handle stands, so the handle must not be moved inside the loop.
        for (std::uint8_t* note = m_handle.NextNote(0); note; note = m_handle.NextNote(0x7FFF)) {
            const RecordBytes bytes(note, 18);
            const int headBits = GetField(bytes, rec::note::kHead);
            // A head laid out on a side of the stem stands on that side of the
            // head x, one whose side was never laid out right of it, as the
            // chord's box has them.
            const int anchor = (headBits & rec::note::kHeadSides) ? headX : headX + head.cx - Uz();
            // A head written on a neighbouring staff is drawn there, with that staff's ledger lines and dots.
            const bool elsewhere = (headBits & (rec::note::kOnStaffBelow | rec::note::kOnStaffAbove)) != 0;
            CStaffGeometry neighbour;
            // A note whose neighbouring staff does not exist is skipped whole: no head, accidental
            // or dots, and no share in the stem line's extent.
            if (elsewhere && !NeighbourGeometry(headBits, &neighbour)) continue;
            const CStaffGeometry& staff = elsewhere ? neighbour : m_g;
            const SymbolMetrics metrics(&staff);
            RECT r{};
            if (elsewhere) {
                r = DrawNoteheadGlyph(bytes, m_dc, metrics, glyphs.head, anchor, m_dx, m_dy);
            } else {
                const bool magenta = dragging && IsRecordSelected(bytes);
                if (magenta) m_dc->SetTextColor(kSelectedColour);
                r = DrawNoteheadGlyph(bytes, m_dc, metrics, glyphs.head, anchor, m_dx, m_dy);
                if (magenta) m_dc->SetTextColor(m_colour);
            }
            // The head's rectangle in this staff's terms, for the stem line.
            const int shift = staff.m_nZoomTop - m_g.m_nZoomTop;
            heads.left = std::min(heads.left, r.left);
            heads.top = std::min(heads.top, static_cast<int>(r.top) + shift);
            heads.right = std::max(heads.right, r.right);
            heads.bottom = std::max(heads.bottom, static_cast<int>(r.bottom) + shift);
            // A displaced head still counts for the height of the stem line, but its far side must
            // not pull the line away from the other heads.
            if (!IsDisplacedHead(headBits)) {
                stemSide.left = std::min(stemSide.left, r.left);
                stemSide.right = std::max(stemSide.right, r.right);
            }
            const int step = GetField(bytes, rec::note::kStep);
            // Higher steps lie higher on the staff, and ledger lines sit on even steps. Below the
            // staff they begin at 126: step 123 gets lines at 126 and 124, step 127 gets none.
            for (int s = 126; s >= step && step < 127; s -= 2) DrawLedgerLine(m_dc, staff, r, s, m_colour, m_dx, m_dy);
            // Above the staff they begin at 138: step 141 gets lines at 138 and 140, step 137
            // none.
            for (int s = 138; s <= step && step > 137; s += 2) DrawLedgerLine(m_dc, staff, r, s, m_colour, m_dx, m_dy);
            const int accidental = GetField(bytes, rec::note::kAccidental);
            const int glyph = accidental ? AccidentalGlyph(accidental, m_grace) : -1;
            if (glyph >= 0) {
                const SIZE size = m_metrics.GetSymbolSize(m_dc, glyph);
                // Centres the accidental on the head: a head from 40 to 50 and a glyph 30 high
                // give y 30, and a raised flat then goes up by 30 / 4 to 23.
                int y = (r.top + r.bottom - size.cy) / 2;
                if (IsRaisedFlatGlyph(glyph)) y -= size.cy / 4;
                const int offset = GetField(bytes, RecordField{16, 2, true});
                // The stored offset is a distance to the left of the stem record's x, not of the
                // head, so it is zoomed and subtracted from m_x.
                metrics.DrawSymbol(m_dc, m_x + m_dx - m_g.ZoomPoint(offset, 0).x, y + m_dy, glyph, nullptr);
            }
            if (Dots() > 0) DrawNoteDots(bytes, r, staff, metrics);
        }
        if (heads.left > heads.right) return;
        // The line stands at the end of the undisplaced heads. If every drawn head was displaced,
        // the full extent is kept.
        if (stemSide.left <= stemSide.right) {
            heads.left = stemSide.left;
            heads.right = stemSide.right;
        }
        // The returned rectangle is without (dx, dy), because DrawFlag adds them itself.
        const RECT line = DrawStemLine(heads, head.cy);
        DrawFlag(glyphs.flag, line);
        DrawStemMarks(m_dc, m_stem, headX, m_g, m_dx, m_dy);
        if (m_grace) return;
        const int tie = GetField(m_stem, rec::stem::kTieMark);
        if (tie == rec::stem::kTieStarts || tie == rec::stem::kTieEnds) DrawTieLine(m_handle, m_dc, m_g, m_dx, m_dy);
    }

    // A head of an interval of a second put across the stem: right of an up
    // stem, left of a down one.
    bool IsDisplacedHead(int headBits) const {
        const int bits = StemBits(m_stem);
        if (bits & rec::stem::kStemDown) return (headBits & rec::note::kHeadSides) == rec::note::kHeadLeft;
        if (bits & rec::stem::kStemUp) return (headBits & rec::note::kHeadSides) == rec::note::kHeadRight;
        return false;
    }

    // The geometry of the staff next to this one that a note is written on,
    // through a spare cursor row; false when the system has no such staff.
    bool NeighbourGeometry(int headBits, CStaffGeometry* out) const {
        // Seeking the neighbour moves the row it is done on, so it must not be the row being
        // drawn: the scratch row is used, or the spare one when the scratch row is being drawn.
        const int spare = m_row == kScratchRow ? kSpareRow : kScratchRow;
        const int staff = m_score->GetCurStaff(m_row) + ((headBits & rec::note::kOnStaffBelow) ? 1 : -1);
        if (staff < 0 || staff >= m_score->GetStaffCount(m_row)) return false;
        if (!m_score->SyncRow(spare, m_row, layout::kDepthStaff) || m_score->SeekStaff(spare, staff) <= 0) return false;
        return out->Init(m_score, spare, m_g.m_pZoom) == 1;
    }

    // Dots after a head, placed by the geometry of the staff the note is written on.
    void DrawNoteDots(RecordBytes note, const RECT& head, const CStaffGeometry& g, const SymbolMetrics& metrics) {
        const int step = GetField(note, rec::note::kStep);
        const int placement = GetField(note, rec::note::kHead) & rec::note::kDotPositionMask;
        const int sz = g.m_nZoomSpacing, hz = g.m_nZoomHeight;
        int y;
        if (placement != 0) {
            const int dotHeight = metrics.GetSymbolSize(m_dc, kDotGlyph).cy;
            // A stored placement of 4 is neutral, and each step above it raises the dot by a
            // quarter spacing. For step 132, spacing 10, dot height 5 and unit 1, placement 4
            // gives 20 - 2 = 18 and placement 6 gives 14.
            y = (68 - step / 2) * sz - (dotHeight - g.m_nZoomUnit) / 2 - (placement - 4) * (sz / 4);
        } else {
            const int lines = std::max(g.m_nLines - 1, 1);
            // Without a stored placement the dot is set from the head's step, two steps to a line
            // interval; adding `lines` rounds the division. Five lines, height 96 and step 132
            // give (384 + 4) / 8 = 48 before zooming.
            y = g.ZoomY(((136 - step) * g.m_nHeight + lines) / (2 * lines)) - (2 * sz + 1) / 3;
            if (step & 1) y += sz / 2;
        }
        int x = head.right + (hz * 10 + 50) / 100;
        // The first dot stands a tenth of the staff height after the head and the next ones 16
        // percent apart, both rounded. A height of 40 puts them 4, 10 and 16 to the right.
        for (int j = 0; j < Dots(); ++j, x += (hz * 16 + 50) / 100) {
            metrics.DrawSymbol(m_dc, x + m_dx, y + m_dy, kDotGlyph, nullptr);
        }
    }

    // The stem line of half notes and shorter; its rectangle (empty: none).
    // Up stems stand at the heads' right end, down stems at their left end.
    RECT DrawStemLine(const RECT& heads, int headHeight) {
        if (Code() <= 2) return RECT{};
        const CShortRect box = RecordBox(m_stem);
        const bool beamed = StemBeamFollows(m_stem);
        // Five eighths of the head height, rounded: a head 10 high gives 6. The line starts that
        // far inside the outermost head rather than at its edge.
        const int reach = (headHeight * 5 + 4) / 8;
        RECT line{};
        if (StemIsDown(m_stem)) {
            const int x = heads.left;
            // The stem box gives the far end of the line; a stem with a beam stops a quarter
            // spacing before it.
            line = RECT{x, heads.top + reach, x + Uz(), m_g.ZoomY(box.bottom) - (beamed ? Sz() / 4 : 0)};
        } else if (StemHeadsBeyond(m_stem)) {
            const int x = heads.right - Uz();
            line = RECT{x, m_g.ZoomY(box.top) + (beamed ? Sz() / 4 : 0), x + Uz(), heads.bottom - reach};
        } else {
            // A stem that is neither down nor has its heads beyond it gets no line. The empty
            // rectangle also makes DrawFlag do nothing.
            return RECT{};
        }
        const RECT moved{line.left + m_dx, line.top + m_dy, line.right + m_dx, line.bottom + m_dy};
        m_g.FillRect(m_dc, moved, m_colour);
        return line;
    }

    void DrawFlag(int flag, const RECT& line) {
        if (!(StemBits(m_stem) & 0x01) || flag < 0 || line.right <= line.left) return;
        const bool down = StemIsDown(m_stem);
        // The flag glyph for a down stem is 1 further on for grace notes and 5 further on
        // otherwise. GraceFlagShift expects this final number, so the addition has to come first.
        const int glyph = flag + (down ? (m_grace ? 1 : 5) : 0);
        const int x = line.left - (m_grace ? GraceFlagShift(glyph, Sz()) : 0);
        // A down flag ends at the line's lower end, an up flag begins at its upper end.
        const int y = down ? line.bottom - m_metrics.GetSymbolSize(m_dc, glyph).cy : line.top;
        Symbol(x + m_dx, y + m_dy, glyph);
    }

    void DrawRest() {
        const CShortRect box = RecordBox(m_stem);
        const int code = Code();
        const int left = m_g.ZoomPoint(box.left, 0).x;
        const int top = m_g.ZoomY(box.top);
        // Bit 0x80 marks a multi-measure rest and the low seven bits hold its count, so 0x8C
        // prints 12. The symbol is drawn before the other font is set up, because it needs the
        // music font of the DC.
        if (code & 0x80) {
            const SIZE size = m_metrics.GetSymbolSize(m_dc, kMultiRestGlyph);
            Symbol(left + m_dx, (Uz() + 4 * Sz() - size.cy) / 2 + m_dy, kMultiRestGlyph);
            MusicFontDC font(m_dc, 2, Sz(), m_colour, gdi::TRANSPARENT);
            const int middle = m_g.ZoomPoint((box.left + box.right) / 2, 0).x;
            // TextOut is given the staff's left and top explicitly, which the symbol calls here
            // leave to the metrics.
            m_dc->TextOut(middle + m_g.m_nZoomLeft + m_dx, top + m_g.m_nZoomTop + m_dy, std::to_string(code & 0x7F));
            return;
        }
        const int glyph = ElementGeometryHooks().RestGlyph(code);
        if (glyph < 0) return;
        const int height = m_metrics.GetSymbolSize(m_dc, glyph).cy;
        int y = top;
        // A whole rest laid out near its usual place is snapped to one spacing below the top: with
        // spacing 10 and height 40, y from 6 to 14 becomes 10. Outside that range it keeps its
        // laid-out y.
        if (glyph == kWholeRestGlyph && y > Sz() / 2 && y < (Hz() - Sz()) / 2) y = Sz();
        // A half rest is snapped so that its lower edge lies at two spacings plus a unit. With the
        // same sizes this takes y from 11 to 19.
        if (glyph == kHalfRestGlyph && y > Sz() && y < Hz() / 2) y = Uz() + 2 * Sz() - height;
        Symbol(left + m_dx, y + m_dy, glyph);
        const int right = m_g.ZoomPoint(box.right, 0).x;
        for (int j = 0; j < Dots(); ++j) {
            // The dots use the laid-out top, so snapping the rest does not move them.
            Symbol((Hz() * 10 + 50) / 100 + right + j * ((Hz() * 16 + 50) / 100) + m_dx, top + m_dy, kDotGlyph);
        }
        if (GetField(m_stem, rec::stem::kFermataBow) & 0x03) DrawStemMarks(m_dc, m_stem, left, m_g, m_dx, m_dy);
    }

    CEMFScore* m_score;
    int m_row;
    DeviceContext* m_dc;
    int m_offset;
    const CStaffGeometry& m_g;
    SymbolMetrics m_metrics;
    int m_dx;
    int m_dy;
    CStemElement m_handle;
    // A view into the stem's record, filled by Draw; the record must stay where it is while the
    // helpers run.
    RecordBytes m_stem;
    COLORREF m_colour = 0;
    bool m_grace = false;
    int m_x = 0;
};

}  // namespace

int DrawStem(CEMFScore* score, int row, DeviceContext* dc, int stemOffset, const CStaffGeometry& geometry, int dx,
             int dy) {
    if (!score || !dc) return 1;
    return StemPainter(score, row, dc, stemOffset, geometry, dx, dy).Draw();
}

int DrawChordRecord(CEMFScore* score, int row, DeviceContext* dc, int offset, const CStaffGeometry& geometry) {
    if (!score || !dc) return 1;
    CVrteElement chord(score, row, offset);
    const std::uint8_t* record = chord.GetChordRecord();
    if (!record) return 1;
    RECT rect;
    RecordRect(RecordBytes(record, CVrteElement::kSize), &rect, geometry);
    // The test uses the box stored in the chord record, so the chord must have been laid out
    // before it is drawn.
    if (!dc->RectVisible(rect)) return 1;
    DrawDebugRect(dc, rect, 0);
    for (int stem = chord.NextVoiceStem(0); stem >= 0; stem = chord.NextVoiceStem(0x7FFF)) {
        const std::uint8_t* bytes = CScoreElement(score, row, stem).GetData();
        if (bytes && NotationCalls().IsRecordShown(*dc, RecordBytes(bytes, CStemElement::kSize))) {
            DrawStem(score, row, dc, stem, geometry, 0, 0);
        }
    }
    return 1;
}

}  // namespace lyr
