// The staff walk's own bookkeeping: file staff positions stretched onto the
// score staff, tuplets spread over the stems they name, and barline chunks
// gathered into nodes with their repeats and endings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "niff/import/NiffBarlineNodes.h"
#include "niff/import/NiffCodes.h"
#include "niff/import/NiffCoordMap.h"
#include "niff/import/NiffTupletTracker.h"

namespace lyr {
namespace {

TEST(NiffCoordMap, StretchesOntoTheScoreStaffAndPlacesSteps) {
    const NiffCoordMap same(2000, 100, 2000, 100);
    EXPECT_EQ(same.X(1234), 1234);
    const NiffCoordMap half(4000, 200, 2000, 100);
    EXPECT_EQ(half.X(1001), 500);  // truncated
    EXPECT_EQ(half.Y(-30), -15);
    EXPECT_EQ(NiffCoordMap(0, 0, 2000, 100).X(70), 70);  // an empty file staff stays put

    const NiffCoordMap staff(2000, 96, 2000, 96);
    EXPECT_EQ(staff.StepY(0), 96);  // bottom line
    EXPECT_EQ(staff.StepY(8), 0);   // top line
    EXPECT_EQ(staff.StepY(4), 48);
    EXPECT_EQ(staff.StepY(-1), 108);  // below the staff: the shift rounds down
    const NiffCoordMap odd(2000, 100, 2000, 100);
    EXPECT_EQ(odd.StepY(-1), 113);
}

// What each of a run of stems takes from the tracker: 'S' start, 'M' member, '-' nothing.
std::string Take(NiffTupletTracker& tracker) {
    std::string taken;
    while (const auto tuplet = tracker.Pop()) taken += tuplet->seen == 0 ? 'S' : 'M';
    return taken.empty() ? "-" : taken;
}

TEST(NiffTupletTracker, ATupletOfThreeNodesIgnoresAFourth) {
    NiffTupletTracker tracker;
    NiffTuplet triplet;
    triplet.nodes = 3;
    triplet.group = 7;
    triplet.description[0] = 3;
    triplet.description[1] = 2;
    tracker.Start(5, triplet);
    const auto first = tracker.Pop();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->group, 7);
    EXPECT_EQ(first->seen, 0);
    EXPECT_EQ(first->description[0], 3);
    EXPECT_FALSE(tracker.Pop());
    std::vector<std::string> stems;
    for (int stem = 0; stem < 3; ++stem) {
        tracker.CountNode(5);
        stems.push_back(Take(tracker));
    }
    EXPECT_EQ(stems, (std::vector<std::string>{"M", "M", "-"}));
}

TEST(NiffTupletTracker, NestedUnnamedAndUnknownTuplets) {
    NiffTupletTracker tracker;
    NiffTuplet outer;
    outer.nodes = 2;
    NiffTuplet inner;
    inner.nodes = 2;
    tracker.Start(1, outer);
    tracker.Start(2, inner);
    EXPECT_EQ(Take(tracker), "SS");
    tracker.CountNode(1);
    tracker.CountNode(2);
    EXPECT_EQ(Take(tracker), "MM");
    tracker.CountNode(1);
    tracker.CountNode(2);
    EXPECT_EQ(Take(tracker), "-");  // both had two nodes: a third chunk is past them
    tracker.CountNode(9);           // never started
    EXPECT_EQ(Take(tracker), "-");

    NiffTuplet alone;
    alone.nodes = 5;  // without an ID it spans its own stem only
    tracker.Start(-1, alone);
    const auto single = tracker.Pop();
    ASSERT_TRUE(single);
    EXPECT_EQ(single->nodes, 1);
    tracker.CountNode(-1);
    EXPECT_EQ(Take(tracker), "-");
}

}  // namespace
}  // namespace lyr

namespace lyr {
namespace {

TEST(NiffBarlineNodes, ChunksAtOneTimeSliceMakeOneNode) {
    NiffBarlineNodes nodes;
    nodes.Event(100);
    nodes.Barline(1);  // a plain barline
    nodes.Event(200);
    nodes.RepeatDots();  // dots before: an end repeat
    nodes.Barline(1);
    nodes.Barline(2);
    nodes.Event(300);
    nodes.Barline(1);
    nodes.Barline(2);
    nodes.RepeatDots();  // dots after: a start repeat
    nodes.Ending(1, "1.-3.");
    nodes.Event(400);
    nodes.Ending(3, "2.");  // before the barline: carried into its node
    nodes.Barline(1);
    nodes.Barline(1);
    nodes.Barline(1);
    nodes.Barline(2);  // past the third chunk: adds nothing

    const auto& got = nodes.Nodes();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].x, 100);
    EXPECT_EQ(NiffBarlineKind(got[0].code), 0x81);
    EXPECT_EQ(got[1].code, 19);
    EXPECT_EQ(NiffBarlineKind(got[1].code), 0x89);
    EXPECT_EQ(got[2].code, 18 + 128);
    EXPECT_EQ(got[2].endingFlags, 0x01);
    EXPECT_EQ(got[2].endingCount, 3);
    EXPECT_EQ(got[3].x, 400);
    EXPECT_EQ(got[3].code, 42);
    EXPECT_EQ(NiffBarlineKind(got[3].code), 0x92);
    EXPECT_EQ(got[3].endingFlags, 0x11);
    EXPECT_EQ(got[3].endingCount, 1);
}

}  // namespace
}  // namespace lyr
