/*
 * Paints whole systems in layers: highlight, staff lines, brackets and braces, then the records of
 * each staff, with controller lanes and a frame where the view settings ask for them. DrawSystem
 * moves the row's cursor from staff to staff, and the helpers read their geometry from wherever
 * that cursor stands, so a seek must come before each staff is drawn. The preview reuses the same
 * line and record drawing at a caller's rectangle, and the score tempo is drawn separately.
 * Colours, view mode and lane sizes are read from the view settings on each use.
 */
#include "notation/layout/SystemDrawing.h"

#include <algorithm>
#include <string>

#include "model/elements/TaggedElements.h"
#include "model/score/EMFScore.h"
#include "model/score/ScoreCompanions.h"
#include "model/score/ScorePos.h"
#include "notation/layout/DrawColours.h"
#include "model/score/StaffTable.h"
#include "model/score/StaffTypeTable.h"
#include "model/score/ViewSettings.h"
#include "notation/layout/GlyphTables.h"
#include "notation/layout/MusicFontDC.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/StaffRowRenderer.h"
#include "notation/layout/TempoMarkDrawing.h"
#include "platform/core/MulDiv.h"
#include "store/blocks/BlockFields.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {

namespace {

constexpr COLORREF kSelectedSystem = 0xFF00FF;
constexpr COLORREF kFrameGrey = 0x808080;  // the grey stock brush
// Bits of a staff's group flags. First and last are separate bits, so a bracket around a single
// staff sets both, 0x60.
constexpr std::uint16_t kBracketFirst = 0x20, kBracketLast = 0x40, kInBracket = 0x10;
constexpr std::uint16_t kBraceFirst = 0x200, kBraceLast = 0x400;
constexpr unsigned char kBracketTopChar = 0x24, kBracketBottomChar = 0x25;
constexpr int kBracketTopSymbol = 0x5C, kBracketBottomSymbol = 0x5D;
constexpr int kTempoHeight = 151;  // a staff must start this far down the page for the score tempo

COLORREF ViewColour(int entry) { return ViewSettings().DWord(vovviewblock::ColourAt(entry)); }
int ViewFlags() { return ViewSettings().Word(vovviewblock::kFlags); }
// Mode and lane kind share one byte, and the kind stays unshifted: 0x21 is mode 1 with lane kind
// 0x20.
int ViewMode() { return ViewSettings().Byte(vovviewblock::kControllers) & 0x0F; }
int LaneKind() { return ViewSettings().Byte(vovviewblock::kControllers) & 0xF0; }
bool SystemViewMode() { return ViewMode() == 2 || ViewMode() == 3; }

// The staff from its top-left to its right edge and one unit below its
// bottom line, grown by the lane margins.
RECT LaneRect(const CStaffGeometry& g, int lines) {
    RECT rect{g.m_nZoomLeft, g.m_nZoomTop, g.m_nZoomLeft + g.m_nZoomWidth,
              (lines - 1) * g.m_nZoomSpacing + g.m_nZoomTop + g.m_nZoomUnit - 1};
    // Taken from the height before either edge moves, so both sides grow alike: a height of 32 at
    // lane step 4 gives (128 + 4) / 8 = 16 above and below.
    const int margin = LaneMargin(rect.bottom - rect.top);
    rect.top -= margin;
    rect.bottom += margin;
    return rect;
}

COLORREF StaffLineColour(const CEMFScore& score, int row, const CStaffGeometry& g) {
    // Later assignments win: the preview overrides the scratch row's black, which overrides the
    // system view colour, which in turn replaces the selection and greying. Reordering these lines
    // changes which state shows.
    COLORREF colour = (!g.m_bFirstRow && (ViewFlags() & vovviewblock::kGreyOtherStaves))
                          ? kGreyedColour
                          : ViewColour(vovviewblock::kInkColour);
    const auto system = CursorRow(score.GetData(), row).LevelBytes(layout::kLevelSystem);
    if (!system.empty() && (system[0] & 0x80)) colour = StateColour(kSelectedSystem, colour);
    if (SystemViewMode()) colour = ViewColour(vovviewblock::kAlternateColour);
    if (row == kScratchRow) colour = 0;  // the score object's own walks draw black, without lanes
    if (score.m_nPreview) colour = ViewColour(vovviewblock::kAlternateColour);
    return colour;
}

void FillSolid(DeviceContext* dc, const RECT& rect, COLORREF colour) {
    dc->FillRect(rect, BrushDesc{gdi::BS_SOLID, colour});
}

// A one-unit frame just inside the rectangle.
void FrameGrey(DeviceContext* dc, const RECT& r) {
    FillSolid(dc, RECT{r.left, r.top, r.right, r.top + 1}, kFrameGrey);
    FillSolid(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, kFrameGrey);
    FillSolid(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, kFrameGrey);
    FillSolid(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, kFrameGrey);
}

int LineCount(const CEMFScore& score, int staffType, const CStaffGeometry& g) {
    // A missing table or a type outside it falls back to the line count of the geometry.
    const CStaffTypeTable types(score.GetStaffTypeTable());
    return types && staffType >= 0 && staffType < types.Count() ? types.Lines(staffType) : g.m_nLines;
}

// The bracket from (bx, by) down to the last staff's bottom line: hooks at
// both ends and a bar two units wide between them.
void DrawBracket(DeviceContext* dc, int bx, int by, const CStaffGeometry& g) {
    const int s = g.m_nZoomSpacing;
    const int u = g.m_nZoomUnit;
    const COLORREF ink = ViewColour(vovviewblock::kInkColour);
    MusicFontDC font(dc, 0, s, ink, gdi::TRANSPARENT);
    // Zeroed first, so that a failed measurement leaves hooks of no height and the bar still spans
    // the staves.
    GlyphMetrics top{}, bottom{};
    dc->GetGlyphMetrics(GlyphChar(kBracketTopSymbol), &top);
    dc->GetGlyphMetrics(GlyphChar(kBracketBottomSymbol), &bottom);
    // Half of the top hook's height sets both ends. With by 100 and e 10, by becomes 105 and the
    // hook covers 95 to 105, centred on the top line's upper edge; low lies as far above the
    // bottom line's lower edge.
    const int e = static_cast<int>(top.blackBoxY);
    by += e / 2;
    const int low = g.m_nZoomTop + 4 * s + u - e / 2;
    dc->TextOut(bx - top.glyphOrigin.x, by - e + top.glyphOrigin.y, std::string(1, static_cast<char>(kBracketTopChar)));
    dc->TextOut(bx - bottom.glyphOrigin.x, low + bottom.glyphOrigin.y,
                std::string(1, static_cast<char>(kBracketBottomChar)));
    // The bar runs one unit into each hook so that no gap shows at the joins.
    FillSolid(dc, RECT{bx, by - u, bx + 2 * u, low + u}, ink);
}

}  // namespace

int LaneStep() {
    // Two lane heights are packed in one byte, the low nibble for kind 0x10 and the high one for
    // 0x20. Other kinds answer 0, which makes the margins vanish.
    const int steps = ViewSettings().Byte(vovviewblock::kLaneHeights);
    switch (LaneKind()) {
        case 0x10: return steps & 0x0F;
        case 0x20: return steps >> 4;
        default: return 0;
    }
}

int LaneMargin(int height) { return (height * LaneStep() + 4) / 8; }

// Inverse of LaneMargin, up to rounding: a total height of 64 at step 4 leaves 256 / 8 = 32 for
// the staff, and the two margins of 16 fill the rest.
int LaneStaffHeight(int height) { return 4 * height / (LaneStep() + 4); }

int DrawStaffLines(CEMFScore& score, int row, DeviceContext* dc, const ZoomRatio& zoom, int staffType, bool withLanes,
                   bool atOffset, int x, int y) {
    RECT staffRect{}, band{};
    if (!dc || !score.GetCursorBounds(row, &staffRect, &band)) return 0;
    zoom.ScaleRect(&band);
    // The band is the staff's place on the page, which says nothing about visibility when the
    // lines go to a given point instead.
    if (!atOffset && !dc->RectVisible(band)) return 0;

    CStaffGeometry g;
    g.Init(&score, row, &zoom);
    const COLORREF colour = StaffLineColour(score, row, g);
    const int lines = LineCount(score, staffType, g);
    const int s = g.m_nZoomSpacing;
    const int u = g.m_nZoomUnit;

    // Mode 1 paints its lane here, before the lines, so that they stay on top. Kind 0x10 has a
    // lane at each staff, other kinds only at staff 0.
    if (withLanes && row != kScratchRow && ViewMode() == 1 && (LaneKind() == 0x10 || score.GetCurStaff(row) == 0)) {
        score.ControllerManager().DrawStaffLane(score.GetRowTaggedPos(row), LaneRect(g, lines), dc, zoom.num,
                                                zoom.den);
    }

    RECT line{g.m_nZoomLeft, g.m_nZoomTop, g.m_nZoomLeft + g.m_nZoomWidth, g.m_nZoomTop + u};
    if (atOffset) line = RECT{x, y, x + line.right - line.left, y + u};

    // The error check's faulty measure, behind the lines.
    const ErrorCheckPosition& check = score.ErrorCheck();
    if (check.highlight && check.scorePart == score.GetCurPart(row) && check.page == score.GetCurPage(row) &&
        check.system == score.GetCurSystem(row) && check.staff == score.GetCurStaff(row)) {
        RECT mark = check.rect;
        zoom.ScaleRect(&mark);
        mark.bottom = mark.top + (lines - 1) * s;
        mark.right += u + 1;
        FillSolid(dc, mark, ViewColour(vovviewblock::kHighlightColour));
    }

    const PenDesc oldPen = dc->SelectPen(PenDesc{gdi::PS_SOLID, 0, colour});
    const BrushDesc oldBrush = dc->SelectBrush(BrushDesc{gdi::BS_SOLID, colour});
    // Each line is a filled rectangle one zoomed unit thick; pen and brush share the colour so
    // that outline and inside look the same.
    for (int i = 0; i < lines; ++i) dc->Rectangle(line.left, line.top + i * s, line.right, line.bottom + i * s);
    dc->SelectBrush(oldBrush);
    dc->SelectPen(oldPen);
    return 1;
}

int DrawGroupMarks(CEMFScore& score, int row, DeviceContext* dc, const ZoomRatio& zoom) {
    if (!dc) return 1;
    const CScorePos keep(&score, row, 0);
    const CStaffTable table(score.GetVoiceTable(row));
    // Carried from the staff that opens a group to the one that closes it, so the staves must be
    // visited from top to bottom, and the opening flag is handled before the closing one to allow
    // a group of one staff.
    int bx = 0, by = 0;
    RECT brace{};
    for (int i = 0, n = score.GetStaffCount(row); i < n; ++i) {
        CStaffGeometry g;
        if (!score.SeekStaff(row, i) || !g.Init(&score, row, &zoom)) continue;
        const std::uint16_t flags = table.GroupFlags(i);
        const int x = g.m_nZoomLeft, y = g.m_nZoomTop, s = g.m_nZoomSpacing, u = g.m_nZoomUnit;
        if (flags & kBracketFirst) {
            bx = x - s;
            by = y;
        }
        if (flags & kBracketLast) DrawBracket(dc, bx, by, g);
        if (flags & kBraceFirst) {
            // A brace inside a bracket moves one more spacing left to clear it: with x 100 and s 8
            // it starts at 76 instead of 84.
            brace.left = x - 2 * s - ((flags & kInBracket) ? s : 0);
            brace.right = brace.left + u + 2 * s;
            brace.top = y;
        }
        if (flags & kBraceLast) {
            brace.bottom = y + 4 * s + u;
            DrawBrace(dc, brace);
        }
    }
    return 1;
}

// A rectangle 90 high asks for a font of 100, whose brace is again 90 high. False means that no
// context was given or the font could not be selected, and nothing was drawn.
bool DrawBrace(DeviceContext* dc, const RECT& rect) {
    if (!dc) return false;
    // The music font's brace is 0.9 of the em high: a font 10/9 of the
    // rectangle's height draws it as high as the rectangle, as wide as its
    // own proportions make it.
    const FontDesc font{MusicFontFace(), -MulDiv(rect.bottom - rect.top, 10, 9), gdi::FW_NORMAL, false};
    FontDesc old;
    if (!dc->SelectFont(font, &old)) return false;
    const int bkMode = dc->SetBkMode(gdi::TRANSPARENT);
    // With baseline alignment the y passed to TextOut is the baseline, so adding the glyph's
    // origin height puts the top of the brace at the top of the rectangle.
    const unsigned align = dc->SetTextAlign(gdi::TA_BASELINE);
    const COLORREF colour = dc->SetTextColor(ViewColour(vovviewblock::kInkColour));
    GlyphMetrics gm{};
    dc->GetGlyphMetrics(kBraceChar, &gm);
    const std::string brace(1, static_cast<char>(kBraceChar));
    dc->TextOut(rect.left - gm.glyphOrigin.x, rect.top + gm.glyphOrigin.y, brace);
    dc->SetTextColor(colour);
    dc->SetTextAlign(align);
    dc->SetBkMode(bkMode);
    dc->SelectFont(old, nullptr);
    return true;
}

int DrawSystem(CEMFScore& score, int row, DeviceContext* dc, const ZoomRatio& zoom, bool highlight) {
    if (!dc) return 1;
    const CScorePos keep(&score, row, 0);
    RECT system{};
    score.GetSystemRect(row, &system);
    zoom.ScaleRect(&system);
    // Only the system that row 0 stands in is highlighted, and it is filled first so that
    // everything else lies over it.
    if (highlight && score.CompareRows(row, 0, layout::kDepthSystem) == 0) {
        FillSolid(dc, system, ViewColour(vovviewblock::kHighlightColour));
    }

    const CStaffTable table(score.GetVoiceTable(row));
    const int staves = score.GetStaffCount(row);
    // Lines of all staves come before the records of any, since a symbol may reach into a
    // neighbouring staff and would be crossed by lines drawn later.
    for (int i = 0; i < staves; ++i) {
        if (score.SeekStaff(row, i)) DrawStaffLines(score, row, dc, zoom, table.StaffType(i), true, false, 0, 0);
    }
    DrawGroupMarks(score, row, dc, zoom);
    for (int i = 0; i < staves; ++i) {
        CStaffGeometry g;
        if (score.SeekStaff(row, i) && g.Init(&score, row, &zoom)) DrawStaffRecords(score, row, dc, g);
    }

    // Modes 2 and 3 paint their lanes after the records, unlike mode 1, whose lane DrawStaffLines
    // has already put behind the lines.
    if (row != kScratchRow && SystemViewMode()) {
        // Lane kind 0x20 (the score's tempo) belongs to the first staff only.
        const int laned = LaneKind() == 0x20 ? std::min(staves, 1) : staves;
        for (int i = 0; i < laned; ++i) {
            RECT staffRect{}, band{};
            CStaffGeometry g;
            if (!score.SeekStaff(row, i) || !score.GetCursorBounds(row, &staffRect, &band) ||
                !g.Init(&score, row, &zoom)) {
                continue;
            }
            score.ControllerManager().DrawStaffLanes(score.GetRowTaggedPos(row), LaneRect(g, g.m_nLines), dc,
                                                     ViewMode() == 3, zoom.num, zoom.den);
        }
    }
    if (ViewFlags() & vovviewblock::kDrawFrames) FrameGrey(dc, system);
    return 1;
}

void DrawStaffPreview(CEMFScore& score, DeviceContext* dc, const RECT& rect, std::uint32_t packed,
                      const ZoomRatio& zoom) {
    if (!dc) return;
    FillSolid(dc, rect, ViewColour(vovviewblock::kPaperColour));
    const CScorePos keep(&score, 0, 0);
    // The paper is already filled, so a position that cannot be found leaves an empty preview.
    if (!score.SeekPacked(packed, 0)) return;
    // Switches StaffLineColour to the alternate colour. It must be cleared again at the end, so an
    // early return added below would leave later drawing in preview colours.
    score.m_nPreview = 1;
    const int height = LaneStaffHeight(rect.bottom - rect.top);
    // Centres the staff: in a rectangle 64 high with a staff of 32, it starts (32 + 1) / 2 = 16
    // below the top. The height only places the staff; its drawn size comes from the zoom.
    const int top = rect.top + (rect.bottom - rect.top - height + 1) / 2;
    const CStaffTable table(score.GetVoiceTable(0));
    DrawStaffLines(score, 0, dc, zoom, table.StaffType(score.GetCurStaff(0)), false, true, rect.left, top);
    CStaffGeometry g;
    if (g.Init(&score, 0, &zoom)) {
        // The geometry still holds the staff's place on the page; moving its origin makes the
        // records land on the lines just drawn.
        g.m_nZoomLeft = rect.left;
        g.m_nZoomTop = top;
        DrawStaffRecords(score, 0, dc, g);
    }
    score.m_nPreview = 0;
}

void DrawScoreTempo(CEMFScore& score, int row, DeviceContext* dc, const ZoomRatio& zoom, int dx, int dy) {
    const auto data = score.GetData().Bytes();
    const int tempo = fld::I16(data, layout::data::kTempo);
    RECT staff{};
    // The limit is compared in page units, before zooming. A tempo below 1 counts as none.
    if (!dc || tempo < 1 || !score.GetStaffRect(row, &staff) || staff.top < kTempoHeight) return;
    const int c = zoom.Scale(25);
    const COLORREF oldBk = dc->SetBkColor(ViewColour(vovviewblock::kPaperColour));
    CTempoMarkElement mark;
    if (mark.CreatePrivate()) {
        mark.SetBeat(tempo, fld::U16(data, layout::data::kTempoUnit));
        RECT box{};
        // The box is laid out in steps of c. With c 25, no offsets and a staff at (100, 400), it
        // spans 112 to 262 across and 225 to 306 down, ending 94 above the staff.
        box.left = dx + zoom.Scale(staff.left) + c / 2;
        box.right = box.left + 6 * c;
        box.top = zoom.Scale(staff.top) + dy - 7 * c;
        box.bottom = box.top + 13 * c / 4;
        Draw(mark, dc, box, ViewColour(vovviewblock::kInkColour), 2);
    }
    dc->SetBkColor(oldBk);
}

}  // namespace lyr
