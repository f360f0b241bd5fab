// The growable arrays: their growth rule, their index check, and the stored
// form of the 32-bit value array with its checked reader.

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/ArrayDWord.h"
#include "platform/core/GrowableArray.h"

namespace lyr::test {
namespace {

// The step is an eighth of the old size held between 4 and 1024: 8 gives 1, raised to 4, so 12; 80
// gives 10, so 90; 16000 gives 2000, cut to 1024, so 17024. A request beyond that gets exactly
// what it asks, as 100 from 10 does.
TEST(GrowableArrayTest, RoomGrowsByAnEighthBetweenFourAnd1024) {
    struct Case {
        int size, asked, room;
    };
    // From an array of `size` (room exactly that), growing to `asked`.
    for (const Case& c : {Case{0, 1, 4}, Case{8, 9, 12}, Case{80, 81, 90}, Case{16000, 16001, 17024},
                          Case{10, 100, 100}}) {
        GrowableArray<int> array;
        array.SetSize(c.size);
        ASSERT_EQ(array.Room(), c.size);
        array.SetSize(c.asked);
        EXPECT_EQ(array.Room(), c.room) << c.size << " -> " << c.asked;
    }
    GrowableArray<int> stepped;
    // A set step replaces the rule of an eighth, so one element already makes room for 50.
    stepped.SetGrowBy(50);
    stepped.Add(1);
    EXPECT_EQ(stepped.Room(), 50);
}

TEST(GrowableArrayTest, NewElementsTakeTheFillAndIndexesAreChecked) {
    GrowableArray<int> array(-1);
    array.SetSize(3);
    EXPECT_EQ(array[2], -1);
    array.Add(7);
    EXPECT_EQ(array[3], 7);
    EXPECT_THROW(array[4], std::invalid_argument);
    EXPECT_THROW(array[-1], std::invalid_argument);
    array.RemoveAll();
    EXPECT_TRUE(array.IsEmpty());
    // RemoveAll gives up the room as well as the elements.
    EXPECT_EQ(array.Room(), 0);
}

TEST(GrowableArrayTest, TheValueArrayStoresAndLoadsItsCountAndValues) {
    CArrayDWord values;
    values.Add(1);
    values.Add(0xDEADBEEF);
    std::vector<std::uint8_t> bytes = values.Store();
    // The count comes first, then the values, four bytes each with the lowest first: 4 + 2 * 4 =
    // 12 bytes.
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{2, 0, 0, 0, 1, 0, 0, 0, 0xEF, 0xBE, 0xAD, 0xDE}));
    bytes.push_back(0x55);  // whatever follows is not taken

    CArrayDWord loaded;
    std::size_t used = 0;
    std::string error;
    ASSERT_TRUE(loaded.Load(bytes, used, error)) << error;
    EXPECT_EQ(used, 12u);
    EXPECT_EQ(loaded.Items(), values.Items());
}

TEST(GrowableArrayTest, ACountPastTheBytesLeftIsRefusedAndLosesNothing) {
    CArrayDWord kept;
    kept.Add(9);
    // A value that no load here would give, so a refused Load that touched it would show.
    std::size_t used = 99;
    std::string error;
    // In turn: no count, half a count, a count of 2 with bytes for one value, and a count whose
    // size in bytes no longer fits in 32 bits.
    const std::vector<std::vector<std::uint8_t>> bad = {
        {},
        {1, 0},
        {2, 0, 0, 0, 1, 0, 0, 0},
        {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4},
    };
    for (const auto& bytes : bad) {
        error.clear();
        EXPECT_FALSE(kept.Load(bytes, used, error)) << bytes.size();
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(kept.Items(), (std::vector<std::uint32_t>{9}));
        EXPECT_EQ(used, 99u);
    }
}

}  // namespace
}  // namespace lyr::test
