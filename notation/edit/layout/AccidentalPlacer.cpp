#include "notation/edit/layout/AccidentalPlacer.h"

#include <utility>

#include "model/elements/RecordAccess.h"
#include "model/score/DocumentSettings.h"
#include "platform/gfx/GdiGeometry.h"
#include "store/records/RecordTypeTable.h"

namespace lyr {

namespace {

constexpr std::size_t kOrderOption = 36;
constexpr std::uint8_t kExchangeOrder = 3;
constexpr std::size_t kAlignOptionWord = 44;
constexpr std::uint16_t kAlignEqualAccidentals = 0x100;
// A note record: its step at 9, its accidental in bits 2-7 of byte 12.
constexpr std::size_t kPlacedNoteSize = TypeSize(kTypeNote);
// Bytes 16-17 of a note: the reference x less its accidental's left edge.
constexpr RecordField kAccidentalOffset{16, 2, true};

int StepOf(const std::uint8_t* note) { return note ? NoteStep(RecordBytes(note, kPlacedNoteSize)) : -1; }
int AccidentalOf(const std::uint8_t* note) { return note ? note[12] >> 2 : -1; }

void MoveTo(RECT& box, int left) {
    const int dx = left - box.left;
    box = OffsetRectBy(box, dx, 0);
}

}  // namespace

int AccidentalPlacer::ExchangePairs() {
    for (std::size_t i = 1; i + 2 < m_entries.size(); i += 3) std::swap(m_entries[i], m_entries[i + 2]);
    return Count();
}

int AccidentalPlacer::Arrange() {
    if (DocumentSettings().Byte(kOrderOption) == kExchangeOrder) ExchangePairs();
    const bool align = (DocumentSettings().Word(kAlignOptionWord) & kAlignEqualAccidentals) != 0;
    for (std::size_t i = 1; i < m_entries.size(); ++i) {
        PlacedAccidental& entry = m_entries[i];
        std::size_t j = 0;
        while (j < i) {
            const PlacedAccidental& earlier = m_entries[j];
            if (align && StepOf(entry.note) == StepOf(earlier.note) &&
                AccidentalOf(entry.note) == AccidentalOf(earlier.note)) {
                MoveTo(entry.box, earlier.box.left);
                break;
            }
            if (!IsEmptyRect(IntersectRects(entry.box, earlier.box))) {
                // Left of the one it overlaps, then checked against all again;
                // it only ever moves left, so each earlier entry moves it once.
                MoveTo(entry.box, earlier.box.left - (entry.box.right - entry.box.left));
                j = 0;
                continue;
            }
            ++j;
        }
    }
    return Count();
}

void AccidentalPlacer::Finish(RECT* out) {
    Arrange();
    RECT all{};
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const PlacedAccidental& entry = m_entries[i];
        all = i == 0 ? entry.box : UnionRects(all, entry.box);
        if (!entry.note) continue;
        SetField(RecordSpan(entry.note, kPlacedNoteSize), kAccidentalOffset, entry.referenceX - entry.box.left);
    }
    if (out) *out = all;
}

}  // namespace lyr
