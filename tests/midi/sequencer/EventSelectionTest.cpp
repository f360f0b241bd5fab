// Selecting and deselecting events: the selection list, the views, the view
// items, and the document's time range while it is a single point.

#include <gtest/gtest.h>

#include "tests/midi/sequencer/SequencerFixture.h"

namespace lyr::test {
namespace {

// Selects and deselects events of one track and watches what follows from it: the selection list,
// the hints to the views, the marks on the view items and the document's time range. The calls go
// through SetSelected, whose first argument gives the new state and whose second decides whether
// the views get a hint. The hooks stand for the document and hold the selection, the range and the
// snap grid, so the order of the calls within a test matters. The last tests cover how view items
// are linked to an event and released.
class EventSelectionTest : public SequencerTest {
protected:
    // 1 at 100, 2 at 500, 3 at 40, 4 at 700.
    void SetUp() override {
        // The times are deliberately out of order, so that a later selection can lie before or
        // after the current range point.
        AppendTimes({100, 500, 40, 700});
        hooks.m_nGrid = 96;
    }
    // Start and end as one pair; equal values mean that the range is a single point.
    std::pair<std::int32_t, std::int32_t> Range() const { return {hooks.m_nRangeStart, hooks.m_nRangeEnd}; }
};

TEST_F(EventSelectionTest, SelectingAppendsToTheSelectionTellsTheViewsAndMarksTheItems) {
    MidiViewItem& first = views[0];
    MidiViewItem& second = views[1];
    TestEvent* event = WithId(1);
    event->AddItem(&first);
    event->AddItem(&second);

    event->SetSelected(true, true, nullptr);
    ASSERT_TRUE(event->IsSelected());
    EXPECT_EQ(hooks.m_selection.GetAt(event->m_nSelectNode), event);
    EXPECT_EQ(hooks.HintCodes(), std::vector<int>{kHintSelection});
    // Selecting is no change to the song, so the document must not count as modified.
    EXPECT_EQ(hooks.m_nModified, 0);
    EXPECT_TRUE(first.m_bSelected);
    EXPECT_TRUE(second.m_bSelected);

    event->SetSelected(true, true, nullptr);  // already selected: nothing
    EXPECT_EQ(hooks.m_selection.Count(), 1u);
    EXPECT_EQ(hooks.m_hints.size(), 1u);

    // With false as the second argument the item marks still change, but the views get no hint, so
    // the hint count below stays at 1.
    event->SetSelected(false, false, nullptr);
    EXPECT_FALSE(event->IsSelected());
    EXPECT_EQ(hooks.m_selection.Count(), 0u);
    EXPECT_FALSE(first.m_bSelected);
    EXPECT_EQ(hooks.m_hints.size(), 1u);
}

TEST_F(EventSelectionTest, AnEmptyRangeFollowsTheFirstAndEarlierSelections) {
    // With a grid of 96, time 100 lies 4 past the first grid line and the range goes to 96, not to
    // the event's own time.
    WithId(1)->SetSelected(true, false, nullptr);  // the only one: 100 snaps to 96
    EXPECT_EQ(Range(), std::make_pair(96, 96));
    ASSERT_EQ(hooks.m_songRanges.size(), 1u);
    EXPECT_EQ(hooks.m_songRanges[0], std::make_pair(96, 96));

    WithId(2)->SetSelected(true, false, nullptr);  // later: the range stays
    EXPECT_EQ(Range(), std::make_pair(96, 96));
    WithId(3)->SetSelected(true, false, nullptr);  // earlier: 40 snaps to 0
    EXPECT_EQ(Range(), std::make_pair(0, 0));
    // One entry for each move of the range, to 96 and to 0; the selection at 500 moved nothing and
    // added none.
    EXPECT_EQ(hooks.m_songRanges.size(), 2u);
}

TEST_F(EventSelectionTest, ARealTimeSelectionIsNotTouched) {
    // Start and end differ, so the range is no longer a point. Neither a first selection, nor an
    // earlier one at 40, nor a deselection may move it.
    hooks.SetTimeRange(200, 400);
    WithId(1)->SetSelected(true, false, nullptr);
    WithId(3)->SetSelected(true, false, nullptr);
    WithId(1)->SetSelected(false, false, nullptr);
    EXPECT_EQ(Range(), std::make_pair(200, 400));
    EXPECT_TRUE(hooks.m_songRanges.empty());
}

TEST_F(EventSelectionTest, DeselectingTheEventAtTheRangePointMovesItToTheRemainingSelection) {
    // Without a grid the range takes the exact event times; with 96 the 500 below would have been
    // snapped.
    hooks.m_nGrid = 0;
    WithId(2)->SetSelected(true, false, nullptr);  // range 500
    WithId(4)->SetSelected(true, false, nullptr);
    WithId(1)->SetSelected(true, false, nullptr);  // earlier: range 100
    ASSERT_EQ(Range(), std::make_pair(100, 100));

    WithId(4)->SetSelected(false, false, nullptr);  // not at the range point
    EXPECT_EQ(Range(), std::make_pair(100, 100));
    // Event 1 sat at the range point 100. Event 4 is already deselected, so event 2 at 500 is the
    // one left to follow.
    WithId(1)->SetSelected(false, false, nullptr);
    EXPECT_EQ(Range(), std::make_pair(500, 500));
    WithId(2)->SetSelected(false, false, nullptr);  // the only one left: the range stays
    EXPECT_EQ(Range(), std::make_pair(500, 500));
}

TEST_F(EventSelectionTest, ACopyOfASelectedEventIsNotInTheSelection) {
    TestEvent* event = WithId(1);
    event->SetSelected(true, false, nullptr);
    TestEvent copy = *event;  // carries the original's selection node
    ASSERT_TRUE(copy.IsSelected());

    // The list's node holds the original, so the copy may only clear its own mark. Removing by
    // node number would deselect the original, and a hint would report a change that did not
    // happen.
    copy.SetSelected(false, true, nullptr);
    EXPECT_FALSE(copy.IsSelected());
    EXPECT_TRUE(event->IsSelected());
    EXPECT_EQ(hooks.m_selection.GetAt(event->m_nSelectNode), event);
    EXPECT_TRUE(hooks.m_hints.empty());
}

TEST_F(EventSelectionTest, WithoutADocumentNothingIsSelected) {
    // The selection and the range belong to the document, so without one the call has to leave the
    // event unmarked too.
    hooks.m_bDocument = false;
    WithId(1)->SetSelected(true, true, nullptr);
    EXPECT_FALSE(WithId(1)->IsSelected());
    EXPECT_TRUE(hooks.m_hints.empty());
}

TEST_F(EventSelectionTest, ReleasingTheItemsLeavesTheSelection) {
    MidiViewItem& item = views[0];
    TestEvent* event = WithId(2);
    event->AddItem(&item);
    event->SetSelected(true, false, nullptr);
    // Releasing the items also deselects the event, so that the selection keeps no event whose
    // items are gone.
    event->ReleaseItems();
    EXPECT_FALSE(event->IsSelected());
    EXPECT_EQ(hooks.m_selection.Count(), 0u);
    EXPECT_EQ(event->m_pItems, nullptr);
    EXPECT_EQ(hooks.m_releasedItems, std::vector<MidiViewItem*>{&item});
}

TEST_F(EventSelectionTest, RemoveItemUnlinksOneItem) {
    MidiViewItem& a = views[0];
    MidiViewItem& b = views[1];
    MidiViewItem& c = views[2];
    TestEvent* event = WithId(1);
    event->AddItem(&a);
    event->AddItem(&b);
    event->AddItem(&c);  // c, b, a
    // Items are added at the front, so b sits in the middle: c has to be linked on to a. The
    // repeated call finds nothing and must leave the chain alone.
    event->RemoveItem(&b);
    event->RemoveItem(&b);
    EXPECT_EQ(event->m_pItems, &c);
    EXPECT_EQ(c.m_pNextItem, &a);
    EXPECT_EQ(a.m_pNextItem, nullptr);
    // Removing the first item moves the event's own pointer on, a different path from unlinking in
    // the middle.
    event->RemoveItem(&c);
    EXPECT_EQ(event->m_pItems, &a);
}

}  // namespace
}  // namespace lyr::test
