/*
 * Translates between record tags, kinds, palette tools and symbol codes by means of constant
 * tables. A TableTagSet wraps each table, and the getters hand it out as a CTagSet, whose searches
 * run from the first row on through Count and Entry. The first match wins, so the order of rows
 * matters wherever a key occurs twice. IsFilteredTag combines two of the sets with a plain list of
 * tags, under the control of a shared flag word.
 */
#include "model/vov/TagSets.h"

#include <array>

#include "store/records/RecordTags.h"
#include "store/records/RecordTypeTable.h"

namespace lyr {

namespace {

// Holds a view and no copy, so the table must outlive it; the constant tables here do.
class TableTagSet final : public CTagSet {
public:
    explicit TableTagSet(std::span<const TagSetEntry> entries) : m_entries(entries) {}
    int Count() const override { return static_cast<int>(m_entries.size()); }
    // The index is not checked: it must lie in 0..Count() - 1, so a -1 from a search has to be
    // caught first.
    const TagSetEntry& Entry(int index) const override { return m_entries[static_cast<std::size_t>(index)]; }

private:
    std::span<const TagSetEntry> m_entries;
};

using tag::kAcct;
using tag::kAll8;
using tag::kBowg;
using tag::kBrth;
using tag::kCres;
using tag::kDyns;
using tag::kFing;
using tag::kPedl;
using tag::kRepe;
using tag::kRitt;

// Tools 16506 and 16507 also stand in kDynamics under another tag, so the set searched decides
// which tag a tool leads to.
constexpr std::array<TagSetEntry, 7> kSpannerMarks = {{
    {kAll8, 16546, 4096, 1033},
    {kAll8, 16547, 8192, 1034},
    {kRitt, 16526, 16, 1008},
    {kAcct, 16527, 4, 1009},
    {kAcct, 16552, 8, 1010},
    {kCres, 16506, 1, 1013},
    {kCres, 16507, 2, 1014},
}};

// The rows do not follow the kinds (kind 13 is at index 0), so a kind must be looked up with Find
// and not used as an index.
constexpr std::array<TagSetEntry, 15> kDynamics = {{
    {kDyns, 16554, 13, 1022},
    {kDyns, 16508, 3, 1023},
    {kDyns, 16509, 4, 1024},
    {kDyns, 16510, 5, 1025},
    {kDyns, 16511, 6, 1026},
    {kDyns, 16558, 15, 1027},
    {kDyns, 16512, 7, 1028},
    {kDyns, 16513, 8, 1029},
    {kDyns, 16514, 9, 1030},
    {kDyns, 16515, 10, 1031},
    {kDyns, 16555, 14, 1032},
    {kDyns, 16506, 1, 1013},
    {kDyns, 16507, 2, 1014},
    {kDyns, 16516, 11, 1011},
    {kDyns, 16517, 12, 1012},
}};

constexpr std::array<TagSetEntry, 12> kRepeatSigns = {{
    {kRepe, 16462, 1, 1015},
    {kRepe, 16464, 2, 1016},
    {kRepe, 16463, 3, 1017},
    {kRepe, 16465, 4, 1018},
    {kRepe, 16466, 5, 1019},
    {kRepe, 16467, 6, 67},
    {kRepe, 16470, 7, 1020},
    {kRepe, 16471, 8, 117},
    {kRepe, 16472, 9, 1021},
    {kRepe, 16473, 10, 118},
    {kRepe, 16559, 11, 1035},
    {kRepe, 16560, 12, 1036},
}};

// Because the fingering tools repeat, Contains(16536) answers index 5 (kind 1) and never index 15
// (kind 11); the higher kinds are reached through Find.
constexpr std::array<TagSetEntry, 25> kSingleByteMarks = {{
    {kBowg, 16549, 0, 121},
    {kBowg, 16550, 1, 122},
    {kBrth, 16551, 0, 123},
    {kPedl, 16532, 1, 115},
    {kPedl, 16533, 0, 116},
    // Fingerings 1 to 10, then 11 to 20 with the same tools.
    {kFing, 16536, 1, 105},
    {kFing, 16537, 2, 106},
    {kFing, 16538, 3, 107},
    {kFing, 16539, 4, 108},
    {kFing, 16540, 5, 109},
    {kFing, 16541, 6, 110},
    {kFing, 16542, 7, 111},
    {kFing, 16543, 8, 112},
    {kFing, 16544, 9, 113},
    {kFing, 16545, 10, 114},
    {kFing, 16536, 11, 129},
    {kFing, 16537, 12, 130},
    {kFing, 16538, 13, 131},
    {kFing, 16539, 14, 132},
    {kFing, 16540, 15, 133},
    {kFing, 16541, 16, 134},
    {kFing, 16542, 17, 135},
    {kFing, 16543, 18, 136},
    {kFing, 16544, 19, 137},
    {kFing, 16545, 20, 138},
}};

// Symbol tags that the display filter covers besides the two mark sets.
constexpr std::array<std::uint32_t, 19> kFilteredSymbolTags = {
    tag::kGuch, tag::kRepe, tag::kTieb, tag::kTieEnd, tag::kDyna,
    tag::kPedd, tag::kTmsg, tag::kClef, tag::kArpg, tag::kKysg,
    tag::kStem, tag::kTupl, tag::kTemk, tag::kTril, tag::kBarl,
    tag::kDyns, tag::kTemp, tag::kSlur, tag::kText,
};

constexpr std::uint32_t WithEnd(std::uint32_t tag, char end) {
    // The first character is in the low byte, so the fourth is in the top one: "all8" (0x386C6C61)
    // with '^' becomes "all^" (0x5E6C6C61).
    return (tag & 0x00FFFFFFu) | static_cast<std::uint32_t>(static_cast<std::uint8_t>(end)) << 24;
}

}  // namespace

int CTagSet::Find(std::uint32_t tag, int kind) const {
    for (int i = 0; i < Count(); ++i) {
        const TagSetEntry& e = Entry(i);
        // Stored kinds are unsigned 16-bit values, so none can equal -1 and be mistaken for the
        // wildcard.
        if (e.tag == tag && (kind == -1 || e.kind == kind)) return i;
    }
    return -1;
}

int CTagSet::FindEnd(std::uint32_t tag, int kind, char end) const {
    for (int i = 0; i < Count(); ++i) {
        const TagSetEntry& e = Entry(i);
        // Start tags that differ only in their fourth character look alike here. In the spanner
        // set, "all^" with kind 8192 finds index 1, and with kind -1 index 0.
        if (WithEnd(e.tag, end) == tag && (kind == -1 || e.kind == kind)) return i;
    }
    return -1;
}

// The answer is an index and not a truth value: 0 is a match, so compare with >= 0.
int CTagSet::Contains(std::uint16_t tool) const {
    for (int i = 0; i < Count(); ++i) {
        if (Entry(i).tool == tool) return i;
    }
    return -1;
}

const CTagSet& SpannerMarkSet() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference; the other getters work alike.
    static const TableTagSet set{kSpannerMarks};
    return set;
}
const CTagSet& DynamicsSet() {
    static const TableTagSet set{kDynamics};
    return set;
}
const CTagSet& RepeatSignSet() {
    static const TableTagSet set{kRepeatSigns};
    return set;
}
const CTagSet& SingleByteMarkSet() {
    static const TableTagSet set{kSingleByteMarks};
    return set;
}

std::uint32_t& ScoreViewDisplayFlags() {
    // Callers change the one shared word through the reference. It starts at 0, so filtering is
    // off until the bit is set.
    static std::uint32_t flags = 0;
    return flags;
}

bool IsFilteredTag(std::uint32_t tag) {
    if ((ScoreViewDisplayFlags() & kDisplayFilterRecords) == 0) return false;
    // The dynamics and repeat sets need no search, as their only tags, kDyns and kRepe, are in the
    // symbol list below.
    if (SpannerMarkSet().Find(tag) >= 0 || SingleByteMarkSet().Find(tag) >= 0) return true;
    for (std::uint32_t filtered : kFilteredSymbolTags) {
        if (filtered == tag) return true;
    }
    return false;
}

}  // namespace lyr
