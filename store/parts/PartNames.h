#pragma once
// Names, abbreviations and instruments of the parts of a score part.
//
// A part either has a name and abbreviation of its own (instrument index -1)
// or takes them from an entry of the score's instrument table. The row forms
// work on the score part the row has locked; the "Of" forms on a part table
// (the score part block from its staff table on) and an instrument table given
// directly. All answer 1, or 0 for arguments out of range.

#include <cstdint>
#include <span>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// The name and abbreviation fields that stand for the part (its own or its
// instrument's); 0 when its instrument index is neither -1 nor valid.
int EmfGetPartName(ScoreData data, int row, int part, std::span<std::uint8_t>* name,
                   std::span<std::uint8_t>* abbreviation);
// Gives the part its own name and abbreviation; a null string keeps the
// current text (the instrument's when the part used one). Texts are cut to 127
// and 15 characters.
int EmfSetPartName(ScoreData data, int row, int part, const char* name, const char* abbreviation);
// Makes the part take its name from a valid instrument index.
int EmfSetPartInstrument(ScoreData data, int row, int part, int index);

int EmfPartNameOf(std::span<std::uint8_t> partTable, std::span<std::uint8_t> instruments, int part,
                  std::span<std::uint8_t>* name, std::span<std::uint8_t>* abbreviation);
int EmfSetPartNameOf(std::span<std::uint8_t> partTable, std::span<std::uint8_t> instruments, int part,
                     const char* name, const char* abbreviation);
int EmfSetPartInstrumentOf(std::span<std::uint8_t> partTable, std::span<std::uint8_t> instruments, int part,
                           int index);

// Brings every instrument index of the score's parts and voices (part entries,
// the staff tables of score parts and systems) that is at or beyond the
// instrument count back into the table, modulo the count; with an empty table
// nothing changes. 1 when an index changed or a score part has parts in use.
int EmfWrapInstrumentIndices(ScoreData data);

}  // namespace lyr
