#pragma once
// What makes two guitar chords the same and how the library orders them:
// the label (root, tonality, extension, augmentation, bass) and the
// fretboard diagram of a library entry. Each comparison answers -1, 0 or 1;
// a missing entry (null) sorts first and two missing entries are equal.

#include <cstdint>

#include "model/elements/GuitarChordElement.h"

namespace lyr {

// Entry offsets (the record's from its byte 16 on).
namespace chord_entry {
inline constexpr std::size_t kRoot = 0;
inline constexpr std::size_t kBass = 1;
inline constexpr std::size_t kTonality = 2;       // 4 bytes, NUL-terminated
inline constexpr std::size_t kTonalitySize = 4;
inline constexpr std::size_t kExtension = 6;      // 6 bytes
inline constexpr std::size_t kExtensionSize = 6;
inline constexpr std::size_t kAugmentation = 12;  // 10 bytes
inline constexpr std::size_t kAugmentationSize = 10;
inline constexpr std::size_t kDiagramSize = 22;   // strings << 4 | fret rows
inline constexpr std::size_t kPosition = 23;      // position in bits 0-3, flags above
inline constexpr std::size_t kStrings = 24;       // 16 items of 16 bits
inline constexpr int kStringItems = 16;
inline constexpr std::uint8_t kPrimary = 0x80;    // in kPosition
inline constexpr std::uint16_t kBarreStarts = 0x80;
}  // namespace chord_entry

int StringCountOf(const GuitarChordEntry& entry);
int FretRowsOf(const GuitarChordEntry& entry);
std::uint16_t StringItemOf(const GuitarChordEntry& entry, int string);
void SetStringItem(GuitarChordEntry& entry, int string, std::uint16_t item);
bool IsPrimary(const GuitarChordEntry& entry);

// Naturals before sharps before flats; within them by letter.
int CompareNoteNames(std::uint8_t a, std::uint8_t b);
// Root, tonality in its short form ("maj" is "M"), extension, augmentation
// without regard to letter case, bass.
int CompareChordLabels(const GuitarChordEntry* a, const GuitarChordEntry* b);
// Position, string count, fret rows, then the string items; the flag bits
// of the position byte (the primary mark among them) take no part.
int CompareChordDiagrams(const GuitarChordEntry* a, const GuitarChordEntry* b);
int CompareChords(const GuitarChordEntry* a, const GuitarChordEntry* b);
// The library's order: label, the primary chord first, diagram.
int CompareChordsForSort(const GuitarChordEntry* a, const GuitarChordEntry* b);

}  // namespace lyr
