/*
 * Checks the table of text styles: its five starting entries, the two ways of searching it and how
 * it grows. Searches return an index or -1, while reading outside the table throws. Styles are
 * copied out, changed and then compared with the table, so the table itself stays as built.
 */
#include "model/score/TextStyleLib.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace lyr {
namespace {

TEST(TextStyleLibTest, ANewTableHoldsTheFiveStandardStyles) {
    CTextStyleLib styles;
    ASSERT_EQ(styles.GetSize(), 5);
    struct Expected {
        const char* name;
        const char* face;
        int height;
        int weight;
        bool italic;
        std::uint32_t colour;
    };
    const Expected expected[] = {
        {" Default", "Times New Roman", -16, 0, false, 0},
        {" Lyric", "Times New Roman", -13, 0, false, kDefaultLyricColour},
        {" Title (header)", "Times New Roman", -29, 700, false, 0},
        {" Composer name (header)", "Arial", -21, 0, true, 0},
        {" Instrument name", "Times New Roman", -14, 700, true, 0},
    };
    for (int i = 0; i < 5; ++i) {
        const TextStyle& style = styles.GetAt(i);
        EXPECT_EQ(style.Name(), expected[i].name);
        EXPECT_EQ(style.FaceName(), expected[i].face);
        EXPECT_EQ(style.Height(), expected[i].height);
        EXPECT_EQ(style.Weight(), expected[i].weight);
        EXPECT_EQ(style.Italic(), expected[i].italic);
        EXPECT_EQ(style.Colour(), expected[i].colour);
        EXPECT_EQ(style.bytes[TextStyle::kCharSet], 1);
    }
    // The constructor's argument replaces the colour of the lyric style at index 1.
    EXPECT_EQ(CTextStyleLib(0x123456).GetAt(1).Colour(), 0x123456u);
}

TEST(TextStyleLibTest, FindComparesWhatMakesStylesDifferent) {
    CTextStyleLib styles;
    TextStyle heavier = styles.GetAt(0);
    heavier.SetWeight(900);
    EXPECT_EQ(styles.Find(heavier), 0);  // weight is not compared
    TextStyle renamed = styles.GetAt(0);
    renamed.SetName(" default");
    EXPECT_EQ(styles.Find(renamed), -1);  // names are case-sensitive
    // The leading space is part of a standard name, and the case must match here as well.
    EXPECT_EQ(styles.FindByName(" default"), -1);
    EXPECT_EQ(styles.FindByName(" Lyric"), 1);
    TextStyle reserved = styles.GetAt(2);
    // A difference in the reserved byte alone is enough to make two styles unequal.
    reserved.bytes[TextStyle::kReserved] = 1;
    EXPECT_EQ(styles.Find(reserved), -1);
}

TEST(TextStyleLibTest, TheTableGrowsZeroFilledAndChecksIndices) {
    CTextStyleLib styles;
    TextStyle chorus;
    chorus.SetName("Chorus");
    // Growing from 5 entries to reach index 7 leaves 5 and 6 zeroed, so their names read as empty.
    styles.SetAtGrow(7, chorus);
    EXPECT_EQ(styles.GetSize(), 8);
    EXPECT_EQ(styles.GetAt(5).Name(), "");
    EXPECT_EQ(styles.GetAt(7).Name(), "Chorus");
    // Add does not look for an equal style first: the same one already stands at 7.
    EXPECT_EQ(styles.Add(chorus), 8);
    EXPECT_THROW(styles.GetAt(9), std::out_of_range);
    EXPECT_THROW(styles.GetAt(-1), std::out_of_range);

    TextStyle longName;
    // A name keeps at most 63 characters; the rest is cut off without an error.
    longName.SetName(std::string(100, 'n'));
    EXPECT_EQ(longName.Name().size(), 63u);
}

}  // namespace
}  // namespace lyr
