// The tempo of a NIFF staff: tempo words, the gradual-change words that
// become ritardando and accelerando lines, the first metronome mark as the
// score's initial tempo and later ones as metronome marks.
#include <string_view>

#include "model/elements/ElementGroups.h"
#include "model/elements/RecordAccess.h"
#include "model/elements/ScoreElement.h"
#include "model/elements/TaggedElements.h"
#include "model/score/EMFScore.h"
#include "niff/import/NiffCodes.h"
#include "niff/import/NiffStaffContent.h"
#include "notation/edit/layout/SymbolLayout.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/RecordsAtPoint.h"
#include "store/records/RecordTags.h"

namespace lyr {

void NiffStaffContent::AddTempo(const NiffChunk& chunk, POINT slice) {
    const bool wide = m_reader.WideOffsets();
    const std::size_t after = wide ? 4 : 2;
    const std::int32_t textOffset = m_reader.StringOffsetAt(chunk, 0);
    const int height = m_staff.rect.bottom - m_staff.rect.top;
    const bool hidden = Invisible(chunk);
    if (textOffset >= 0) {
        const std::string text = m_reader.GetString(textOffset);
        if (const int word = NiffTempoWord(text)) {
            PlaceSign(chunk, slice, -height / 4, word, EmfInsertTempo, LayoutTempo);
            return;
        }
        const NiffTempoSpanner spanner = NiffTempoSpannerWord(text);
        if (spanner.kind != 0) AddTempoSpanner(spanner, SymbolPoint(chunk, slice, -height / 4), hidden);
        return;  // other texts make nothing
    }
    const int unit = NiffBeatUnit(chunk.I16(after).value_or(0), chunk.I16(after + 2).value_or(0));
    const int beatsPerMinute = chunk.I16(after + 4).value_or(0);
    const int quarters = NiffQuarterTempo(beatsPerMinute, unit);
    if (quarters == 0) return;
    if (m_state.initialTempo) {
        AddMetronomeMark(unit, beatsPerMinute, SymbolPoint(chunk, slice, -height / 4), hidden);
        return;
    }
    // The first metronome mark is the score's initial tempo: nothing is placed.
    const auto bytes = m_score.GetData().Bytes();
    fld::SetI16(bytes, layout::data::kTempo, static_cast<std::int16_t>(quarters));
    fld::SetU16(bytes, layout::data::kTempoUnit, static_cast<std::uint16_t>(unit));
    m_state.initialTempo = true;
}

int NiffStaffContent::AddTempoSpanner(const NiffTempoSpanner& spanner, POINT point, bool hidden) {
    const std::uint32_t tag = std::string_view(spanner.tag) == "ritt" ? tag::kRitt : tag::kAcct;
    const RECT area{point.x, point.y - m_height / 2, point.x + m_height, point.y};
    const int offset = CSpannerGroup::CSpannerGroupForScore(&m_score, kEditRow).Insert(tag, spanner.kind, -1, &area);
    if (offset < 0) return -1;
    if (hidden) CSpannerGroup(tag, &m_score, kEditRow, offset).SetHidden(1);
    return offset;
}

int NiffStaffContent::AddMetronomeMark(int unit, int beatsPerMinute, POINT point, bool hidden) {
    CTempoMarkElement mark(&m_score, kEditRow, -1);
    const int offset = mark.Insert(RECT{point.x, point.y, point.x, point.y}, unit, beatsPerMinute);
    if (offset < 0 || PlaceTempoMark(m_score, kEditRow, offset, point.x - m_left, true) < 0) return offset;
    std::uint8_t* record = RecordAt(offset);
    if (!record) return offset;
    // Placed at its x above the staff; then its bottom goes to the mark's own height.
    RECT box = RecordBoxRect(record);
    const int bottom = point.y - m_top;
    box.top += bottom - box.bottom;
    box.bottom = bottom;
    SetRecordBox(RecordSpanOf(record), box);
    SetHidden(record, hidden);
    return offset;
}

}  // namespace lyr
