#pragma once
// A part's name and abbreviation as strings: its own texts, or its
// instrument's when it names one.

#include <cstdint>
#include <span>
#include <string>

#include "model/score/InstrumentTable.h"

namespace lyr {

// `partTable` is a score part's table area (staff table, name and MIDI
// records). Empty without an instrument table or for a part out of range.
std::string PartNameToCString(std::span<std::uint8_t> partTable, int part, const CInstrumentTable& instruments);
std::string PartAbbrevToCString(std::span<std::uint8_t> partTable, int part, const CInstrumentTable& instruments);

}  // namespace lyr
