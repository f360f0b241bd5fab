#pragma once
// The instrument template file "instemp.def": the instrument table a new
// score starts with. The user's copy (in the program's folder of the XDG
// data directory) comes first, then the copy installed with the program's
// data; without either the built-in table is used.
//
// Line 1 holds the entry count, the table's 16-bit word and the low half of
// its 32-bit word ("%d, %d, %d,"); each further line one entry: index, quoted
// name and abbreviation (each closed by a backslash escape), program,
// transposition, 0, colour and fields this reader skips.

#include <string>
#include <string_view>
#include <vector>

#include "model/score/InstrumentTable.h"

namespace lyr {

inline constexpr const char* kInstrumentTemplateFile = "instemp.def";

// The files looked for, in order.
std::vector<std::string> InstrumentTemplatePaths();

// Fills `table` from the text of a template file; true when the whole file
// was taken. Entries read before a failure stay in the table. Names longer
// than 25 and abbreviations longer than 11 characters are cut.
bool ParseInstrumentTemplates(const CInstrumentTable& table, std::string_view text);

// The first template file that opens, parsed; false when none opens or the
// one that does is refused.
bool ReadInstrumentTemplates(const CInstrumentTable& table);

// The template file, or else the built-in table; 1, or 0 without a table.
int LoadInstrumentTable(const CInstrumentTable& table);

// The text of a template file for the table (lines end in CR LF). Names are
// cut to 25 characters and abbreviations to 11, each padded with dots; a
// quote, backslash or control character, which the reader could not take
// back, is written as a blank.
std::string FormatInstrumentTemplates(const CInstrumentTable& table);

// Writes the user's template file (UserDataFolder()) for the table in
// place of the old one, which stays as it was when the write fails; false
// then with the reason in `error`.
bool WriteInstrumentTemplates(const CInstrumentTable& table, std::string* error = nullptr);

}  // namespace lyr
