#pragma once
// The chord label panel's rules, shared by the Guitar Chord dialog and the
// chord editor's Label page: what its controls show for a chord, how their
// values are written back into the chord's record, and the rules between
// the controls (a note's "#" and "b" exclude each other; the long tonality
// form switches the chord's short-form display flag).

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "model/elements/GuitarChordElement.h"

namespace lyr {

// The items of the panel's lists, as they are shown.
inline constexpr std::array<std::string_view, 7> kChordRootItems = {
    "C", "  D", "    E", "      F", "        G", "          A", "            B"};
inline constexpr std::array<std::string_view, 8> kChordBassItems = {"none", "C", "D", "E", "F", "G", "A", "B"};
inline constexpr std::array<std::string_view, 5> kChordTonalityItems = {"", "maj", "min", "dim", "aug"};
inline constexpr std::array<std::string_view, 6> kChordExtensionItems = {"", "6", "7", "9", "11", "13"};
inline constexpr std::array<std::string_view, 15> kChordAugmentationItems = {
    "", "(b5)", "(#5)", "(add9)", "(add13)", "-5", "+5", "#7", "-9", "+9", "+11", "#", "b", "sus", "(maj7)"};

// What the panel's controls hold.
struct ChordLabelFields {
    int root = -1;  // the root list's selection (0 C .. 6 B), -1 none
    bool rootSharp = false, rootFlat = false;
    int bass = 0;  // the bass list's selection: 0 "none", 1 C .. 7 B
    bool bassSharp = false, bassFlat = false;
    std::string tonality{}, extension{}, augmentation{};
    bool longForm = true;  // "&Long Tonality Form"
    friend bool operator==(const ChordLabelFields&, const ChordLabelFields&) = default;
};

// The controls' values into the chord's label (the tonality in its short
// form, each text cut to its field); true when the record changed.
bool StoreChordLabel(const ChordLabelFields& fields, CGuitarChordElement& chord);
// The controls' values for the chord (the tonality in its display form).
ChordLabelFields ChordLabelOf(const CGuitarChordElement& chord);

enum class ChordAccidental { kRootSharp, kRootFlat, kBassSharp, kBassFlat };
// A click on one of the four accidental boxes: checking one clears the
// other box of the same note.
void CheckChordAccidental(ChordLabelFields& fields, ChordAccidental box, bool checked);

// "&Long Tonality Form" (un)ticked: the chord's short-form flag becomes its
// opposite and the tonality text takes the new display form.
void SetLongTonalityForm(ChordLabelFields& fields, CGuitarChordElement& chord, bool longForm);
// The tonality list in the display form of `flags`.
std::vector<std::string> ChordTonalityItems(int flags);

// The label as the label preview shows it.
std::string ChordLabelText(const CGuitarChordElement& chord);

}  // namespace lyr
