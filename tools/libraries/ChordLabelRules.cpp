/*
 * Moves a chord's label between the panel's field values and the chord's record, and keeps the
 * fields consistent when a box is clicked. StoreChordLabel packs each note into one code of letter
 * and accidental bits, and ChordLabelOf unpacks it again. The tonality text follows the chord's
 * display flags, so it is mapped anew whenever those change.
 */
#include "tools/libraries/ChordLabelRules.h"

#include "store/records/RecordLayouts.h"

namespace lyr {

namespace {

constexpr int kLetterBits = rec::guch::kLetterMask;

// Letters count from 1, and 0 means no note; without a letter the accidentals are dropped too, so
// that the code is plain 0.
int NoteCode(int letter, bool sharp, bool flat) {
    if (letter <= 0) return 0;
    return letter | (sharp ? rec::guch::kSharp : 0) | (flat ? rec::guch::kFlat : 0);
}

}  // namespace

bool StoreChordLabel(const ChordLabelFields& fields, CGuitarChordElement& chord) {
    // The root list counts from 0 and has -1 for no selection, so 1 is added: C, item 0, becomes
    // letter 1, and -1 becomes 0. The bass list has "none" as its item 0 and already matches the
    // letters.
    const int root = NoteCode(fields.root + 1, fields.rootSharp, fields.rootFlat);
    const int bass = NoteCode(fields.bass, fields.bassSharp, fields.bassFlat);
    return chord.SetName(root, bass, fields.tonality.c_str(), fields.extension.c_str(), fields.augmentation.c_str());
}

ChordLabelFields ChordLabelOf(const CGuitarChordElement& chord) {
    ChordLabelFields fields;
    // Set before the record is looked at, so a chord without a record still reports its tonality
    // form along with the default fields.
    fields.longForm = (chord.DisplayFlags() & CGuitarChordElement::kShortKinds) == 0;
    const auto record = RecordSpanOf(chord.GetGuitarChord());
    if (record.empty()) return fields;
    const int root = GetField(record, rec::guch::kRoot);
    const int bass = GetField(record, rec::guch::kBass);
    fields.root = (root & kLetterBits) - 1;
    fields.rootSharp = (root & rec::guch::kSharp) != 0;
    fields.rootFlat = (root & rec::guch::kFlat) != 0;
    fields.bass = bass & kLetterBits;
    fields.bassSharp = (bass & rec::guch::kSharp) != 0;
    fields.bassFlat = (bass & rec::guch::kFlat) != 0;
    fields.tonality = MapChordSuffixText(GetText(record, rec::guch::kKindText), chord.DisplayFlags());
    fields.extension = GetText(record, rec::guch::kSuffix);
    fields.augmentation = GetText(record, rec::guch::kSuffix2);
    return fields;
}

void CheckChordAccidental(ChordLabelFields& fields, ChordAccidental box, bool checked) {
    const auto exclude = [checked](bool& own, bool& other) {
        own = checked;
        // Unchecking a box leaves its partner alone, so both may be off but a click can't leave
        // both on.
        if (checked) other = false;
    };
    switch (box) {
    case ChordAccidental::kRootSharp: exclude(fields.rootSharp, fields.rootFlat); break;
    case ChordAccidental::kRootFlat: exclude(fields.rootFlat, fields.rootSharp); break;
    case ChordAccidental::kBassSharp: exclude(fields.bassSharp, fields.bassFlat); break;
    case ChordAccidental::kBassFlat: exclude(fields.bassFlat, fields.bassSharp); break;
    }
}

void SetLongTonalityForm(ChordLabelFields& fields, CGuitarChordElement& chord, bool longForm) {
    fields.longForm = longForm;
    // The flag must change first, because the mapping below reads the chord's display flags to
    // choose the form.
    chord.SetDisplayFlags(CGuitarChordElement::kShortKinds, longForm ? 0 : CGuitarChordElement::kShortKinds);
    fields.tonality = MapChordSuffixText(fields.tonality, chord.DisplayFlags());
}

std::vector<std::string> ChordTonalityItems(int flags) {
    std::vector<std::string> items;
    for (std::string_view item : kChordTonalityItems) items.push_back(MapChordSuffixText(std::string(item), flags));
    return items;
}

std::string ChordLabelText(const CGuitarChordElement& chord) {
    std::string text;
    chord.FormatName(text);
    return text;
}

}  // namespace lyr
