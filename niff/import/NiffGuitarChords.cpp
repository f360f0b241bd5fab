// Guitar chords of a NIFF staff: a grid makes a chord with its fret diagram,
// the chord symbol that follows it names that chord; a chord symbol of its
// own time-slice makes a chord with a name alone.
#include <algorithm>

#include "model/elements/GuitarChordElement.h"
#include "model/elements/RecordAccess.h"
#include "model/elements/ScoreElement.h"
#include "model/score/EMFScore.h"
#include "niff/import/NiffCodes.h"
#include "niff/import/NiffStaffContent.h"
#include "notation/edit/layout/SymbolLayout.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

constexpr int kMaxStrings = 16;

}  // namespace

int NiffStaffContent::InsertGuitarChord(POINT point, int diagram, bool hidden) {
    CGuitarChordElement chord(&m_score, kEditRow, -1, CGuitarChordElement::kDefaultFlags,
                              CGuitarChordElement::kDefaultPercent);
    const int offset = chord.Insert(RECT{point.x, point.y, point.x, point.y}, tag::kGuch, CGuitarChordElement::kSize);
    std::uint8_t* record = offset >= 0 ? RecordAt(offset) : nullptr;
    if (!record || record[4] < CGuitarChordElement::kSize) return -1;
    const RecordSpan bytes = RecordSpanOf(record);
    SetField(bytes, rec::guch::kDiagramSize, diagram & 0xFF);
    SetField(bytes, rec::guch::kFretInfo, 0);
    PlaceGuitarChord(m_score, kEditRow, offset, point.x, true, true);
    // Placed at its x above the staff; then its bottom goes to the chord's own height.
    RECT box = RecordBoxRect(record);
    const int bottom = point.y - m_top;
    box.top += bottom - box.bottom;
    box.bottom = bottom;
    SetRecordBox(bytes, box);
    SetHidden(record, hidden);
    return offset;
}

void NiffStaffContent::AddGuitarGrid(const NiffChunk& chunk, POINT slice) {
    m_guitarChord = -1;
    const int frets = chunk.U8(0).value_or(0);
    // More strings than a diagram holds count as its sixteen.
    const int strings = std::min<int>(chunk.U8(1).value_or(0), kMaxStrings);
    const int diagram = (frets | strings * 16) & 0xFF;
    const std::string text = m_reader.GetString(m_reader.StringOffsetAt(chunk, 2));
    const int height = m_staff.rect.bottom - m_staff.rect.top;
    const int offset = InsertGuitarChord(SymbolPoint(chunk, slice, -height / 4), diagram, Invisible(chunk));
    if (offset < 0) return;
    const RecordSpan bytes = RecordSpanOf(RecordAt(offset));
    const int count = std::min<int>(strings, static_cast<int>(text.size()));
    for (int string = 0; string < count; ++string) {
        const std::size_t at = rec::guch::kStringWordsOffset + 2 * static_cast<std::size_t>(string);
        if (at + 2 > bytes.size()) break;
        // Only rows inside the diagram's fret lines; anything else leaves the string empty.
        const std::uint16_t word = NiffFretWord(text[static_cast<std::size_t>(string)], diagram & 0x0F);
        bytes[at] = static_cast<std::uint8_t>(word & 0xFF);
        bytes[at + 1] = static_cast<std::uint8_t>(word >> 8);
    }
    m_guitarChord = offset;
}

void NiffStaffContent::AddChordSymbol(const NiffChunk& chunk, POINT slice) {
    const NiffChordParts parts = NiffChordName(m_reader.GetString(m_reader.StringOffsetAt(chunk, 0)));
    int offset = -1;
    if (AnchoredTo(chunk, "gtgr")) {
        // The name of the grid before it; before any grid it names nothing.
        const StaffStreamView view(EmfCurrentStaffBlock(m_score.GetData(), kEditRow));
        if (m_guitarChord >= 0 && view.TagAt(m_guitarChord) == tag::kGuch) offset = m_guitarChord;
    } else if (AnchoredTo(chunk, "tmsl")) {
        const int height = m_staff.rect.bottom - m_staff.rect.top;
        offset = InsertGuitarChord(SymbolPoint(chunk, slice, -height / 4), 0, Invisible(chunk));
    }
    if (offset < 0) return;
    CGuitarChordElement chord(&m_score, kEditRow, offset);
    chord.SetName(parts.root, parts.bass, parts.quality.c_str(), parts.extension.c_str(), parts.alteration.c_str());
}

}  // namespace lyr
