#pragma once
// Families of record tags with the palette tool and symbol of each kind:
// notation layout, editing and the score file codec use them to map between
// tags, kinds, tools and symbols.

#include <cstddef>
#include <cstdint>
#include <span>

namespace lyr {

struct TagSetEntry {
    std::uint32_t tag;     // four characters, the first in the low byte (MakeTag)
    std::uint16_t tool;    // palette command that inserts the symbol
    std::uint16_t kind;
    std::uint16_t symbol;  // symbol code
};

class CTagSet {
public:
    virtual ~CTagSet() = default;
    virtual int Count() const = 0;
    virtual const TagSetEntry& Entry(int index) const = 0;

    // First entry with the tag and, unless kind is -1, the kind; -1 when none.
    int Find(std::uint32_t tag, int kind = -1) const;
    // As Find, with each entry's tag taken with its fourth character replaced
    // by `end` ('^' finds the start entries for an end tag).
    int FindEnd(std::uint32_t tag, int kind, char end) const;
    // First entry with the tool command; -1 when none.
    int Contains(std::uint16_t tool) const;
};

// The four process-wide sets.
const CTagSet& SpannerMarkSet();     // "all8", "ritt", "acct", "cres"
const CTagSet& DynamicsSet();        // "dyns"
const CTagSet& RepeatSignSet();      // "repe"
const CTagSet& SingleByteMarkSet();  // "bowg", "brth", "pedl", "fing"

// The score views' display flag word; bit 0x8000 turns record filtering on.
inline constexpr std::uint32_t kDisplayFilterRecords = 0x8000;
std::uint32_t& ScoreViewDisplayFlags();

// Whether the record colouring treats records of the tag as filtered: never
// while filtering is off; otherwise for the spanner and single-byte marks and
// the symbol tags that can be filtered.
bool IsFilteredTag(std::uint32_t tag);

}  // namespace lyr
