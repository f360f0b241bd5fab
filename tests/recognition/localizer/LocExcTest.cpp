// The texts of the localizer's exceptions and which handler catches them.

#include <gtest/gtest.h>

#include <functional>

#include "recognition/localizer/LocExc.h"

namespace lyr {
namespace {

TEST(LocExcTest, TextsNameTheKindAndItsNumbers) {
    const struct {
        std::function<void()> raise;
        const char* text;
    } cases[] = {
        {[] { throw CLocExc(); }, "CLocExc - unknown"},
        {[] { throw CLocExc_BadNumStave(70); }, "CLocExc_BadNumStave(70)"},
        {[] { throw CLocExc_BadNumStem(-1); }, "CLocExc_BadNumStem(-1)"},
        {[] { throw CLocExc_BadNumNote(16); }, "CLocExc_BadNumNote(16)"},
        {[] { throw CLocExc_BadStaveParamsTrBufNum(11); }, "CLocExc_BadStaveParamsTrBufNum(11)"},
        {[] { throw CLocExc_BadRect(1, 2, 3, 4); }, "CLocExc_BadRect(1,2,3,4)"},
        {[] { throw CLocExc_NoEmptyNoteTry(); }, "CLocExc_NoEmptyNoteTry"},
        {[] { throw CLocExc_BadStaveParamsCut(); }, "CLocExc_BadStaveParamsCut"},
    };
    for (const auto& c : cases) {
        // The handler takes the base class by reference, so the text is read through CLocExc
        // whichever kind was thrown. A kind not derived from it would escape the loop and fail the
        // test.
        try {
            c.raise();
            ADD_FAILURE() << "nothing thrown for " << c.text;
        } catch (const CLocExc& e) {
            EXPECT_EQ(e.GetText(), c.text);
        }
    }
}

// Two nested handlers tell the types apart: if the allocation error derived from CLocExc, the
// inner one would take it and set the flag. The outer one catches it by its own type, so the test
// goes on to its check.
TEST(LocExcTest, TheLostAllocationIsNoLocExc) {
    bool caughtAsLocExc = false;
    try {
        try {
            throw CLocLostLocalizerAllocateError();
        } catch (const CLocExc&) {
            caughtAsLocExc = true;
        }
    } catch (const CLocLostLocalizerAllocateError&) {
    }
    EXPECT_FALSE(caughtAsLocExc);
}

}  // namespace
}  // namespace lyr
