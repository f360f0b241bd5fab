// Boxes of the marks around a staff: repeat signs, tempo words, dynamics,
// trills, spanners placed above the staff, guitar chords and tempo marks.

#include <algorithm>
#include <vector>

#include "model/score/EMFScore.h"
#include "model/vov/TagSets.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/edit/layout/SymbolLayout.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/SymbolMetrics.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace {

constexpr int kTempoWordFirst = 1000;  // "Lento" .. "Prestissimo" for codes 1..8
// Of the dynamics, only this code and the next are moved to a stem; the others just get their
// size.
constexpr int kSforzato = 11;
constexpr int kSforzando = 12;

// Two record offsets travel in one number, the start in the low half and the end in the high half:
// 0x00500020 holds 32 and 80. The cast restores the sign, so a half of 0xFFFF reads as -1.
std::int32_t Low(std::int32_t offsets) { return static_cast<std::int16_t>(offsets & 0xFFFF); }
std::int32_t High(std::int32_t offsets) { return static_cast<std::int16_t>((offsets >> 16) & 0xFFFF); }

// The boxes of the stems of the row's staff, in stream order.
std::vector<RECT> StemBoxes(CEMFScore& score, int row) {
    std::vector<RECT> boxes;
    const StaffStreamView view = RowStream(score, row);
    // An empty view ends the loop at once and gives an empty list, which the callers treat as no
    // stems to avoid.
    for (int at = 0; view && at >= 0; at = view.NextRecord(at)) {
        if (view.TypeAt(at) == kTypeStem) boxes.push_back(BoxRect(RowRecord(score, row, at)));
    }
    return boxes;
}

// Right and bottom from the size of a symbol; false for a code that is none.
bool SizeToSymbol(CEMFScore& score, int offset, int symbol) {
    CStaffGeometry g;
    const RecordSpan record = RowRecord(score, 0, offset);
    // The negative symbol that SymbolOf gives for an unknown kind is turned away here, before the
    // record is touched.
    if (record.empty() || symbol < 0 || !g.Init(&score, 0, nullptr)) return false;
    const SIZE size = SymbolMetrics(&g).GlyphSize(symbol);
    RECT box = BoxRect(record);
    box.right = box.left + size.cx;
    box.bottom = box.top + size.cy;
    SetBox(record, box);
    return true;
}

// The symbol code of a kind of a tag set, -1 when the set has none.
int SymbolOf(const CTagSet& set, std::uint32_t tag, int kind) {
    const int index = set.Find(tag, kind);
    return index < 0 ? -1 : set.Entry(index).symbol;
}

// Moves a box up so that its bottom lies at least one spacing above the top
// line, then above every stem it meets, in stream order.
void LiftAboveStaffAndStems(RECT& box, int s, const std::vector<RECT>& stems) {
    // Heights grow downwards from the top line at 0. With s 10, a box from 5 to 25 moves by -35
    // and ends up from -30 to -10.
    if (box.bottom > -s) MoveRectY(box, -s - box.bottom);
    for (const RECT& stem : stems) {
        // Each test uses the box as the earlier stems have left it, so the lifts build on one
        // another.
        if (RectsMeet(box, stem)) MoveRectY(box, stem.top - s - box.bottom);
    }
}

}  // namespace

int TrillGlyph(int code) {
    switch (code) {
        case 2: return 71;
        case 4: return 72;
        case 6: return 73;
        default: return 70;
    }
}

int LayoutRepeatSign(CEMFScore& score, int offset) {
    if (offset < 0 || RowTag(score, 0, offset) != tag::kRepe) return -1;
    // The result is ignored on purpose of the return value: a kind without a symbol keeps its old
    // box, and the offset is still answered.
    SizeToSymbol(score, offset, SymbolOf(RepeatSignSet(), tag::kRepe, GetField(RowRecord(score, 0, offset), rec::repe::kKind)));
    return offset;
}

int LayoutTempo(CEMFScore& score, int offset) {
    if (offset < 0 || RowTag(score, 0, offset) != tag::kTemp) return -1;
    const int code = GetField(RowRecord(score, 0, offset), rec::temp::kIndex);
    // Codes 1 to 8 map to symbols 1000 to 1007; another code leaves the box as it is.
    if (code >= 1 && code <= 8) SizeToSymbol(score, offset, kTempoWordFirst + code - 1);
    return offset;
}

int LayoutDynamic(CEMFScore& score, int offset) {
    if (offset < 0 || RowTag(score, 0, offset) != tag::kDyns) return -1;
    const int code = GetField(RowRecord(score, 0, offset), rec::dyns::kKind);
    if (!SizeToSymbol(score, offset, SymbolOf(DynamicsSet(), tag::kDyns, code))) return offset;
    if (code != kSforzato && code != kSforzando) return offset;
    CStaffGeometry g;
    g.Init(&score, 0, nullptr);
    const int s = g.m_nSpacing;
    const std::vector<RECT> stems = StemBoxes(score, 0);
    const RecordSpan record = RowRecord(score, 0, offset);
    RECT box = BoxRect(record);
    // The box already has its new size here, so the search sees the area the sign really covers.
    // The first stem met in stream order decides, and without one the sign stays where it is.
    const auto stem = std::find_if(stems.begin(), stems.end(), [&](const RECT& r) { return RectsMeet(box, r); });
    if (stem == stems.end()) return offset;
    const int width = box.right - box.left;
    // Centres the sign on the stem's box: a stem from 40 to 60 and a width of 30 give 35 to 65.
    box.left = (stem->left + stem->right) / 2 - width / 2;
    box.right = box.left + width;
    // The side is chosen by comparing the two middles, and equal middles count as below.
    const bool below = (box.top + box.bottom) / 2 >= (stem->top + stem->bottom) / 2;
    if (below) {
        MoveRectY(box, stem->bottom + s - box.top);
        // The gap to the stem is set first and the staff limit after it, so the limit can only
        // push the sign further out: with s 10 its top is at least 50, or above the staff its
        // bottom at most -10.
        if (box.top < 5 * s) MoveRectY(box, 5 * s - box.top);
    } else {
        MoveRectY(box, stem->top - s - box.bottom);
        if (box.bottom > -s) MoveRectY(box, -s - box.bottom);
    }
    SetBox(record, box);
    return offset;
}

int LayoutTrill(CEMFScore& score, std::int32_t offsets) {
    const int start = Low(offsets);
    CStaffGeometry g;
    if (start < 0 || RowTag(score, 0, start) != tag::kTril || !g.Init(&score, 0, nullptr)) return -1;
    const SymbolMetrics metrics(&g);
    RecordSpan record = RowRecord(score, 0, start);
    const int glyph = TrillGlyph(GetField(record, rec::tril::kValue));
    const SIZE size = metrics.GlyphSize(glyph);
    RECT box = BoxRect(record);
    // An empty box is only a point, and the glyph is placed around it by half its metrics. A box
    // that already has an extent keeps its left and top and is only ever enlarged to the glyph
    // size, so a longer trill is not cut short.
    if (box.right == box.left && box.bottom == box.top) {
        box.left -= metrics.GlyphMetricX(glyph, 0) / 2;
        box.top -= metrics.GlyphMetricY(glyph, 0) / 2;
        box.right = box.left + size.cx;
        box.bottom = box.top + size.cy;
    } else {
        if (box.right - box.left < size.cx) box.right = box.left + size.cx;
        if (box.bottom - box.top < size.cy) box.bottom = box.top + size.cy;
    }
    LiftAboveStaffAndStems(box, g.m_nSpacing, StemBoxes(score, 0));
    record = RowRecord(score, 0, start);
    SetBox(record, box);
    const int end = High(offsets);
    const RecordSpan endRecord = RowRecord(score, 0, end);
    // The end record takes the same box and anchor as the start, so both must be written together.
    // An end offset of 0 or below, or a record of another kind, is left alone.
    if (end > 0 && !endRecord.empty() && RecordTag(endRecord.data()) == tag::kTriEnd) {
        SetBox(endRecord, box);
        SetField(endRecord, rec::hdr::kAnchor, GetField(record, rec::hdr::kAnchor));
    }
    return start;
}

int LayoutHairpin(CEMFScore&, std::int32_t offsets) {
    // Hairpins keep their stored box; only the start offset is unpacked and checked.
    const int start = Low(offsets);
    return start < 0 ? -1 : start;
}

int PlaceSpannerAbove(CEMFScore& score, std::int32_t offsets) {
    const int start = Low(offsets);
    CStaffGeometry g;
    const RecordSpan record = RowRecord(score, 0, start);
    if (start < 0 || record.empty() || !RecordHasBox(record) || !g.Init(&score, 0, nullptr)) return -1;
    const int s = g.m_nSpacing;
    RECT box = BoxRect(record);
    // A spanner without height gets one and a half spacings before it is lifted, since the lift
    // works from the bottom edge: with s 10 it becomes 15 high.
    if (box.bottom == box.top) box.bottom = box.top + 3 * s / 2;
    LiftAboveStaffAndStems(box, s, StemBoxes(score, 0));
    SetBox(record, box);
    const RecordSpan endRecord = RowRecord(score, 0, High(offsets));
    // The end record repeats the start's box, provided it is of a kind that has one.
    if (!endRecord.empty() && RecordHasBox(endRecord)) SetBox(endRecord, box);
    return start;
}

int PlaceGuitarChord(CEMFScore& score, int row, int offset, int x, bool relative, bool pageUnits) {
    CStaffGeometry g;
    if (offset < 0 || RowTag(score, row, offset) != tag::kGuch || !g.Init(&score, row, nullptr)) return -1;
    const int s = g.m_nSpacing;
    if (!relative) x -= 3 * s;
    if (pageUnits) x -= g.m_nLeft;
    // The box reaches from eight spacings to one above the staff. With s 10, staff left 50 and x
    // 200 in page units, not relative, x becomes 200 - 30 - 50 = 120 and the box spans 120 to 190.
    SetBox(RowRecord(score, row, offset), RECT{x, -8 * s, x + 7 * s, -s});
    return offset;
}

int PlaceTempoMark(CEMFScore& score, int row, int offset, int x, bool final) {
    CStaffGeometry g;
    if (offset < 0 || RowTag(score, row, offset) != tag::kTemk || !g.Init(&score, row, nullptr)) return -1;
    const int s = g.m_nSpacing;
    // Four spacings are half the box's width, so a position that is not final becomes the middle
    // of the mark, measured from the staff's left. With s 10, left 50 and x 200 the box runs from
    // 110 to 190; a final x is the left edge as given.
    if (!final) x -= 4 * s + g.m_nLeft;
    SetBox(RowRecord(score, row, offset), RECT{x, -4 * s, x + 8 * s, -s});
    return offset;
}

}  // namespace lyr
