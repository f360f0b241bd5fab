// The dialogs' value rules without their widgets.

#include <gtest/gtest.h>

#include "midi/views/dialogs/DialogRules.h"

namespace lyr::test {
namespace {

// Leading zeros are accepted as long as some digit is not zero, so "070" passes and "00" fails.
// The empty text passes both checks; signs, spaces and letters do not.
TEST(DialogRulesTest, CountsAreDigitsWithOneNotZero) {
    struct Case {
        const char* text;
        bool count;
        bool percentTyping;
    };
    const Case cases[] = {
        {"1", true, true},   {"070", true, true}, {"100", true, true}, {"0", false, false},
        {"00", false, false}, {"", true, true},  {"-1", false, false}, {"1a", false, false},
        {" 5", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsCountText(c.text), c.count);
        EXPECT_EQ(IsPercentTyping(c.text), c.percentTyping);
    }
}

// Commit returns the value it kept: 0 becomes 1, and 250 raises the upper end to 250.
TEST(DialogRulesTest, APercentIsNeverZeroAndWidensItsRange) {
    PercentScale scale;
    EXPECT_EQ(scale.Commit(250), 250);
    EXPECT_EQ(scale.low, 0);
    EXPECT_EQ(scale.high, 250);
    EXPECT_EQ(scale.Commit(0), 1);
    EXPECT_EQ(scale.value, 1);
    EXPECT_EQ(scale.Commit(50), 50);
    EXPECT_EQ(scale.high, 250);  // a range once widened stays so
}

// Repetitions stay within 1 to 100. Times stop at 0, as 30 - 48 would be negative, and at
// 2147483647, since 2147483600 + 96 would overflow a 32-bit int.
TEST(DialogRulesTest, SpinsStepWithinTheirLimits) {
    EXPECT_EQ(StepRepetitions(1, 1), 2);
    EXPECT_EQ(StepRepetitions(100, 1), 100);
    EXPECT_EQ(StepRepetitions(1, -1), 1);
    EXPECT_EQ(StepRepetitions(50, -1), 49);
    EXPECT_EQ(StepTime(96, 1, 48), 144);
    EXPECT_EQ(StepTime(30, -1, 48), 0);
    EXPECT_EQ(StepTime(2147483600, 1, 96), 2147483647);
}

}  // namespace
}  // namespace lyr::test
