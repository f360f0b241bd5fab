// The event chain: its list operations with cursor and previous item, and
// the chord-splitting and pairing passes, as one table of cases
// over a chain drawn as text.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/EventChainItem.h"

namespace lyr::test {
namespace {

using bench::ChainItem;
using bench::ChainSettings;
using TestChain = CEventChain<ChainItem>;

// A note item whose quantised ticks are its source ticks.
ChainItem* NoteItem(std::int32_t from, std::int32_t to, std::uint8_t key = 60) {
    // The caller owns the new item until the chain accepts it through Append or one of the insert
    // operations.
    auto* item = new ChainItem(1, from, to, key);
    item->start = from;
    item->end = to;
    return item;
}

// The defaults describe a plain note. A row that gives kind 1 is a marker, since Draw tests the
// lowest bit of the kind.
struct Input {
    std::int32_t from;
    std::int32_t to;
    std::uint8_t key = 60;
    std::uint32_t kind = 2;
    std::int32_t durationClass = 0;
};

// The chain as text: each item "start-end:key" (a marker "M@start"), pair
// values and flags in brackets when set, then the cursor's and the previous
// item's index ("-" for none).
std::string Draw(const TestChain& chain) {
    std::ostringstream out;
    // The items are collected first because the cursor and the previous item are pointers, and
    // their positions can only be given by looking them up in this list.
    std::vector<const ChainItem*> items;
    for (const ChainItem* item = chain.GetHead(); item; item = item->next) items.push_back(item);
    auto index = [&](const ChainItem* item) -> std::string {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i] == item) return std::to_string(i);
        }
        // A pointer that is set but not linked in the chain is drawn as "?", so a cursor left on a
        // removed item shows up as a mismatch. It is only compared, never followed.
        return item ? "?" : "-";
    };
    for (const ChainItem* item : items) {
        if ((item->kind & 1u) != 0) out << "M@" << item->start << ' ';
        else out << item->start << '-' << item->end << ':' << int{item->pitch} << ' ';
        // The brackets hold the first-pair value, the second-pair value and the flags, in that
        // order, and appear as soon as one of them is not 0.
        if (item->firstPair || item->secondPair || item->pairFlags) {
            out << '[' << item->firstPair << ',' << item->secondPair << ',' << item->pairFlags << "] ";
        }
    }
    out << "| cur " << index(chain.GetCurrent()) << " prev " << index(chain.GetPrevious());
    return out.str();
}

// The input is appended before act runs, so act finds the cursor on the tail unless it rewinds.
// For example, notes from 0 to 96, 192 and 384 are cut at 96 and 192 into 3 + 2 + 1 = 6 items, and
// the pass ends with no cursor and previous on index 5.
struct ChainCase {
    const char* name;
    std::vector<Input> input;
    std::function<void(TestChain&, ChainSettings&)> act;
    std::string expected;
};

const std::vector<ChainCase>& Cases() {
    static const std::vector<ChainCase> cases = {
        {"three appends: head first, cursor on the tail, previous the second",
         {{0, 10}, {10, 20}, {20, 30}},
         [](TestChain&, ChainSettings&) {},
         "0-10:60 10-20:60 20-30:60 | cur 2 prev 1"},
        {"a rewind puts cursor and previous on the head",
         {{0, 10}, {10, 20}},
         [](TestChain& c, ChainSettings&) { c.Rewind(); },
         "0-10:60 10-20:60 | cur 0 prev 0"},
        {"advancing over a note of length 0 removes and frees it",
         {{0, 10}, {10, 10}, {20, 30}},
         [](TestChain& c, ChainSettings&) {
             // Rewind stands on 0-10 and the first Advance reaches 10-10. The second one leaves
             // that item, which is when it is removed; previous therefore stays on index 0.
             c.Rewind();
             c.Advance();
             EXPECT_TRUE(c.Advance());
         },
         "0-10:60 20-30:60 | cur 1 prev 0"},
        {"a head of length 0 goes: the next item is the head, no previous",
         {{0, 0}, {10, 20}},
         [](TestChain& c, ChainSettings&) {
             // The removed head had nothing before it, so previous becomes empty although the
             // cursor is on an item.
             c.Rewind();
             EXPECT_TRUE(c.Advance());
         },
         "10-20:60 | cur 0 prev -"},
        {"the last item is never removed by stepping",
         {{0, 10}, {10, 10}},
         [](TestChain& c, ChainSettings&) {
             c.Rewind();
             c.Advance();
             // Stepping off the tail returns false. The item 10-10 stays although its length is 0,
             // and previous points to it.
             EXPECT_FALSE(c.Advance());
         },
         "0-10:60 10-10:60 | cur - prev 1"},
        {"DeleteCurrent on the tail: the item before is the tail, cursor at the end",
         {{0, 10}, {10, 20}, {20, 30}},
         [](TestChain& c, ChainSettings&) { EXPECT_TRUE(c.DeleteCurrent()); },
         "0-10:60 10-20:60 | cur - prev 1"},
        {"DeleteCurrent on the head moves head and cursor on",
         {{0, 10}, {10, 20}},
         [](TestChain& c, ChainSettings&) {
             c.Rewind();
             // The result is true here, where an item is left, and false in the next case, where
             // the chain ends up empty.
             EXPECT_TRUE(c.DeleteCurrent());
         },
         "10-20:60 | cur 0 prev -"},
        {"DeleteCurrent of the only item empties the chain",
         {{0, 10}},
         [](TestChain& c, ChainSettings&) { EXPECT_FALSE(c.DeleteCurrent()); },
         "| cur - prev -"},
        {"InsertAfter the tail makes the item the tail; cursor and previous stay",
         {{0, 10}, {10, 20}},
         [](TestChain& c, ChainSettings&) {
             c.Rewind();
             // The first insertion must move the tail to key 64; the second, in the middle, must
             // leave it there.
             c.InsertAfter(c.GetTail(), NoteItem(20, 30, 64));
             c.InsertAfter(c.GetHead(), NoteItem(5, 10, 62));
             EXPECT_EQ(c.GetTail()->pitch, 64);
         },
         "0-10:60 5-10:62 10-20:60 20-30:64 | cur 0 prev 0"},
        {"InsertAfter nothing puts the item at the head, also of an empty chain",
         {},
         [](TestChain& c, ChainSettings&) {
             // In the empty chain this item becomes head and tail at once. The next one goes in
             // front of it, so the tail remains key 62, and the cursor stays unset throughout.
             c.InsertAfter(nullptr, NoteItem(10, 20, 62));
             c.InsertAfter(nullptr, NoteItem(0, 10, 60));
             EXPECT_EQ(c.GetTail()->pitch, 62);
         },
         "0-10:60 10-20:62 | cur - prev -"},
        {"InsertAtCursor before a cursor that follows previous",
         {{0, 10}, {20, 30}},
         [](TestChain& c, ChainSettings&) {
             c.Rewind();
             c.Advance();
             // With previous on index 0 and the cursor on index 1, the new item goes between them
             // and becomes the cursor, while previous does not move.
             EXPECT_TRUE(c.InsertAtCursor(NoteItem(10, 20, 62)));
         },
         "0-10:60 10-20:62 20-30:60 | cur 1 prev 0"},
        {"InsertAtCursor refuses when cursor and previous do not fit",
         {{0, 10}, {10, 20}, {20, 30}},
         [](TestChain& c, ChainSettings&) {
             // The cursor is put on index 2 and previous on index 0. With index 1 in between they
             // are not neighbours, so they do not name one place to insert at.
             c.SetCurrent(c.GetHead()->next->next);
             c.SetPrevious(c.GetHead());
             auto* item = NoteItem(15, 16);
             EXPECT_FALSE(c.InsertAtCursor(item));
             // A refused item still belongs to the caller. Without this delete the count of live
             // items would exceed the items in the chain.
             delete item;
         },
         "0-10:60 10-20:60 20-30:60 | cur 2 prev 0"},
        {"a chord ending at 96, 192 and 384 becomes three segments",
         {{0, 96, 60}, {0, 192, 64}, {0, 384, 67}},
         [](TestChain& c, ChainSettings& s) { c.SplitChords(s); },
         "0-96:60 0-96:64 0-96:67 96-192:64 96-192:67 192-384:67 | cur - prev 5"},
        {"a note overlapped by its follower is cut at the follower's start",
         {{0, 192, 60}, {96, 192, 64}},
         [](TestChain& c, ChainSettings& s) { c.SplitChords(s); },
         "0-96:60 96-192:60 96-192:64 | cur - prev 2"},
        {"chords of no more notes than the count stay whole",
         {{0, 96, 60}, {0, 192, 64}, {192, 288, 60}, {192, 288, 64}, {192, 384, 67}},
         [](TestChain& c, ChainSettings& s) { c.SplitChordsAbove(s, 2); },
         "0-96:60 0-96:64 96-192:64 192-288:60 192-288:64 192-288:67 288-384:67 | cur - prev 6"},
        {"a long-short pair on the beat is marked on both groups",
         {{0, 144, 60, 2, 6}, {0, 144, 64, 2, 6}, {144, 192, 62, 2, 5}},
         [](TestChain& c, ChainSettings& s) {
             // Appending left the cursor on the tail, and MarkPairs works through the chain by
             // moving the cursor, so it has to be put back on the head first.
             c.Rewind();
             c.MarkPairs(s);
         },
         "0-144:60 [0,2,2] 0-144:64 [0,2,2] 144-192:62 [1,0,2] | cur - prev 2"},
        {"a marker ends the pairing",
         {{0, 144, 60, 2, 6}, {144, 144, 0, 1}, {144, 192, 62, 2, 5}},
         [](TestChain& c, ChainSettings& s) {
             c.Rewind();
             // The two notes have the same ticks and duration classes as in the case before, yet
             // no pair values are set: the pass stops with the cursor on the marker, index 1.
             c.MarkPairs(s);
         },
         "0-144:60 M@144 144-192:62 | cur 1 prev 0"},
        {"no grid division: pairing changes nothing",
         {{0, 144, 60, 2, 6}, {144, 192, 62, 2, 5}},
         [](TestChain& c, ChainSettings& s) {
             s.gridDivision = 0;
             c.Rewind();
             // A value set by hand shows that the pass does not clear old pair values either when
             // it has nothing to do.
             c.GetHead()->secondPair = 7;
             c.MarkPairs(s);
             // The division is valid again, but 3 ticks divided by 4 is 0 in integers, which must
             // be handled like a division of 0.
             s.gridDivision = 4;
             s.regionEnd = s.regionStart + 3;  // a unit of 0
             c.MarkPairs(s);
         },
         "0-144:60 [0,7,0] 144-192:62 | cur 0 prev 0"},
    };
    return cases;
}

TEST(EventChainTest, CasesLeaveTheChainDrawnAndFreeWhatLeftIt) {
    for (const ChainCase& row : Cases()) {
        SCOPED_TRACE(row.name);
        // The counter is shared by all items, so each case compares with the value at its own
        // start.
        const int liveBefore = ChainItem::s_live;
        {
            // The chain lives in an inner block so that it is destroyed before the last count is
            // checked.
            TestChain chain;
            ChainSettings settings;
            for (const Input& in : row.input) {
                ChainItem* item = NoteItem(in.from, in.to, in.key);
                item->kind = in.kind;
                item->durationClass = in.durationClass;
                // From here on the chain owns the item.
                EXPECT_TRUE(chain.Append(item));
            }
            row.act(chain, settings);
            EXPECT_EQ(Draw(chain), row.expected);
            // Invariants: the tail is the last item; everything alive is in the chain.
            int count = 0;
            const ChainItem* last = nullptr;
            for (const ChainItem* item = chain.GetHead(); item; item = item->next, ++count) last = item;
            EXPECT_EQ(chain.GetTail(), last);
            // This catches both mistakes: an item unlinked but not freed makes the difference too
            // large, one freed but still counted in the chain makes it too small.
            EXPECT_EQ(ChainItem::s_live - liveBefore, count);
            // DeleteAll returns how many items it freed.
            EXPECT_EQ(chain.DeleteAll(), count);
            EXPECT_EQ(chain.GetHead(), nullptr);
        }
        EXPECT_EQ(ChainItem::s_live, liveBefore);
    }
}

TEST(EventChainTest, ReleaseAllHandsTheItemsOverLinkedAndFreesNone) {
    const int liveBefore = ChainItem::s_live;
    ChainItem* head = nullptr;
    {
        TestChain chain;
        chain.Append(NoteItem(0, 10));
        chain.Append(NoteItem(10, 20));
        // ReleaseAll hands ownership to the caller through the head pointer, so the chain's end at
        // the close of this block must not touch the items.
        head = chain.ReleaseAll();
        EXPECT_EQ(chain.GetHead(), nullptr);
        EXPECT_EQ(chain.GetTail(), nullptr);
        EXPECT_TRUE(chain.AtEnd());
        EXPECT_FALSE(chain.Rewind());
    }
    ASSERT_NE(head, nullptr);
    ASSERT_NE(head->next, nullptr);
    EXPECT_EQ(head->next->start, 10);
    EXPECT_EQ(ChainItem::s_live - liveBefore, 2);
    // The second item goes first, because it can only be reached through the head's next pointer.
    delete head->next;
    delete head;
}

// A second-pair value is cleared only when the item does not start at the given tick and has a
// follower whose first-pair value is 0. The three items are set up so that each one is kept for a
// different reason in the first call.
TEST(EventChainTest, ClearUnpairedSecondsSkipsTheTickAndPairedFollowers) {
    TestChain chain;
    ChainItem* a = NoteItem(0, 96);
    ChainItem* b = NoteItem(96, 192);
    ChainItem* c = NoteItem(192, 288);
    for (ChainItem* item : {a, b, c}) {
        item->secondPair = 3;
        chain.Append(item);
    }
    c->firstPair = 1;
    chain.ClearUnpairedSeconds(0);
    EXPECT_EQ(a->secondPair, 3);  // starts at the tick
    EXPECT_EQ(b->secondPair, 3);  // its follower has a first-pair value
    EXPECT_EQ(c->secondPair, 3);  // no follower
    // Now the excepted tick is b's start, so a loses its exception and is cleared. For b the
    // first-pair value of c would be reason enough to be kept.
    chain.ClearUnpairedSeconds(96);
    EXPECT_EQ(a->secondPair, 0);  // its follower b has none
    EXPECT_EQ(b->secondPair, 3);
}

TEST(EventChainTest, SettingsColumnsOutsideTheTableChangeNothing) {
    ChainSettings settings;
    MarkSettingsColumn(settings, 3);
    int set = 0;
    // The marked entries hold 1, so the sum is also their number: twelve for one column.
    for (int i = 0; i < kPairTableEntries; ++i) set += settings.pairTable[static_cast<std::size_t>(i)];
    EXPECT_EQ(set, 12);
    // Entries 63 + 3 and 195 + 3 of the record: the first and last of the column.
    EXPECT_EQ(settings.pairTable[3], 1);
    EXPECT_EQ(settings.pairTable[3 + 132], 1);
    const auto before = settings.pairTable;
    // Columns 0 to 11 exist; -1 and 12 lie just outside on either side, and 200 lies far beyond.
    for (int column : {-1, 12, 200}) MarkSettingsColumn(settings, column);
    EXPECT_EQ(settings.pairTable, before);
    ClearSettingsTable(settings);
    for (int i = 0; i < kPairTableEntries; ++i) EXPECT_EQ(settings.pairTable[static_cast<std::size_t>(i)], 0);
}

}  // namespace
}  // namespace lyr::test
