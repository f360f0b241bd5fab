#include "model/vov/DrumPlan.h"

#include <gtest/gtest.h>

namespace lyr {
namespace {

TEST(DrumPlanTest, AppendingClosesTheEntryBefore) {
    DrumSegmentList plan;
    plan.AppendOpen("Rock");
    plan.Append("", 8, DrumSegmentList::kOpenEnd);
    plan.AppendOpen("Swing");
    ASSERT_EQ(plan.GetCount(), 3);
    EXPECT_EQ(plan.CountNamed(), 2);
    const DrumSegment expected[] = {{"Rock", 0, 7}, {"", 8, 8}, {"Swing", 9, DrumSegmentList::kOpenEnd}};
    plan.Rewind();
    for (const DrumSegment& e : expected) {
        const DrumSegment* s = plan.Next();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->name, e.name);
        EXPECT_EQ(s->first, e.first);
        EXPECT_EQ(s->last, e.last);
    }
    EXPECT_EQ(plan.Next(), nullptr);
    plan.Clear();
    EXPECT_EQ(plan.GetCount(), 0);
    plan.Rewind();
    EXPECT_EQ(plan.Next(), nullptr);
}

}  // namespace
}  // namespace lyr
