// The staff symbols a NIFF file gives that our palette tools insert: breath
// marks, bowings, fingerings and pedal marks, and the pedal lines whose
// nodes the staff's pedal chunks give.
#include "model/elements/ElementLayoutHooks.h"
#include "model/elements/RecordAccess.h"
#include "model/elements/ScoreElement.h"
#include "model/elements/TaggedElements.h"
#include "model/score/EMFScore.h"
#include "model/vov/TagSets.h"
#include "niff/import/NiffStaffContent.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/ToolIds.h"

namespace lyr {

namespace {

constexpr int kBreathShape = 14;
constexpr int kUpBowShape = 5, kDownBowShape = 6;

// The pedal-line kind of a pedal chunk's shape: 16 with change marks, 32 without; 0 none.
int PedalLineKind(int shape) {
    switch (shape) {
        case 4:
        case 5:
        case 8: return 16;
        case 6:
        case 7: return 32;
        default: return 0;
    }
}

}  // namespace

int NiffStaffContent::PlaceToolSymbol(int tool, POINT point, bool centred, bool hidden) {
    const CTagSet& set = SingleByteMarkSet();
    const int index = set.Contains(static_cast<std::uint16_t>(tool));
    if (index < 0) return -1;
    const TagSetEntry& entry = set.Entry(index);
    StaffFrame frame;
    GlyphExtent glyph;
    if (ElementLayout().RowStaff(&m_score, kEditRow, &frame)) glyph = ElementLayout().GlyphSize(frame, entry.symbol);
    // The record goes in at the symbol's centre, which keeps the staff in x order.
    const POINT centre = centred ? point : POINT{point.x + glyph.cx / 2, point.y - glyph.cy / 2};
    CTaggedElement element(entry.tag, &m_score, kEditRow, -1);
    const int offset = element.Insert(RECT{centre.x, centre.y, centre.x, centre.y}, entry.kind);
    std::uint8_t* record = offset > 0 ? RecordAt(offset) : nullptr;
    if (!record) return -1;
    const int left = point.x - m_left - (centred ? glyph.cx / 2 : 0);
    const int top = point.y - m_top - (centred ? glyph.cy / 2 : glyph.cy);
    const RecordSpan bytes = RecordSpanOf(record);
    SetRecordBox(bytes, RECT{left, top, left + glyph.cx, top + glyph.cy});
    SetField(bytes, rec::hdr::kAnchor, glyph.cx / 2);
    SetHidden(record, hidden);
    return offset;
}

void NiffStaffContent::AddBreath(const NiffChunk& chunk, POINT slice) {
    bool placed = false;
    const POINT point = SymbolPoint(chunk, slice, 0, &placed);
    if (chunk.U8(0).value_or(0) != kBreathShape || !placed) return;
    PlaceToolSymbol(tool::kBreath, point, true, Invisible(chunk));
}

void NiffStaffContent::AddBowing(const NiffChunk& chunk, POINT slice) {
    const int shape = chunk.I16(0).value_or(0);
    bool placed = false;
    const POINT point = SymbolPoint(chunk, slice, 0, &placed);
    // A bowing on a note is no staff symbol: only one anchored to its time-slice.
    if ((shape != kUpBowShape && shape != kDownBowShape) || !placed || !AnchoredTo(chunk, "tmsl")) return;
    PlaceToolSymbol(shape == kUpBowShape ? tool::kUpBow : tool::kDownBow, point, true, Invisible(chunk));
}

void NiffStaffContent::AddFingering(const NiffChunk& chunk, POINT slice) {
    const int finger = chunk.U8(0).value_or(0);
    bool placed = false;
    const POINT point = SymbolPoint(chunk, slice, 0, &placed);
    if (finger < 1 || finger > tool::kFingeringTools || !placed || !AnchoredTo(chunk, "tmsl")) return;
    PlaceToolSymbol(tool::kFirstFingering + finger - 1, point, false, Invisible(chunk));
}

void NiffStaffContent::AddPianoPedal(const NiffChunk& chunk, POINT slice) {
    const int shape = chunk.U8(0).value_or(0);
    const POINT point = SymbolPoint(chunk, slice, -(m_staff.rect.bottom - m_staff.rect.top) / 2);
    const bool hidden = Invisible(chunk);
    if (shape == 1 || shape == 2) {
        PlaceToolSymbol(shape == 1 ? tool::kPedalMark : tool::kPedalMark + 1, point, false, hidden);
        return;
    }
    const int kind = PedalLineKind(shape);
    const NiffTag id = m_reader.FindTag(chunk, nifftag::kId, 2);
    if (kind == 0 || !id) return;
    if (!FirstNode(chunk)) {
        m_pedals.AddPoint(id.I16(0).value_or(0), point);
        return;
    }
    const NiffTag height = m_reader.FindTag(chunk, nifftag::kHeight, 2);
    m_pedals.Start(id.I16(0).value_or(0), point, kind, height ? m_map.Y(height.I16(0).value_or(0)) : m_height / 2, hidden);
}

}  // namespace lyr
