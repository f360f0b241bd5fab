// Trills over the notes of a NIFF staff: placed by their stem while the
// chords are read, made into trill marks once the staff's chords stand.
#include "niff/import/NiffLineOrnaments.h"

#include <algorithm>

#include "model/elements/ElementLayoutHooks.h"
#include "model/elements/RecordAccess.h"
#include "model/elements/ScoreElement.h"
#include "model/score/EMFScore.h"
#include "niff/import/NiffStaffContent.h"
#include "notation/edit/layout/SymbolLayout.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/MarksAtPoint.h"
#include "store/records/RecordTypeTable.h"

namespace lyr {

namespace {

// The trill mark's kind from the shape of the ornament's accidental.
int TrillKind(int accidental) {
    switch (accidental) {
        case 2: return 4;  // flat
        case 3: return 6;  // natural
        case 4: return 2;  // sharp
        default: return 1;
    }
}

std::int16_t Short(int value) { return static_cast<std::int16_t>(std::clamp(value, -32768, 32767)); }

}  // namespace

bool NiffLineOrnamentList::Close(int id, int x) {
    for (NiffLineOrnament& ornament : m_entries) {
        if (ornament.id != id || ornament.end.x != -1 || ornament.end.y != -1) continue;
        ornament.end = POINT{x, ornament.start.y + 1};
        return true;
    }
    return false;
}

void NiffStaffContent::AddTrill(int stemOffset, const NiffChunk& chunk) {
    const std::uint8_t* stem = RecordAt(stemOffset);
    StaffFrame frame;
    if (!stem || !ElementLayout().RowStaff(&m_score, kEditRow, &frame)) return;
    NiffLineOrnament trill;
    trill.kind = TrillKind(OrnamentAccidental(chunk));
    trill.hidden = Invisible(chunk);
    const GlyphExtent glyph = ElementLayout().GlyphSize(frame, TrillGlyph(trill.kind));
    const RECT box = RecordBoxRect(stem);
    // Centred over the stem's chord, a line spacing clear of it; above unless the chunk says below.
    const int x = m_left + (box.left + box.right) / 2 - glyph.cx / 2;
    const int y = m_top + (Above(chunk, true) ? box.top - frame.spacing - glyph.cy : box.bottom + frame.spacing);
    const NiffTag id = m_reader.FindTag(chunk, nifftag::kId, 2);
    const NiffTag width = m_reader.FindTag(chunk, nifftag::kWidth, 2);
    if (!FirstNode(chunk)) {
        if (id) {
            m_trills.Close(id.I16(0).value_or(-1), x);  // the closing node of a long trill
            return;
        }
        trill.start = trill.end = POINT{x, y};  // a short trill
    } else if (width) {
        trill.start = POINT{x, y};
        trill.end = POINT{x + m_map.X(width.I16(0).value_or(0)), y + 1};
    } else if (id) {
        trill.start = POINT{x, y};  // open until its closing node
        trill.id = id.I16(0).value_or(-1);
    } else {
        return;
    }
    m_trills.Add(trill);
}

void NiffStaffContent::CreateLineOrnaments() {
    const ScoreData data = m_score.GetData();
    for (const NiffLineOrnament& trill : m_trills.Entries()) {
        if (trill.end.x == -1 && trill.end.y == -1) continue;  // never closed
        const CShortRect area{Short(std::min(trill.start.x, trill.end.x)), Short(std::min(trill.start.y, trill.end.y)),
                              Short(std::max(trill.start.x, trill.end.x)), Short(std::max(trill.start.y, trill.end.y))};
        const std::int32_t span = EmfInsertMark(data, area, kTypeTril, trill.kind, true, false, 0);
        if (span == -1) continue;
        LayoutTrill(m_score, span);
        const int start = span & 0xFFFF;
        const int end = static_cast<int>(static_cast<std::uint32_t>(span) >> 16);
        std::uint8_t* record = RecordAt(start);
        if (!record) continue;
        // Laid out at the size of its glyph; it stands where its note put it...
        RECT box = RecordBoxRect(record);
        const int width = box.right - box.left, height = box.bottom - box.top;
        box = RECT{trill.start.x - m_left, trill.start.y - m_top, trill.start.x - m_left + width,
                   trill.start.y - m_top + height};
        // ...a quarter of the staff's height clear of the staff.
        const int clearance = m_height / 4;
        const int shift = m_height < box.top + box.bottom ? std::max(m_height + clearance - box.top, 0)
                                                          : -std::max(box.bottom + clearance, 0);
        box.top += shift;
        box.bottom += shift;
        for (const int offset : {start, end}) {
            std::uint8_t* part = RecordAt(offset);
            if (!part) continue;
            if (RecordHasBox(RecordSpanOf(part))) SetRecordBox(RecordSpanOf(part), box);
            SetHidden(part, trill.hidden);
        }
    }
    m_trills.Clear();
}

}  // namespace lyr
