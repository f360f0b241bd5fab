/*
 * Checks a table of staff types, each a line count, a size and a spacing, held in a byte image
 * behind a two-byte count. The table object works directly on the image, so the tests can change
 * either one and see the result through the other. Searches go through the entries below the count
 * and return an index or -1, with the earliest entry winning a tie.
 */
#include "model/score/StaffTypeTable.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace lyr {
namespace {

struct TypeSpec {
    int lines, size, spacing;
};

class StaffTypeTableTest : public ::testing::Test {
protected:
    // Clearing the image in place keeps the table attached to it. The count is set last, from the
    // number of entries written.
    void Fill(std::initializer_list<TypeSpec> types) {
        image = {};
        int i = 0;
        for (const TypeSpec& t : types) table.SetEntry(i++, t.lines, t.size, t.spacing);
        table.SetCount(i);
    }

    // The image must be declared before the table that is built on it.
    StaffTypeTableImage image{};
    CStaffTypeTable table{image};
};

TEST_F(StaffTypeTableTest, FindTakesTheNearestSizeAmongTypesOfThatLineCount) {
    // For size 88 the five-line types lie 12, 2, 18 and 2 away. For size 80 they lie 20, 10, 10
    // and 6 away, so index 4 wins.
    Fill({{5, 100, 0}, {3, 89, 0}, {5, 90, 0}, {5, 70, 0}, {5, 86, 0}});
    EXPECT_EQ(table.Find(88, 5), 2);  // 90 and 86 are as near: the earlier
    EXPECT_EQ(table.Find(88, 3), 1);
    EXPECT_EQ(table.Find(88, 1), -1);
    EXPECT_EQ(table.Find(80, 5), 4);
    Fill({{5, 100, 0}, {5, 90, 0}, {5, 70, 0}});
    EXPECT_EQ(table.Find(88, 5), 1);
    EXPECT_EQ(table.Find(80, 5), 1);
}

TEST_F(StaffTypeTableTest, FindWildTreatsNegativeArgumentsAsAnyValue) {
    Fill({{5, 100, 25}, {3, 100, 20}, {5, 90, 0}});
    EXPECT_EQ(table.FindWild(5, 90, 0), 2);
    EXPECT_EQ(table.FindWild(5, 90, 25), -1);
    EXPECT_EQ(table.FindWild(-1, 100, -1), 0);
    EXPECT_EQ(table.FindWild(3, -1, -1), 1);
    // Zero is a real value here, not a wildcard: only the third type has spacing 0.
    EXPECT_EQ(table.FindWild(-1, -1, 0), 2);
}

TEST_F(StaffTypeTableTest, FindOrAddFindsAppendsOrRefuses) {
    Fill({{5, 100, 0}});
    EXPECT_EQ(table.FindOrAdd(5, 100, 0), 0);
    EXPECT_EQ(table.FindOrAdd(5, 100, 25), 1);  // the spacing makes it another type
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table.Spacing(1), 25);
    // A size of zero and a line count of zero or less are refused before anything is added.
    EXPECT_EQ(table.FindOrAdd(5, 0, 0), -1);
    EXPECT_EQ(table.FindOrAdd(0, 100, 0), -1);
    EXPECT_EQ(table.FindOrAdd(-5, 100, 0), -1);
    EXPECT_EQ(table.Count(), 2);

    // Sizes 10 to 75 in steps of 5 give 14 new types, which fill the table from 2 to 16.
    for (int size = 10; table.Count() < 16; size += 5) table.FindOrAdd(5, size, 0);
    const StaffTypeTableImage full = image;
    // A full table still finds what it holds; only additions fail, and they leave the image
    // unchanged.
    EXPECT_EQ(table.FindOrAdd(5, 100, 25), 1);
    EXPECT_EQ(table.FindOrAdd(4, 100, 0), -1);
    EXPECT_EQ(table.AddDefault(), -1);
    EXPECT_EQ(image, full);
}

TEST_F(StaffTypeTableTest, TheDefaultTypeIsFiveLinesOfSizeHundredAndSpacing25) {
    Fill({{3, 50, 10}});
    EXPECT_EQ(table.AddDefault(), 1);
    EXPECT_EQ(table.AddDefault(), 2);  // appended again: AddDefault does not look first
    // SetDefault overwrites an entry where it stands, so the count stays at 3.
    table.SetDefault(0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(table.Lines(i), 5);
        EXPECT_EQ(table.Size(i), 100);
        EXPECT_EQ(table.Spacing(i), 25);
    }
    EXPECT_EQ(table.Count(), 3);
}

TEST_F(StaffTypeTableTest, EqualsComparesLineCountsAndSizesButNotSpacings) {
    Fill({{5, 100, 0}, {3, 100, 20}});
    StaffTypeTableImage otherImage{};
    CStaffTypeTable other(otherImage);
    other.SetEntry(0, 5, 100, 25);
    other.SetEntry(1, 3, 100, 0);
    other.SetCount(2);
    EXPECT_EQ(table.Equals(other), 1);
    EXPECT_EQ(table.Differs(other), 0);
    EXPECT_EQ(table.Equals(otherImage), 1);

    other.SetEntry(1, 3, 90, 20);
    EXPECT_EQ(table.Equals(other), 0);
    EXPECT_EQ(table.Differs(otherImage), 1);

    other.SetEntry(1, 3, 100, 20);
    other.SetCount(1);
    EXPECT_EQ(table.Equals(other), 0);
}

TEST_F(StaffTypeTableTest, ADamagedCountIsKeptWithinTheTable) {
    Fill({{5, 100, 0}});
    // SetEntry writes beyond the count, so this entry becomes visible only through the false count
    // below.
    table.SetEntry(15, 5, 60, 0);
    image[0] = 0x40;  // 64 types
    EXPECT_EQ(table.Count(), 16);
    EXPECT_EQ(table.Find(60, 5), 15);
    EXPECT_EQ(table.FindOrAdd(5, 61, 0), -1);
    // The count is a signed word with its low byte first: 0xFFF0 reads as -16 and is taken as 0.
    // The next addition then goes to index 0 and writes a proper count of 1.
    image[0] = 0xF0;
    image[1] = 0xFF;  // negative
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.Find(100, 5), -1);
    EXPECT_EQ(table.FindOrAdd(5, 100, 0), 0);
    EXPECT_EQ(table.Count(), 1);
}

}  // namespace
}  // namespace lyr
