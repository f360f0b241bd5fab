/*
 * Compares library entries field by field, the first difference deciding the result. CompareChords
 * joins the label and diagram comparisons to tell whether two chords are the same, while
 * CompareChordsForSort puts the primary mark between them. The accessors unpack the size byte, the
 * position byte and the 16-bit string items straight from the entry's bytes.
 */
#include "tools/libraries/ChordOrder.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace lyr {

namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

// A text field read up to its NUL or its end, whichever comes first.
std::string_view TextField(const GuitarChordEntry& entry, std::size_t at, std::size_t size) {
    const char* text = reinterpret_cast<const char*>(entry.data() + at);
    return {text, strnlen(text, size)};
}

// Missing entries first; 2 when both are present and the caller compares.
int CompareMissing(const GuitarChordEntry* a, const GuitarChordEntry* b) {
    // With only a missing this is 0 - 1, so a sorts first; with both missing it is 0. The value 2
    // lies outside the range of a comparison result and so can't be mistaken for one.
    if (!a || !b) return Sign((a != nullptr) - (b != nullptr));
    return 2;
}

int CompareText(std::string_view a, std::string_view b) { return Sign(a.compare(b)); }

int CompareTextIgnoringCase(std::string_view a, std::string_view b) {
    // strcasecmp needs a NUL at the end, which a text filling its whole field doesn't have, so
    // both are copied into strings.
    const std::string left(a), right(b);
    return Sign(strcasecmp(left.c_str(), right.c_str()));
}

}  // namespace

// One byte holds both counts: 0x65 is 6 strings and 5 fret rows.
int StringCountOf(const GuitarChordEntry& entry) { return entry[chord_entry::kDiagramSize] >> 4; }
int FretRowsOf(const GuitarChordEntry& entry) { return entry[chord_entry::kDiagramSize] & 0x0F; }
bool IsPrimary(const GuitarChordEntry& entry) { return (entry[chord_entry::kPosition] & chord_entry::kPrimary) != 0; }

// Items are stored low byte first, whatever the machine's byte order. The string isn't checked
// here and must be from 0 to kStringItems - 1.
std::uint16_t StringItemOf(const GuitarChordEntry& entry, int string) {
    const std::size_t at = chord_entry::kStrings + 2 * static_cast<std::size_t>(string);
    return static_cast<std::uint16_t>(entry[at] | entry[at + 1] << 8);
}

void SetStringItem(GuitarChordEntry& entry, int string, std::uint16_t item) {
    const std::size_t at = chord_entry::kStrings + 2 * static_cast<std::size_t>(string);
    entry[at] = static_cast<std::uint8_t>(item);
    entry[at + 1] = static_cast<std::uint8_t>(item >> 8);
}

int CompareNoteNames(std::uint8_t a, std::uint8_t b) {
    constexpr int kAccidentals = 0xC0;
    // The top two bits are compared before the rest, so 0x07 sorts before 0x41 although its letter
    // is higher. Once they are equal, the difference of the whole bytes comes from the lower bits
    // alone.
    if ((a & kAccidentals) != (b & kAccidentals)) return Sign((a & kAccidentals) - (b & kAccidentals));
    return Sign(a - b);
}

int CompareChordLabels(const GuitarChordEntry* a, const GuitarChordEntry* b) {
    if (const int missing = CompareMissing(a, b); missing != 2) return missing;
    if (const int root = CompareNoteNames((*a)[chord_entry::kRoot], (*b)[chord_entry::kRoot])) return root;
    const auto tonality = [](const GuitarChordEntry& entry) {
        // Both tonalities are brought to the short form first, so entries that store the same kind
        // in different forms compare equal.
        return MapChordSuffixText(std::string(TextField(entry, chord_entry::kTonality, chord_entry::kTonalitySize)),
                                  CGuitarChordElement::kShortKinds);
    };
    if (const int kind = CompareText(tonality(*a), tonality(*b))) return kind;
    if (const int extension = CompareText(TextField(*a, chord_entry::kExtension, chord_entry::kExtensionSize),
                                          TextField(*b, chord_entry::kExtension, chord_entry::kExtensionSize)))
        return extension;
    if (const int augmentation =
            CompareTextIgnoringCase(TextField(*a, chord_entry::kAugmentation, chord_entry::kAugmentationSize),
                                    TextField(*b, chord_entry::kAugmentation, chord_entry::kAugmentationSize)))
        return augmentation;
    return CompareNoteNames((*a)[chord_entry::kBass], (*b)[chord_entry::kBass]);
}

int CompareChordDiagrams(const GuitarChordEntry* a, const GuitarChordEntry* b) {
    if (const int missing = CompareMissing(a, b); missing != 2) return missing;
    if (const int position = Sign(((*a)[chord_entry::kPosition] & 0x0F) - ((*b)[chord_entry::kPosition] & 0x0F)))
        return position;
    if (const int strings = Sign(StringCountOf(*a) - StringCountOf(*b))) return strings;
    if (const int rows = Sign(FretRowsOf(*a) - FretRowsOf(*b))) return rows;
    // The counts are known to be equal by now, so the count of a serves for both entries.
    const int strings = std::min(StringCountOf(*a), chord_entry::kStringItems);
    for (int string = 0; string < strings; ++string) {
        if (const int item = Sign(StringItemOf(*a, string) - StringItemOf(*b, string))) return item;
    }
    return 0;
}

int CompareChords(const GuitarChordEntry* a, const GuitarChordEntry* b) {
    if (const int label = CompareChordLabels(a, b)) return label;
    return CompareChordDiagrams(a, b);
}

int CompareChordsForSort(const GuitarChordEntry* a, const GuitarChordEntry* b) {
    if (const int label = CompareChordLabels(a, b)) return label;
    // Equal labels mean that both entries are present or both are missing; the null checks keep
    // the second case away from IsPrimary. The mark is weighed before the diagram, so a primary
    // chord leads its label whatever its position or size.
    if (a && b && IsPrimary(*a) != IsPrimary(*b)) return IsPrimary(*a) ? -1 : 1;
    return CompareChordDiagrams(a, b);
}

}  // namespace lyr
