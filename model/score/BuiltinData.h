#pragma once
// The encoded built-in tables, for BuiltinTables.cpp (which serves them by id).

#include <cstdint>
#include <span>

namespace lyr::builtin {

// The instrument table image: head and 69 entries (3,596 bytes).
std::span<const std::uint8_t> InstrumentTable();
// Staff-type table template `n` (0..16) of set 1 or 2: a count and that many triples.
std::span<const std::uint8_t> StaffTypeTemplate(int n, int set);
// Staff table template `n` (0..16) of set 1 or 2: the head and its entries.
std::span<const std::uint8_t> StaffTableTemplate(int n, int set);

}  // namespace lyr::builtin
