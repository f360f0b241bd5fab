/*
 * Answers the measuring questions of the element handles by translating between their plain
 * StaffFrame and this layer's CStaffGeometry. A row's geometry is initialised from the score and
 * handed out as a frame; the frame later comes back as an argument and is rebuilt into a geometry
 * for glyph sizes and head places. Note and rest glyphs come from parallel column tables keyed by
 * duration code. The remaining hooks pass on to the free layout functions, and one shared object
 * serves all callers.
 */
#include "notation/layout/ElementGeometry.h"

#include <cstdint>

#include "notation/layout/ChordLayout.h"
#include "notation/layout/NotePlacement.h"
#include "notation/layout/PageDrawing.h"
#include "notation/layout/ScoreEditState.h"
#include "notation/layout/SymbolLookup.h"
#include "notation/layout/SymbolMetrics.h"
#include "notation/layout/TextBlock.h"
#include "notation/layout/TextItemLayout.h"

namespace lyr {

namespace {

// Stands for "no glyph" in the unsigned tables, which cannot hold -1; Glyph turns it into -1 for
// the callers.
constexpr std::uint16_t kNone = 0xFFFF;

// Keys: duration codes 1..9 and 128 (multi-measure rest); an unknown code
// takes the first column.
constexpr std::uint16_t kKeys[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 128, 0};

// Each array runs parallel to kKeys, so an entry added there needs one at the same position here.
// Code 5 is the fifth key and gives head 13 with flag 14.
constexpr std::uint16_t kNormalHead[] = {10, 11, 12, 13, 13, 13, 13, 13, 13, 91};
constexpr std::uint16_t kNormalFlag[] = {kNone, kNone, kNone, kNone, 14, 15, 16, 17, 18, kNone};
constexpr const std::uint16_t* kNormalHeads[] = {kKeys, kNormalHead, kNormalFlag, nullptr};

constexpr std::uint16_t kGraceHead[] = {88, 88, 88, 88, 88, 88, 88, 88, 88, 88};
constexpr std::uint16_t kGraceFlag[] = {kNone, kNone, kNone, kNone, 89, 124, 126, 89, 89, kNone};
constexpr const std::uint16_t* kGraceHeads[] = {kKeys, kGraceHead, kGraceFlag, nullptr};

constexpr std::uint16_t kRest[] = {43, 44, 45, 46, 47, 48, 49, 50, 51, 91};
constexpr const std::uint16_t* kRests[] = {kKeys, kRest, nullptr};

int Glyph(std::int32_t value) { return value == kNone ? -1 : value; }

}  // namespace

// The zoomed and unzoomed members get the same values, so measuring gives page units. A frame
// carries no nominal spacing, so the plain spacing fills both.
CStaffGeometry GeometryOfFrame(const StaffFrame& staff) {
    CStaffGeometry g;
    g.m_nLeft = g.m_nZoomLeft = staff.left;
    g.m_nTop = g.m_nZoomTop = staff.top;
    g.m_nWidth = g.m_nZoomWidth = staff.width;
    g.m_nHeight = g.m_nZoomHeight = staff.height;
    g.m_nSpacing = g.m_nZoomSpacing = staff.spacing;
    g.m_nNominalSpacing = g.m_nZoomNominalSpacing = staff.spacing;
    g.m_nUnit = g.m_nZoomUnit = staff.unit;
    g.m_nLines = staff.lines;
    g.m_nSpaces = staff.spaces;
    return g;
}

StaffFrame FrameOfGeometry(const CStaffGeometry& g) {
    StaffFrame staff;
    staff.left = g.m_nLeft;
    staff.top = g.m_nTop;
    staff.width = g.m_nWidth;
    staff.height = g.m_nHeight;
    staff.spacing = g.m_nSpacing;
    staff.unit = g.m_nUnit;
    staff.lines = g.m_nLines;
    staff.spaces = g.m_nSpaces;
    return staff;
}

bool LayoutElementGeometry::RowStaff(CEMFScore* score, int row, StaffFrame* out) {
    // On failure `out` keeps its old contents, so the caller must check the answer before using
    // the frame.
    CStaffGeometry geometry;
    if (!out || !geometry.Init(score, row, nullptr)) return false;
    *out = FrameOfGeometry(geometry);
    return true;
}

GlyphExtent LayoutElementGeometry::GlyphSize(const StaffFrame& staff, int glyph) {
    const CStaffGeometry geometry = GeometryOfFrame(staff);
    const SIZE size = SymbolMetrics(&geometry).GlyphSize(glyph);
    return GlyphExtent{size.cx, size.cy};
}

HeadGlyphs LayoutElementGeometry::NoteGlyphs(int code, bool grace) {
    // One slot per value table in the order of the list, head first and flag second; a further
    // table in the list needs a larger array.
    std::int32_t column[2] = {};
    LookupColumn(code, grace ? kGraceHeads : kNormalHeads, column);
    return HeadGlyphs{Glyph(column[0]), Glyph(column[1])};
}

int LayoutElementGeometry::RestGlyph(int code) {
    std::int32_t glyph = 0;
    LookupColumn(code, kRests, &glyph);
    return Glyph(glyph);
}

void LayoutElementGeometry::NoteheadRect(std::span<const std::uint8_t> note, int glyph, RECT* rect,
                                         const StaffFrame& staff) {
    const CStaffGeometry geometry = GeometryOfFrame(staff);
    lyr::NoteheadRect(note, glyph, rect, SymbolMetrics(&geometry));
}

POINT LayoutElementGeometry::NoteheadAnchor(std::span<const std::uint8_t> note, std::span<const std::uint8_t> stem,
                                            const StaffFrame& staff) {
    return lyr::NoteheadAnchor(note, stem, GeometryOfFrame(staff));
}

int LayoutElementGeometry::LayoutChord(CEMFScore* score, int offset, int mode, int row) {
    // The lyr:: prefix is needed because this member's name hides the free function. The
    // arrangement is fixed at 0, since the hook has no parameter for it.
    return lyr::LayoutChord(score, offset, mode, row, 0);
}

int LayoutElementGeometry::LayoutTextItem(CEMFScore* score, int row, int offset) {
    // The text layout needs the edit state's owner, so a null score or one without an edit state
    // answers -1.
    ScoreEditState* state = score ? EditStateOf(*score) : nullptr;
    return state ? lyr::LayoutTextItem(state->Owner(), row, offset) : -1;
}

std::string LayoutElementGeometry::LyricPlainText(const char* lyric) {
    std::string text;
    if (lyric) CTextBlock::GetPlainText(CStringItem(lyric), &text);
    return text;
}

int LayoutElementGeometry::SystemHeaderWidth(CEMFScore* score, int row) {
    return score ? lyr::SystemHeaderWidth(*score, row, nullptr) : 0;
}

ElementLayoutHooks& ElementGeometryHooks() {
    static LayoutElementGeometry hooks;
    return hooks;
}

}  // namespace lyr
