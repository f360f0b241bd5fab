/*
 * Fills a staff table with predictable entries and reads single columns back as vectors, so that a
 * test can compare a whole column in one expectation.
 */
#pragma once
// Staff tables filled for the table tests: entry i has number i, part i,
// instrument i, distance 100 + 10 i and the given group flags.

#include <cstdint>
#include <vector>

#include "model/score/StaffTable.h"

namespace lyr::test {

// The setters write through the view into the caller's image, hence the const table. Fields not
// set here keep their old bytes, so tests clear the image before filling it again.
inline void FillStaves(const CStaffTable& table, const std::vector<std::uint16_t>& flags) {
    const int n = static_cast<int>(flags.size());
    for (int i = 0; i < n; ++i) {
        table.SetKind(i, 0);
        table.SetPartNumber(i, i);
        table.SetEntryNumber(i, i);
        table.SetStaffType(i, 0);
        table.SetInstruments(i, i);
        table.SetDistance(i, 100 + 10 * i);
        table.SetGroupFlags(i, flags[static_cast<std::size_t>(i)]);
    }
    table.SetCount(n);
}

inline std::vector<std::uint16_t> FlagsOf(const CStaffTable& table) {
    std::vector<std::uint16_t> out;
    for (int i = 0; i < table.Count(); ++i) out.push_back(table.GroupFlags(i));
    return out;
}

inline std::vector<int> NumbersOf(const CStaffTable& table) {
    std::vector<int> out;
    for (int i = 0; i < table.Count(); ++i) out.push_back(table.EntryNumber(i));
    return out;
}

inline std::vector<int> PartsOf(const CStaffTable& table) {
    std::vector<int> out;
    for (int i = 0; i < table.Count(); ++i) out.push_back(table.PartNumber(i));
    return out;
}

// Edits rewrite entry and part numbers, but the instrument travels with the entry, so this column
// shows where each staff came from.
inline std::vector<int> InstrumentsOf(const CStaffTable& table) {
    std::vector<int> out;
    for (int i = 0; i < table.Count(); ++i) out.push_back(table.Instrument(i, 0));
    return out;
}

}  // namespace lyr::test
