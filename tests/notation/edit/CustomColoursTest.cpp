// The remembered custom colours: free slots fill in order, a full table
// gives up slot 0, a colour already there changes nothing.

#include <gtest/gtest.h>

#include "notation/edit/records/CustomColours.h"

namespace lyr::test {
namespace {

class CustomColoursTest : public ::testing::Test {
protected:
    void SetUp() override { CustomColours() = StartCustomColours(); }
    void TearDown() override { CustomColours() = StartCustomColours(); }
};

TEST_F(CustomColoursTest, NewColoursFillTheFreeSlotsThenSlotZero) {
    EXPECT_EQ(CustomColours()[6], 0x00F0F0F0u);
    EXPECT_EQ(CustomColours()[7], kFreeColourSlot);
    for (std::uint32_t i = 1; i <= 9; ++i) EXPECT_EQ(RememberCustomColour(i), 0);
    EXPECT_EQ(CustomColours()[7], 1u) << "the first new colour";
    EXPECT_EQ(CustomColours()[15], 9u) << "the ninth";
    EXPECT_EQ(RememberCustomColour(10), 0);
    EXPECT_EQ(CustomColours()[0], 10u) << "the tenth replaces slot 0";
    EXPECT_EQ(RememberCustomColour(11), 0);
    EXPECT_EQ(CustomColours()[0], 11u) << "and so does every later one";
    EXPECT_EQ(CustomColours()[1], 0x00FFF0F0u);
}

TEST_F(CustomColoursTest, AColourAlreadyThereChangesNothing) {
    const CustomColourTable before = CustomColours();
    EXPECT_EQ(RememberCustomColour(0x00FFF0F0), 1);
    EXPECT_EQ(CustomColours(), before);
}

}  // namespace
}  // namespace lyr::test
