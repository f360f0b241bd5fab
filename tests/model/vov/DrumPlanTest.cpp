/*
 * Exercises the list of segments that says which drum style plays in which measures. The edits
 * keep the segments in order from measure 0 to an open end, with an empty name for silence, so an
 * edit often changes the neighbours' bounds too. Many edits act on the current segment, which
 * makes the selection part of the state that one step hands to the next.
 */
#include "model/vov/DrumPlan.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace lyr {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DrumSegment, outside the unnamed one. Failures then show a segment as \"Rock\" 4..open instead
// of raw bytes.
inline void PrintTo(const DrumSegment& s, std::ostream* out) {
    *out << '"' << s.name << "\" " << s.first << ".."
         << (s.last == DrumSegmentList::kOpenEnd ? std::string("open") : std::to_string(s.last));
}

namespace {

constexpr std::int32_t kOpen = DrumSegmentList::kOpenEnd;

// Selects the segment that starts at the measure.
void SelectAt(DrumSegmentList& plan, std::int32_t first) {
    // If no segment starts at the measure, the selection stays as it was.
    for (int i = 0; i < plan.GetCount(); ++i)
        if (plan.Entries()[static_cast<std::size_t>(i)].first == first) plan.Select(i);
}

// One plan edited step by step, as the Automatic Drum Track dialog does;
// after each step the whole plan.
TEST(DrumPlanTest, EditsKeepThePlanCoveredInOrder) {
    struct Step {
        const char* what;
        std::function<void(DrumSegmentList&)> edit;
        std::vector<DrumSegment> plan;
    };
    // Each row depends on the rows before it. The swap back selects nothing because the selection
    // has followed Rock to its new place. Deleting Pop leaves silence from 9; deleting that
    // silence lets Rock run on to the open end.
    const Step steps[] = {
        {"an empty plan, normalised", [](DrumSegmentList& p) { p.Normalize(true); }, {{"", 0, kOpen}}},
        {"Rock from measure 4", [](DrumSegmentList& p) { p.InsertFrom("Rock", 4); }, {{"", 0, 3}, {"Rock", 4, kOpen}}},
        {"Pop from measure 9", [](DrumSegmentList& p) { p.InsertFrom("Pop", 9); },
         {{"", 0, 3}, {"Rock", 4, 8}, {"Pop", 9, kOpen}}},
        {"swap Rock with the next", [](DrumSegmentList& p) { SelectAt(p, 4), p.SwapWithNext(); },
         {{"", 0, 3}, {"Pop", 4, 8}, {"Rock", 9, kOpen}}},
        {"swap it back", [](DrumSegmentList& p) { p.SwapWithPrevious(); },
         {{"", 0, 3}, {"Rock", 4, 8}, {"Pop", 9, kOpen}}},
        {"delete Pop", [](DrumSegmentList& p) { SelectAt(p, 9), p.DeleteCurrent(); },
         {{"", 0, 3}, {"Rock", 4, 8}, {"", 9, kOpen}}},
        {"delete the open silence", [](DrumSegmentList& p) { SelectAt(p, 9), p.DeleteCurrent(); },
         {{"", 0, 3}, {"Rock", 4, kOpen}}},
        {"Pop from 9 again", [](DrumSegmentList& p) { p.InsertFrom("Pop", 9); },
         {{"", 0, 3}, {"Rock", 4, 8}, {"Pop", 9, kOpen}}},
        {"Rock at 9 merges with the Rock before", [](DrumSegmentList& p) { p.InsertFrom("Rock", 9); },
         {{"", 0, 3}, {"Rock", 4, kOpen}}},
        {"silence from 6", [](DrumSegmentList& p) { p.InsertFrom("", 6); },
         {{"", 0, 3}, {"Rock", 4, 5}, {"", 6, kOpen}}},
        {"Rock's begin moved to 3", [](DrumSegmentList& p) { SelectAt(p, 4), p.SetCurrentFirst(2); },
         {{"", 0, 1}, {"Rock", 2, 5}, {"", 6, kOpen}}},
        {"Rock's end moved to 7", [](DrumSegmentList& p) { SelectAt(p, 2), p.SetCurrentLast(7); },
         {{"", 0, 1}, {"Rock", 2, 7}, {"", 8, kOpen}}},
        {"delete all", [](DrumSegmentList& p) { p.DeleteAll(); }, {{"", 0, kOpen}}},
        {"an older file's style", [](DrumSegmentList& p) { p.Append("Rock"); }, {{"", 0, 0}, {"Rock", 1, kOpen}}},
    };
    DrumSegmentList plan;
    for (const Step& step : steps) {
        step.edit(plan);
        EXPECT_EQ(plan.Entries(), step.plan) << step.what;
    }
}

TEST(DrumPlanTest, InsertedRangesMakeRoomAndLeaveGapsSilent) {
    DrumSegmentList plan;
    plan.DeleteAll();
    plan.Insert("Rock", 0, 3);
    plan.Insert("Waltz", 8, kOpen);
    // Nothing was inserted for 4..7, so a silent segment fills the gap; it counts in the walk
    // below but not in CountStyled.
    const std::vector<DrumSegment> expected = {{"Rock", 0, 3}, {"", 4, 7}, {"Waltz", 8, kOpen}};
    EXPECT_EQ(plan.Entries(), expected);
    EXPECT_EQ(plan.CountStyled(), 2);
    ASSERT_NE(plan.FindSegment(5), nullptr);
    EXPECT_TRUE(plan.FindSegment(5)->IsSilent());
    EXPECT_EQ(plan.FindSegment(-1), nullptr);

    DrumSegment seen;
    plan.Rewind();
    int walked = 0;
    while (plan.Next(seen)) ++walked;
    EXPECT_EQ(walked, 3);
    // The Next call that ends the loop leaves seen alone, so it still holds the last segment.
    EXPECT_EQ(seen.name, "Waltz");
}

TEST(DrumPlanTest, SelectionAndSpinBounds) {
    DrumSegmentList plan;
    plan.DeleteAll();
    plan.InsertFrom("Rock", 4);
    plan.InsertFrom("Pop", 9);  // silent 0..3, Rock 4..8, Pop 9..open
    plan.Select(-1);
    EXPECT_EQ(plan.Current(), nullptr);
    EXPECT_TRUE(plan.IsLastOrNone());
    EXPECT_FALSE(plan.SwapWithNext());
    plan.Select(99);
    // An index past the end selects the last segment, while -1 above selects none.
    EXPECT_EQ(plan.CurrentIndex(), 2);
    EXPECT_TRUE(plan.IsLastOrNone());
    EXPECT_EQ(plan.NextStyleEnd(), 998);       // open-ended
    EXPECT_EQ(plan.PreviousStyleStart(), 5);  // Rock's first + 1
    plan.Select(1);
    EXPECT_EQ(plan.NextStyleEnd(), 998);  // Pop is open-ended
    // The silent segment 0..3 comes before Rock, and the answer is 0, not its first measure + 1.
    EXPECT_EQ(plan.PreviousStyleStart(), 0);
    plan.Select(0);
    EXPECT_TRUE(plan.IsFirst());
    EXPECT_FALSE(plan.SwapWithPrevious());
}

}  // namespace
}  // namespace lyr
