#pragma once
// The accidentals of one chord arranged in columns left of the note heads so
// that none overlaps another. Chord layout adds one entry per accidental in
// the order it meets them and finishes the chord: each note gets the distance
// from the reference x (its stem's) to its accidental's left edge in its word
// at byte 16.
//
// Document options ("VOVDocument"): byte 36 equal to 3 first exchanges the
// entries pairwise (1 and 3, 4 and 6, ...); bit 0x100 of the word at byte 44
// puts equal accidentals of equal steps in one column.

#include <cstdint>
#include <vector>

#include "platform/core/Geometry.h"

namespace lyr {

struct PlacedAccidental {
    std::uint8_t* note = nullptr;  // the "not~" record whose accidental this is
    RECT box{};                    // page units
    int referenceX = 0;
};

class AccidentalPlacer {
public:
    void Add(std::uint8_t* note, const RECT& box, int referenceX) { m_entries.push_back({note, box, referenceX}); }
    int Count() const { return static_cast<int>(m_entries.size()); }
    const PlacedAccidental& Entry(int i) const { return m_entries[static_cast<std::size_t>(i)]; }

    // Moves each entry left of the earlier ones it overlaps (or, aligning,
    // into the column of an equal one); the entry count.
    int Arrange();
    // Exchanges entries 1 and 3, 4 and 6, ...; the entry count.
    int ExchangePairs();
    // Arranges, writes every note's offset word and answers in *out the
    // union of the boxes (empty without entries).
    void Finish(RECT* out);

private:
    std::vector<PlacedAccidental> m_entries;
};

}  // namespace lyr
