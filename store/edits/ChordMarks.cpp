/*
 * Sets, replaces or clears marks in the stem record that a page point picks. The three public
 * edits share one path: a hit test makes the chord under the point current, a second lookup picks
 * the stem within that chord, the stem's bits are changed in place, and playback is rendered again
 * from the chord. The order matters, because the stem lookup starts from the chord the hit test
 * stored in the cursor row. Most marks are a pair of bits described by a small table, while dots,
 * tremolo and turn have rules of their own.
 */
#include "store/edits/ChordMarks.h"

#include "store/cursor/ScoreCursor.h"
#include "store/edits/ChordRecords.h"
#include "store/edits/NoteInserts.h"
#include "store/edits/StaffEditRow.h"
#include "store/hooks/StoreHooks.h"

namespace lyr {

using namespace layout;

namespace {

enum class MarkEdit { kAdd, kReplace, kRemove };

// The highest dot count that can still grow; adding two to 5 gives 7, which still fits the low
// nibble.
constexpr int kMaxDotsToAdd = 5;
constexpr int kTurnPlain = 0x80;
constexpr int kTurnInverted = 0xC0;
constexpr int kTremoloKeptBits = 0xC0;

bool IsStemRecord(std::span<const std::uint8_t> stem) {
    // The size is checked first, so the type is not read from a span too short to hold a stem.
    return stem.size() >= static_cast<std::size_t>(TypeSize(kTypeStem)) && EmfRecordType(stem.data()) == kTypeStem;
}

// A mark kept as a present bit and a below bit of one byte.
struct MarkBits {
    RecordField field;
    int present;
    // Zero for marks without a below form, such as the bowings; setting or clearing it then
    // changes nothing.
    int below;
};

// False for dots and tremolo, which hold a number instead of bits and are handled before this is
// asked.
bool BitsOf(int kind, MarkBits& bits) {
    switch (kind) {
        case kMarkTenuto: bits = {rec::stem::kArticulations, rec::stem::kTenuto, rec::stem::kTenutoBelow}; return true;
        case kMarkStaccato:
            bits = {rec::stem::kArticulations, rec::stem::kStaccato, rec::stem::kStaccatoBelow};
            return true;
        case kMarkAccent: bits = {rec::stem::kArticulations, rec::stem::kAccent, rec::stem::kAccentBelow}; return true;
        case kMarkSoftAccent:
            bits = {rec::stem::kArticulations, rec::stem::kSoftAccent, rec::stem::kSoftAccentBelow};
            return true;
        case kMarkMordent: bits = {rec::stem::kMordent, rec::stem::kOrnament, rec::stem::kOrnamentBelow}; return true;
        case kMarkInvertedMordent:
            bits = {rec::stem::kInvertedMordent, rec::stem::kOrnament, rec::stem::kOrnamentBelow};
            return true;
        // Fermata and both bowings share one byte, so each must be changed by its own bits without
        // touching the rest.
        case kMarkFermata: bits = {rec::stem::kFermataBow, rec::stem::kFermata, rec::stem::kFermataBelow}; return true;
        case kMarkTurn: bits = {rec::stem::kTurn, rec::stem::kOrnament, rec::stem::kOrnamentBelow}; return true;
        case kMarkDownBow: bits = {rec::stem::kFermataBow, rec::stem::kDownBow, 0}; return true;
        case kMarkUpBow: bits = {rec::stem::kFermataBow, rec::stem::kUpBow, 0}; return true;
        default: return false;
    }
}

// The playback byte the mark copies from the current playback options.
bool PlaybackOf(int kind, RecordField& field, int& value) {
    switch (kind) {
        case kMarkTenuto: field = rec::stem::kTenutoPlayback; value = ScoreMidiCalls().TenutoOption(); return true;
        case kMarkStaccato: field = rec::stem::kStaccatoPlayback; value = ScoreMidiCalls().StaccatoOption(); return true;
        case kMarkAccent:
        // Both accents use the same playback byte and the same option.
        case kMarkSoftAccent: field = rec::stem::kAccentPlayback; value = ScoreMidiCalls().AccentOption(); return true;
        case kMarkFermata: field = rec::stem::kFermataPlayback; value = ScoreMidiCalls().FermataOption(); return true;
        default: return false;
    }
}

void SetMark(std::span<std::uint8_t> stem, int kind, int value, bool below) {
    if (kind == kMarkDots) {
        const int dots = GetField(stem, rec::stem::kDots);
        const int m = dots & 0x0F;
        // A stem with more than 5 dots is left as it is, though the edit still counts as done.
        if (m > kMaxDotsToAdd) return;
        int wanted = m;
        if (value == 1) wanted = m + 1;
        // A double dot on one dot makes two, not three; none becomes 2 and two become 4.
        if (value == 2) wanted = m == 1 ? 2 : m + 2;
        SetField(stem, rec::stem::kDots, (dots & 0xF0) | wanted);
        return;
    }
    if (kind == kMarkTremolo) {
        const int tremolo = GetField(stem, rec::stem::kTremolo);
        // The stroke count replaces the low nibble and only the top two bits are kept: 0xC2 with a
        // value of 3 becomes 0xC3.
        SetField(stem, rec::stem::kTremolo, (tremolo & kTremoloKeptBits) | (value & 0x0F));
        return;
    }
    if (kind == kMarkTurn) {
        // The whole byte is written, so an earlier form leaves nothing behind. Either a point
        // below the middle or a non-zero value gives the inverted form.
        SetField(stem, rec::stem::kTurn, below || value != 0 ? kTurnInverted : kTurnPlain);
        return;
    }
    MarkBits bits{};
    if (!BitsOf(kind, bits)) return;
    // Both bits are cleared first; otherwise a mark once set below would keep its below bit when
    // set again above.
    const int kept = GetField(stem, bits.field) & ~(bits.present | bits.below);
    SetField(stem, bits.field, kept | bits.present | (below ? bits.below : 0));
    RecordField playback{};
    int option = 0;
    if (PlaybackOf(kind, playback, option)) SetField(stem, playback, option);
}

// Clears the mark's bits or count only; the playback byte that SetMark copied into the stem keeps
// its value.
void ClearMark(std::span<std::uint8_t> stem, int kind) {
    if (kind == kMarkDots) {
        SetField(stem, rec::stem::kDots, GetField(stem, rec::stem::kDots) & 0xF0);
        return;
    }
    if (kind == kMarkTremolo) {
        SetField(stem, rec::stem::kTremolo, GetField(stem, rec::stem::kTremolo) & 0xF0);
        return;
    }
    MarkBits bits{};
    if (BitsOf(kind, bits)) SetField(stem, bits.field, GetField(stem, bits.field) & ~(bits.present | bits.below));
}

int EditMarkAtPoint(ScoreData data, std::int32_t point, int kind, int value, MarkEdit edit) {
    // A point that meets no chord or stem gives 0xFFFF for an add and 0 for the other edits.
    const int missing = edit == MarkEdit::kAdd ? kEditFailed : 0;
    if (kind < kMarkTenuto || kind > kMarkUpBow) return 0;
    EditStaff s = OpenEditStaff(data, 0);
    // Must run before EmfStemAtPoint, which searches only the chord this call makes current.
    if (!s || EmfHitTestChord(data, kEditRow, point) == kChordWalkFailed) return missing;
    const CShortRect staffRect = s.Rect();
    const int y = PointY(point) - staffRect.top;
    // The point is made staff-relative first, and a duration of 0 lets a stem of any length match.
    const int stem = EmfStemAtPoint(data, kEditRow, PackStaffPoint(PointX(point) - staffRect.left, y), 0);
    if (stem == kChordWalkFailed) return missing;
    // The staff is opened again because both lookups have written to the cursor row, and the chord
    // is read from it further down.
    s = OpenEditStaff(data, 0);
    const std::span<std::uint8_t> record = s.Record(stem);
    if (!IsStemRecord(record)) return missing;
    // Refused for all three edits, before any byte of the stem is changed.
    if (GetField(record, rec::stem::kDuration) & rec::stem::kMultiMeasureRest) return kEditFailed;
    const CShortRect box = s.BoxAt(stem);
    // For a box from 100 to 180 the middle is 140: y = 140 still counts as above, 141 as below.
    const bool below = y > (box.top + box.bottom) / 2;
    switch (edit) {
        case MarkEdit::kAdd: SetMark(record, kind, value, below); break;
        case MarkEdit::kReplace:
            // Clearing comes first, or the new mark would be wiped too. Dots survive it, so
            // replacing with a dot adds to those already there.
            EmfClearChordMarks(record);
            SetMark(record, kind, value, below);
            break;
        case MarkEdit::kRemove: ClearMark(record, kind); break;
    }
    // The low 16 bits hold the chord's offset.
    const int chord = s.row.CurEntry(cursor::kCurElement) & 0xFFFF;
    // Dots changed: their places next to the heads are worked out again.
    if (kind == kMarkDots) LayOutHeadsOnScratch(data, chord, stem);
    // Rendering comes last, once the stem holds its final bits and playback bytes.
    ScoreMidiCalls().RenderStaffFrom(data, 0, chord);
    return 1;
}

}  // namespace

int EmfAddChordMarkAtPoint(ScoreData data, std::int32_t point, int kind, int value) {
    return EditMarkAtPoint(data, point, kind, value, MarkEdit::kAdd);
}

int EmfReplaceChordMarksAtPoint(ScoreData data, std::int32_t point, int kind, int value) {
    return EditMarkAtPoint(data, point, kind, value, MarkEdit::kReplace);
}

int EmfRemoveChordMarkAtPoint(ScoreData data, std::int32_t point, int kind, int value) {
    return EditMarkAtPoint(data, point, kind, value, MarkEdit::kRemove);
}

void EmfClearChordMarks(std::span<std::uint8_t> stem) {
    if (!IsStemRecord(stem)) return;
    // These bytes are zeroed whole, which removes the below bits along with the marks.
    for (RecordField field : {rec::stem::kArticulations, rec::stem::kMordent, rec::stem::kInvertedMordent,
                              rec::stem::kTurn, rec::stem::kFermataBow}) {
        SetField(stem, field, 0);
    }
    // Only the stroke count goes; the high nibble of the byte is kept.
    SetField(stem, rec::stem::kTremolo, GetField(stem, rec::stem::kTremolo) & 0xF0);
}

}  // namespace lyr
