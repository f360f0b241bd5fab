/*
 * Translates between a stem record and the values its properties dialog edits. ReadNoteValues
 * finds which kinds the stem carries and copies their playback bytes and beam side;
 * WriteNoteValues puts bytes and side back. In between, NoteSliderValue and NotePlaybackByte
 * convert one byte to and from the shown percentage, using the range and offset in the kind's tab.
 */
#include "tools/properties/NoteProperties.h"

#include <algorithm>

#include "model/score/DocumentSettings.h"
#include "store/records/RecordLayouts.h"

namespace lyr {

namespace {

// Rows must stay in NoteKind order, because NoteTab indexes them by kind. The beam's row is a
// filler that keeps this index valid.
constexpr std::array<NoteKindTab, kNoteKinds> kTabs{{
    {"Staccato", 25, 90, 0, markdefaults::kStaccato, rec::stem::kDefaultStaccatoPlayback,
     "Shorten note duration of associated note.", "Do not shorten note duration.",
     "Apply these settings in to all staccatos."},
    {"Tenuto", 105, 150, 100, markdefaults::kTenuto, rec::stem::kDefaultTenutoPlayback,
     "Lengthen note duration of associated note.", "Do not lengthen note duration.",
     "Apply these settings in to all tenutos."},
    {"Fermata", 25, 90, 0, markdefaults::kFermata, rec::stem::kDefaultFermataPlayback,
     "Reduce tempo for the duration of associated associated note.", "Do not reduce tempo.",
     "Apply these settings in to all fermatas."},
    {"Accents", 110, 200, 100, markdefaults::kAccent, rec::stem::kDefaultAccentPlayback,
     "Increase velocity of associated note.", "Do not increase velocity.",
     "Apply these settings in to all accents."},
    {"Beam", 0, 0, 0, 0, 0, "", "", ""},
}};

namespace field = rec::stem;
// In the order of the first four NoteKind values, so that index i means the same mark here and in
// `playback`.
constexpr std::array<RecordField, kNoteMarks> kPlayback{field::kStaccatoPlayback, field::kTenutoPlayback,
                                                       field::kFermataPlayback, field::kAccentPlayback};
// The shortest record accepted: it must reach through the accent's playback byte. Reading a
// shorter one gives default values with no kind present, and writing to one does nothing.
constexpr std::size_t kStemSize = field::kAccentPlayback.offset + 1u;
constexpr std::uint8_t kStaccatoBits = field::kStaccato | field::kStaccatoBelow;
constexpr std::uint8_t kTenutoBits = field::kTenuto | field::kTenutoBelow;
// Normal and soft accents, above or below, all count as the one accent kind.
constexpr std::uint8_t kAccentBits = field::kAccent | field::kAccentBelow | field::kSoftAccent | field::kSoftAccentBelow;
constexpr std::uint8_t kFermataBits = field::kFermata | field::kFermataBelow;

}  // namespace

const NoteKindTab& NoteTab(int kind) { return kTabs[static_cast<std::size_t>(std::clamp(kind, 0, kNoteKinds - 1))]; }

NoteValues ReadNoteValues(std::span<const std::uint8_t> record) {
    NoteValues values;
    if (record.size() < kStemSize) return values;
    const int marks = GetField(record, field::kArticulations);
    values.present[kNoteStaccato] = (marks & kStaccatoBits) != 0;
    values.present[kNoteTenuto] = (marks & kTenutoBits) != 0;
    values.present[kNoteAccent] = (marks & kAccentBits) != 0;
    values.present[kNoteFermata] = (GetField(record, field::kFermataBow) & kFermataBits) != 0;
    const int counts = GetField(record, field::kBeamCounts);
    // The high four bits are the left count and the low four the right. 0x21 is a broken beam with
    // its larger side left; 0x22 is even and 0x20 has no beam on the right, so neither counts as
    // broken.
    const int left = counts >> 4, right = counts & 0x0F;
    values.present[kNoteBeam] = left != 0 && right != 0 && left != right;
    values.beamSide = left < right ? kRightBeam : kLeftBeam;
    // Bytes are read for absent marks too. WriteNoteValues writes all four, so those the dialog
    // did not touch go back unchanged.
    for (std::size_t i = 0; i < kNoteMarks; ++i) values.playback[i] = static_cast<std::uint8_t>(GetField(record, kPlayback[i]));
    return values;
}

bool AnyNoteKind(const NoteValues& values) {
    return std::any_of(values.present.begin(), values.present.end(), [](bool present) { return present; });
}

void WriteNoteValues(const NoteValues& values, std::span<std::uint8_t> record) {
    if (record.size() < kStemSize) return;
    for (std::size_t i = 0; i < kNoteMarks; ++i) SetField(record, kPlayback[i], values.playback[i]);
    if (!values.present[kNoteBeam]) return;
    // The counts come from the record being written and only their sides are chosen here: 0x21
    // with the right side chosen becomes 0x12, and writing it again changes nothing.
    const int counts = GetField(record, field::kBeamCounts);
    const int left = counts >> 4, right = counts & 0x0F;
    const int larger = std::max(left, right), smaller = std::min(left, right);
    const int newLeft = values.beamSide == kRightBeam ? smaller : larger;
    const int newRight = values.beamSide == kRightBeam ? larger : smaller;
    SetField(record, field::kBeamCounts, newLeft << 4 | newRight);
}

// Bit 7 is masked off first: a tenuto byte of 0x85 shows as 5 + 100 = 105.
int NoteSliderValue(int kind, std::uint8_t playback) { return (playback & 0x7F) + NoteTab(kind).shownAbove; }

std::uint8_t NotePlaybackByte(int kind, int sliderValue, bool dontUse) {
    const NoteKindTab& tab = NoteTab(kind);
    // Clamping comes before the offset is taken off, which keeps the result within seven bits. A
    // tenuto slider at 160 becomes 150, stored as 50 (0x32), or 0xB2 with "Don't use".
    const int value = std::clamp(sliderValue, tab.low, tab.high) - tab.shownAbove;
    return static_cast<std::uint8_t>((value & 0x7F) | (dontUse ? kNoteDontUse : 0));
}

}  // namespace lyr
