#pragma once
// A name or abbreviation typed (or chosen) into a part's cell of a structure
// dialog, written into the dialog's copy of the part table. The name list the
// cell offers is FillPartNameCombo's.
//
// `partTable` is a copy of a score part's table area, `instruments` a copy of
// the score's instrument table, both as the dialogs hold them.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lyr {

// The text without blanks at either end.
std::string TrimmedCellText(std::string_view text);

// The abbreviation a typed name brings: the name itself, or its first 14
// characters and "." when it is longer than 15.
std::string AbbreviationOfName(std::string_view name);

// The part takes the name of another part (with its abbreviation, its four
// voice templates and how its voices choose their programs) or of an
// instrument template (the part then refers to it, its voices on the
// template and playing its program); letter case aside. Another name only
// gives the part's abbreviation its first 3 characters. 1, or 0 for a part
// out of range.
int AssignPartByName(std::span<std::uint8_t> partTable, std::span<std::uint8_t> instruments, int part,
                     std::string_view name);

// The name cell's text committed: trimmed; a text that is one of `items` (the
// name list, letter case aside) assigns the part by that name, any other
// becomes the part's own name with AbbreviationOfName as its abbreviation.
int CommitPartName(std::span<std::uint8_t> partTable, std::span<std::uint8_t> instruments, int part,
                   std::string_view text, const std::vector<std::string>& items);

// The abbreviation cell's text committed, trimmed, as the part's own
// abbreviation (a part named by its template keeps the template's name as its own).
int CommitPartAbbreviation(std::span<std::uint8_t> partTable, std::span<std::uint8_t> instruments, int part,
                           std::string_view text);

}  // namespace lyr
