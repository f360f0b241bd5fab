// The link table over real MIDI documents: creation and its refusals, the
// lock, closing, rebinding, the current document and the busy counter.

#include <gtest/gtest.h>

#include <vector>

#include "midi/document/MidDoc.h"
#include "midi/playback/link/LinkedMidiDoc.h"
#include "midi/playback/link/MidiLinkTable.h"
#include "tests/midi/playback/LinkedDocFixture.h"

namespace lyr::test {
namespace {

// Score header and data pairs, made up, with their links closed on exit.
class LinkedScores {
public:
    // The lock is lifted first, so a case that an ASSERT cut short between locking and unlocking
    // does not leave the table locked for the next one. Each link is closed before its blocks are
    // freed, because the linked document still refers to them. A header whose link is already gone
    // is no problem: closing it just gives 0.
    ~LinkedScores() {
        MidiLink_SetLock(false);
        for (const auto& [header, data] : pairs) {
            MidiLink_CloseScore(header);
            header.block.Free();
            data.block.Free();
        }
    }
    // Gives back a copy of the pair, since a later Add may move the vector's elements. The copy
    // names the same blocks, which the destructor frees, so callers must not free them.
    std::pair<ScoreHeader, ScoreData> Add() {
        pairs.emplace_back(ScoreHeader{MemBlock::Alloc(16)}, ScoreData{MemBlock::Alloc(16)});
        return pairs.back();
    }
    // In the order of the Add calls, so cases can name a score by its index; a pair stays here
    // after its link is closed.
    std::vector<std::pair<ScoreHeader, ScoreData>> pairs;
};

// The members go in reverse order: the scores close their links first, while the factory is still
// there.
class MidiLinkTableTest : public ::testing::Test {
protected:
    ScopedMidDocFactory factory;
    LinkedScores scores;
};

TEST_F(MidiLinkTableTest, WithoutAFactoryNoScoreGetsADocument) {
    // Put over the factory the fixture has already installed, so the slot is empty for this test.
    ScopedHook<LinkedDocFactory> none(LinkedDocFactorySlot(), nullptr);
    const auto [header, data] = scores.Add();
    EXPECT_EQ(MidiLink_Create(header, data), 0);
    EXPECT_EQ(MidiLink_FindOrCreate(header, data), nullptr);
    EXPECT_EQ(MidiLink_Count(), 0);
}

TEST_F(MidiLinkTableTest, ALinkedDocumentRendersItsScoreAndIsCurrent) {
    const auto [header, data] = scores.Add();
    ASSERT_EQ(MidiLink_Create(header, data), 1);
    // Empty data looks up by header alone and rebinds nothing, so the data checked below is still
    // what the creation stored.
    LinkedMidiDoc* linked = MidiLink_Find(header, {});
    ASSERT_NE(linked, nullptr);
    CMidDoc* doc = CMidDoc::FromLinked(linked);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->m_bLinked);
    EXPECT_EQ(linked->LinkedHeader(), header);
    EXPECT_EQ(linked->LinkedData(), data);
    EXPECT_FALSE(doc->m_bAutoDelete);
    EXPECT_EQ(linked->BusyCount(), 0);  // the factory's 1, lowered by the table
    // Four quarters of 96 ticks each.
    EXPECT_EQ(linked->TicksPerWhole(), 384);
    EXPECT_EQ(MidiLink_Current(), linked);
    EXPECT_EQ(CMidDoc::GetCurrent(), doc);
    EXPECT_EQ(MidiLink_FindOrCreate(header, data), linked);
    EXPECT_EQ(MidiLink_Count(), 1);
}

// The table's edge cases, each on a fresh table.
TEST_F(MidiLinkTableTest, RefusalsLockClosingAndRebinding) {
    // The lambdas capture nothing and so convert to plain function pointers. They return void, as
    // ASSERT needs; a failed one leaves only its own case and the loop goes on with the next.
    struct Case {
        const char* name;
        void (*run)(LinkedScores&);
    };
    const Case cases[] = {
        {"a 21st link is refused; after one closes a new one is made",
         [](LinkedScores& s) {
             for (int i = 0; i < kMaxMidiLinks; ++i) {
                 const auto [h, d] = s.Add();
                 ASSERT_EQ(MidiLink_Create(h, d), 1) << i;
             }
             const auto [h, d] = s.Add();
             EXPECT_EQ(MidiLink_Create(h, d), 0);
             EXPECT_EQ(MidiLink_Find(h, d), nullptr);
             EXPECT_EQ(MidiLink_Count(), kMaxMidiLinks);
             // Any entry would do. The pair refused above is then tried again unchanged, so only
             // the freed place can explain the success.
             EXPECT_EQ(MidiLink_CloseScore(s.pairs[3].first), 1);
             EXPECT_EQ(MidiLink_Create(h, d), 1);
             EXPECT_NE(MidiLink_Find(h, d), nullptr);
         }},
        {"a header already linked is refused and its document kept",
         [](LinkedScores& s) {
             const auto [h, d] = s.Add();
             ASSERT_EQ(MidiLink_Create(h, d), 1);
             LinkedMidiDoc* first = MidiLink_Find(h, d);
             // Not one of the pairs, so the case has to free it itself.
             const ScoreData other{MemBlock::Alloc(8)};
             EXPECT_EQ(MidiLink_Create(h, other), 0);
             EXPECT_EQ(MidiLink_Count(), 1);
             EXPECT_EQ(MidiLink_Find(h, {}), first);
             EXPECT_EQ(first->LinkedData(), other);  // the refused call's lookup rebound it
             other.block.Free();
         }},
        {"while locked nothing is found and nothing linked",
         [](LinkedScores& s) {
             const auto [h, d] = s.Add();
             ASSERT_EQ(MidiLink_Create(h, d), 1);
             MidiLink_SetLock(true);
             EXPECT_EQ(MidiLink_Find(h, d), nullptr);
             EXPECT_EQ(MidiLink_FindOrCreate(h, d), nullptr);
             // A header never linked before, so the refusal below comes from the lock and not from
             // a duplicate.
             const auto [h2, d2] = s.Add();
             EXPECT_EQ(MidiLink_Create(h2, d2), 0);
             EXPECT_EQ(MidiLink_Count(), 1);
             MidiLink_SetLock(false);
             EXPECT_NE(MidiLink_Find(h, d), nullptr);
         }},
        {"closing the middle of three moves the last down",
         [](LinkedScores& s) {
             // Kept from before the closing: the same pointers afterwards show that the entries
             // were moved and their documents not made anew.
             std::vector<LinkedMidiDoc*> docs;
             for (int i = 0; i < 3; ++i) {
                 const auto [h, d] = s.Add();
                 ASSERT_EQ(MidiLink_Create(h, d), 1);
                 docs.push_back(MidiLink_Find(h, d));
             }
             EXPECT_EQ(MidiLink_CloseScore(s.pairs[1].first), 1);
             EXPECT_EQ(MidiLink_Count(), 2);
             EXPECT_EQ(MidiLink_Find(s.pairs[1].first, {}), nullptr);
             EXPECT_EQ(MidiLink_Find(s.pairs[0].first, {}), docs[0]);
             EXPECT_EQ(MidiLink_Find(s.pairs[2].first, {}), docs[2]);
             EXPECT_EQ(MidiLink_CloseScore(s.pairs[1].first), 0);  // gone already
             EXPECT_EQ(MidiLink_CloseScore({}), 0);
             // The closed one's place is free: the last can close too.
             EXPECT_EQ(MidiLink_CloseScore(s.pairs[2].first), 1);
             EXPECT_EQ(MidiLink_Find(s.pairs[0].first, {}), docs[0]);
         }},
        {"a lookup with other score data rebinds the entry and the document",
         [](LinkedScores& s) {
             const auto [h, d] = s.Add();
             ASSERT_EQ(MidiLink_Create(h, d), 1);
             // Stands for no added pair, so its block is freed at the end of this case.
             const ScoreData version{MemBlock::Alloc(8)};
             LinkedMidiDoc* doc = MidiLink_Find(h, version);
             ASSERT_NE(doc, nullptr);
             EXPECT_EQ(doc->LinkedData(), version);
             // The document's own field has to follow too, not just what the link reports.
             EXPECT_EQ(CMidDoc::FromLinked(doc)->m_pScoreData, version);
             EXPECT_EQ(MidiLink_Find(h, {}), doc);
             EXPECT_EQ(doc->LinkedData(), version);  // null data keeps it
             version.block.Free();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Destroyed at the end of each turn, which closes the case's links, so the next case
        // starts from a count of 0.
        LinkedScores s;
        c.run(s);
    }
}

TEST_F(MidiLinkTableTest, ClosingAScoreDeletesItsDocumentAndClearsTheCurrentOne) {
    const auto [header, data] = scores.Add();
    ASSERT_EQ(MidiLink_Create(header, data), 1);
    // Without this, the null checks after closing would pass even if no document had ever been
    // current.
    ASSERT_NE(MidiLink_Current(), nullptr);
    EXPECT_EQ(MidiLink_CloseScore(header), 1);
    EXPECT_EQ(MidiLink_Current(), nullptr);
    EXPECT_EQ(CMidDoc::GetCurrent(), nullptr);
    EXPECT_EQ(MidiLink_Count(), 0);
}

TEST_F(MidiLinkTableTest, ADocumentDeletedElsewhereLeavesTheTable) {
    const auto [header, data] = scores.Add();
    ASSERT_EQ(MidiLink_Create(header, data), 1);
    // Deleted directly and not through the table, so the entry must go with it; otherwise a later
    // lookup would give back a dangling pointer.
    delete CMidDoc::FromLinked(MidiLink_Find(header, data));
    EXPECT_EQ(MidiLink_Count(), 0);
    EXPECT_EQ(MidiLink_Current(), nullptr);
    EXPECT_EQ(MidiLink_Find(header, data), nullptr);
}

TEST_F(MidiLinkTableTest, WithoutAScoreTheDocumentIsUnlinkedAndNotKept) {
    // Succeeds although no entry is made, so the new document can be reached only as the current
    // one.
    ASSERT_EQ(MidiLink_Create({}, {}), 1);
    LinkedMidiDoc* linked = MidiLink_Current();
    ASSERT_NE(linked, nullptr);
    CMidDoc* doc = CMidDoc::FromLinked(linked);
    EXPECT_FALSE(doc->m_bLinked);
    EXPECT_TRUE(doc->m_bAutoDelete);
    EXPECT_EQ(MidiLink_Count(), 0);
    // With no entry there is no score to close, so the test deletes the document itself.
    delete doc;
    EXPECT_EQ(MidiLink_Current(), nullptr);
}

TEST_F(MidiLinkTableTest, TheBusyScopeHoldsTheCounterAndNeverTakesItBelowZero) {
    LinkedDocFixture fixture;
    LinkedMidiDoc& linked = fixture.Linked();
    {
        // The scopes nest by counting: 0 to 1 to 2 here, then back to 0 as the inner and the outer
        // one end.
        MidiBusyScope outer(linked);
        MidiBusyScope inner(linked);
        EXPECT_EQ(linked.BusyCount(), 2);
        EXPECT_EQ(fixture.Doc().m_nRenderDepth, 2);
    }
    EXPECT_EQ(linked.BusyCount(), 0);
    // One lowering more than there were raisings: the counter stays at 0 and does not go to -1,
    // which would make the next scope's raise read as idle.
    linked.LowerBusy();
    EXPECT_EQ(linked.BusyCount(), 0);
    // The throw leaves the scope early; unwinding still runs its destructor, so the count goes
    // from 0 to 1 and back. The catch is needed for that unwinding to happen.
    try {
        MidiBusyScope held(linked);
        throw 1;
    } catch (int) {
    }
    EXPECT_EQ(linked.BusyCount(), 0);
}

TEST_F(MidiLinkTableTest, TheFixtureLinksARealDocumentAndClosesItOnExit) {
    ScoreHeader header;
    {
        LinkedDocFixture fixture;
        header = fixture.header;
        // Addresses are compared, not values: both ways must lead to the one object, not to an
        // equal copy.
        EXPECT_EQ(&fixture.Doc().Linked(), &fixture.Linked());
        EXPECT_EQ(MidiLink_Find(fixture.header, {}), &fixture.Linked());
        EXPECT_EQ(&fixture.Linked().Song(), &fixture.Doc().m_Song);
        EXPECT_EQ(MidiLink_Count(), 1);
    }
    // The inner block has ended the fixture, and its link must have gone with it.
    EXPECT_EQ(MidiLink_Count(), 0);
}

}  // namespace
}  // namespace lyr::test
