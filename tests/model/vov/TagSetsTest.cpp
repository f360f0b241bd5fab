/*
 * Checks four fixed tables that link a record tag and kind to a tool number and a symbol, the
 * lookups over them, and the filter that picks out record types by tag. Entry positions matter,
 * because lookups answer with an index and the first match wins. The filter depends on a shared
 * display flag word, which its fixture clears after each test.
 */
#include "model/vov/TagSets.h"

#include <gtest/gtest.h>

#include "store/records/RecordTypeTable.h"

namespace lyr {
namespace {

struct Sample {
    const CTagSet* set;
    int index;
    const char* tag;
    int tool, kind, symbol;
};

TEST(TagSetsTest, TheFourSetsHoldTheirEntries) {
    EXPECT_EQ(SpannerMarkSet().Count(), 7);
    EXPECT_EQ(DynamicsSet().Count(), 15);
    EXPECT_EQ(RepeatSignSet().Count(), 12);
    EXPECT_EQ(SingleByteMarkSet().Count(), 25);

    const Sample samples[] = {
        {&SpannerMarkSet(), 0, "all8", 16546, 4096, 1033},
        {&SpannerMarkSet(), 4, "acct", 16552, 8, 1010},
        {&SpannerMarkSet(), 6, "cres", 16507, 2, 1014},
        {&DynamicsSet(), 0, "dyns", 16554, 13, 1022},
        {&DynamicsSet(), 5, "dyns", 16558, 15, 1027},
        {&DynamicsSet(), 10, "dyns", 16555, 14, 1032},
        {&DynamicsSet(), 11, "dyns", 16506, 1, 1013},
        {&DynamicsSet(), 14, "dyns", 16517, 12, 1012},
        {&RepeatSignSet(), 1, "repe", 16464, 2, 1016},
        {&RepeatSignSet(), 5, "repe", 16467, 6, 67},
        {&RepeatSignSet(), 9, "repe", 16473, 10, 118},
        {&RepeatSignSet(), 11, "repe", 16560, 12, 1036},
        {&SingleByteMarkSet(), 0, "bowg", 16549, 0, 121},
        {&SingleByteMarkSet(), 3, "pedl", 16532, 1, 115},
        {&SingleByteMarkSet(), 4, "pedl", 16533, 0, 116},
        {&SingleByteMarkSet(), 14, "fing", 16545, 10, 114},
        {&SingleByteMarkSet(), 15, "fing", 16536, 11, 129},
        {&SingleByteMarkSet(), 24, "fing", 16545, 20, 138},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(std::string(s.tag) + " " + std::to_string(s.index));
        const TagSetEntry& e = s.set->Entry(s.index);
        // The first character goes into the lowest byte: \"all8\" becomes 0x386C6C61. Packing it
        // here keeps the check independent of MakeTag.
        const std::uint32_t tag = static_cast<std::uint32_t>(s.tag[0]) | static_cast<std::uint32_t>(s.tag[1]) << 8 |
                                  static_cast<std::uint32_t>(s.tag[2]) << 16 |
                                  static_cast<std::uint32_t>(s.tag[3]) << 24;
        EXPECT_EQ(e.tag, tag);
        EXPECT_EQ(e.tool, s.tool);
        EXPECT_EQ(e.kind, s.kind);
        EXPECT_EQ(e.symbol, s.symbol);
    }
}

TEST(TagSetsTest, LookupsAnswerTheFirstMatchingEntry) {
    const CTagSet& spanners = SpannerMarkSet();
    EXPECT_EQ(spanners.Find(MakeTag("acct")), 3);
    // Without a kind the first \"acct\" entry, 3, answers; kind 8 belongs to entry 4, and kind 16
    // to none of them.
    EXPECT_EQ(spanners.Find(MakeTag("acct"), 8), 4);
    EXPECT_EQ(spanners.Find(MakeTag("acct"), 16), -1);
    EXPECT_EQ(spanners.Find(MakeTag("cre^")), -1);
    // FindEnd wants the given character as the tag's last one and matches the entry by the rest,
    // so \"cre^\" finds \"cres\". Kind -1 accepts any kind; kind 2 skips entry 5 for entry 6. A
    // tag ending otherwise, like \"cres\" itself, gives -1.
    EXPECT_EQ(spanners.FindEnd(MakeTag("cre^"), -1, '^'), 5);
    EXPECT_EQ(spanners.FindEnd(MakeTag("cre^"), 2, '^'), 6);
    EXPECT_EQ(spanners.FindEnd(MakeTag("all^"), 8192, '^'), 1);
    EXPECT_EQ(spanners.FindEnd(MakeTag("cres"), -1, '^'), -1);
    EXPECT_EQ(spanners.FindEnd(MakeTag("sfz^"), -1, '^'), -1);
    EXPECT_EQ(spanners.Contains(16506), 5);
    // A tool number is not unique across the sets: 16506 is also entry 5 of the spanners.
    EXPECT_EQ(DynamicsSet().Contains(16506), 11);
    EXPECT_EQ(SingleByteMarkSet().Contains(16540), 9);  // the first of the two fingerings with that tool
    EXPECT_EQ(SingleByteMarkSet().Find(MakeTag("fing"), 20), 24);
    EXPECT_EQ(RepeatSignSet().Contains(16461), -1);
}

class FilteredTagTest : public ::testing::Test {
protected:
    // The flags outlive the test, so they are cleared for whatever runs next.
    void TearDown() override { ScoreViewDisplayFlags() = 0; }
};

TEST_F(FilteredTagTest, NothingIsFilteredWhileTheDisplayFlagIsClear) {
    // All the other bits are set, which shows that none of them switches the filter on.
    ScoreViewDisplayFlags() = ~kDisplayFilterRecords;
    for (const RecordTypeEntry& type : kRecordTypes) EXPECT_FALSE(IsFilteredTag(MakeTag(type.tag))) << type.tag;
}

TEST_F(FilteredTagTest, WithTheFlagSetOnlyTheSymbolTagsAreFiltered) {
    ScoreViewDisplayFlags() = kDisplayFilterRecords;
    const char* filtered[] = {"all8", "ritt", "acct", "cres", "bowg", "brth", "pedl", "fing", "guch", "repe",
                              "tieb", "tie-", "dyna", "pedd", "tmsg", "clef", "arpg", "kysg", "stem", "tupl",
                              "temk", "tril", "barl", "dyns", "temp", "slur", "text"};
    int count = 0;
    for (const RecordTypeEntry& type : kRecordTypes) {
        bool expected = false;
        for (const char* tag : filtered) expected = expected || std::string(tag) == type.tag;
        EXPECT_EQ(IsFilteredTag(MakeTag(type.tag)), expected) << type.tag;
        count += expected;
    }
    // The list has 27 tags. A misspelt one would match no record type and go unnoticed in the
    // loop, but the count would then fall short.
    EXPECT_EQ(count, 27);
}

}  // namespace
}  // namespace lyr
