#pragma once
// Guitar chords for the drawing tests: a private record with a diagram size,
// a first fret and string words.

#include <initializer_list>
#include <utility>

#include "model/elements/GuitarChordElement.h"
#include "store/records/RecordLayouts.h"

namespace lyr::test {

// `words` pairs a string with its diagram word.
inline CGuitarChordElement GuitarChord(int diagramSize, int firstFret, std::initializer_list<std::pair<int, int>> words,
                                       int flags = CGuitarChordElement::kShowDiagram, int percent = 100) {
    CGuitarChordElement chord(flags, percent);
    chord.CreatePrivate();
    chord.ResetToEmpty();
    std::uint8_t* record = chord.GetGuitarChord();
    record[rec::guch::kDiagramSize.offset] = static_cast<std::uint8_t>(diagramSize);
    record[rec::guch::kFretInfo.offset] = static_cast<std::uint8_t>(firstFret);
    for (const auto& [string, word] : words) {
        record[rec::guch::kStringWordsOffset + 2 * string] = static_cast<std::uint8_t>(word & 0xFF);
        record[rec::guch::kStringWordsOffset + 2 * string + 1] = static_cast<std::uint8_t>(word >> 8);
    }
    return chord;
}

}  // namespace lyr::test
