// The arrangement of the open scores: collecting them, editing the columns
// and validating what the user made of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "structure/arranger/StructureModel.h"
#include "structure/arranger/StructureSource.h"
#include "tests/structure/arranger/ArrangerFixture.h"

namespace lyr::test {
namespace {

using namespace structure;

// The rows come in the order the items are stored, not sorted, so a moved item shows as a changed
// number at the same place in the list.
std::vector<int> Rows(const CStructureModel& model, int column) {
    std::vector<int> rows;
    for (const StructureItem& item : model.Items(column)) rows.push_back(item.row);
    return rows;
}

// A document with `scoreParts` score parts of `parts` parts of `voices` voices each.
void AddDocument(CStructureModel& model, int scoreParts, int parts, int voices) {
    // Starting from the recounted rows places a further document below those already in the model.
    int row = model.RecountRows();
    const int document = model.AddCollected(kDocuments, -1, row, "Doc");
    for (int s = 0; s < scoreParts; ++s) {
        const int scorePart = model.AddCollected(kScoreParts, document, row, "SP");
        for (int p = 0; p < parts; ++p) {
            const int part = model.AddCollected(kParts, scorePart, row, "P");
            // Voices take consecutive rows beginning at their part's row. The step of four per
            // part below leaves room for four voices, so parts land on rows 0, 4, 8 and so on,
            // however many voices they have.
            for (int v = 0; v < voices; ++v) model.AddCollected(kVoices, part, row + v, "V");
            row += 4;
        }
    }
    // Counting again at the end takes in the rows just added. The columns are not arranged here,
    // so a test that needs dense rows calls Arrange itself.
    model.RecountRows();
}

using StructureCollectTest = ArrangerFixture;

TEST_F(StructureCollectTest, EveryOpenScoreBecomesItsDocumentScorePartsPartsAndUsedVoices) {
    MemoryDocument& first = documents.Open("First.vov");
    first.clip.Build(2, 1, 40, 1, "");
    NameParts(first.clip, "Flute ");
    // Two notes in voices 1 and 2 of the first part make exactly those voices used. The second
    // score gets no such notes, so the voice column ends up with two items.
    VoiceNote(first.clip, 300, 130, 1);
    VoiceNote(first.clip, 500, 132, 2);
    // The first document is still used through its reference after this call, so opening another
    // one must not move it in memory.
    MemoryDocument& second = documents.Open("Second.vov");
    second.clip.Build(2, 1, 40, 1, "Strings");
    NameParts(second.clip, "Violin ");
    // Puts the edit cursor on a known place before it is saved, so that the comparison at the end
    // is made with a real position.
    ASSERT_TRUE(first.clip.On(0, 0, 1));
    const SavedCursor before = [&] {
        SavedCursor saved{};
        EmfSaveCursor(first.clip.data, kEditRow, saved);
        return saved;
    }();

    CStructureModel model;
    // The constructor fills the model and keeps a snapshot of what it collected. The source later
    // translates collected ids back to places in the open documents.
    const StructureSource source(documents, model);
    ASSERT_EQ(model.Items(kDocuments).size(), 2u);
    ASSERT_EQ(model.Items(kScoreParts).size(), 2u);
    ASSERT_EQ(model.Items(kParts).size(), 4u);
    ASSERT_EQ(model.Items(kVoices).size(), 2u);
    EXPECT_EQ(model.Items(kDocuments)[0].row, 0);
    EXPECT_EQ(model.Items(kScoreParts)[0].row, 0);
    // The part rows run on across documents, four apart: 0 and 4 for the first score, 8 and 12 for
    // the second.
    EXPECT_EQ(Rows(model, kParts), (std::vector<int>{0, 4, 8, 12}));
    EXPECT_EQ(model.Items(kDocuments)[0].name, "First.vov");
    EXPECT_EQ(model.Items(kScoreParts)[0].name, "Super System");
    EXPECT_EQ(model.Items(kParts)[1].name, "Flute 1");
    EXPECT_EQ(model.Items(kScoreParts)[1].name, "Strings");
    EXPECT_EQ(model.Items(kParts)[2].name, "Violin 0");
    for (int v = 0; v < 2; ++v) {
        const StructureItem& voice = model.Items(kVoices)[static_cast<std::size_t>(v)];
        EXPECT_EQ(voice.parent, 0) << "both on the first part";
        EXPECT_EQ(voice.row, voice.id);
        // Ids count from 0 but voice numbers from 1, so voice id 0 is voice 1.
        EXPECT_EQ(source.VoiceOf(voice.id), v + 1);
    }
    // Ids run through all documents, while the source answers with the place inside the owning
    // one: part 3 is the second part of the second score, hence 1, and score part 1 is that
    // score's first, hence 0. An unknown document id gives null.
    EXPECT_EQ(source.PartOf(3), 1);
    EXPECT_EQ(source.ScorePartOf(1), 0);
    EXPECT_EQ(source.DocumentOf(1), &second);
    EXPECT_EQ(source.DocumentOf(7), nullptr);
    for (int c = 0; c < kColumnCount; ++c) {
        const auto& items = source.Snapshot().Items(c);
        // In the snapshot an item's id equals its index. This holds only for the untouched
        // collection; the arranged model loses it as soon as items are removed.
        for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].id, static_cast<int>(i));
    }
    SavedCursor after{};
    EmfSaveCursor(first.clip.data, kEditRow, after);
    // Collecting moves through the score with its cursor, so it has to restore the position the
    // user was editing at.
    EXPECT_EQ(after, before) << "the edit position is put back";
}

TEST_F(StructureCollectTest, AScoresOnlyUnnamedScorePartIsTheSuperSystem) {
    struct Case {
        std::vector<const char*> names;  // the score parts
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {{""}, {"Super System"}},
        {{"", ""}, {"", ""}},
        {{"Strings"}, {"Strings"}},
    };
    for (const Case& c : cases) {
        // Each case opens its own document list, so scores of earlier cases are not collected
        // again.
        MemoryDocuments open;
        MemoryDocument& document = open.Open("Song.vov");
        document.clip.Build(1, 1, 40, 1, c.names[0]);
        // Build already made the first score part, so the loop starts at the second. Two unnamed
        // score parts keep their empty names; the substitute name needs a score part that is both
        // unnamed and alone.
        for (std::size_t n = 1; n < c.names.size(); ++n) AddScorePart(document.clip, 1, c.names[n]);
        CStructureModel model;
        const StructureSource source(open, model);
        std::vector<std::string> shown;
        for (const StructureItem& item : model.Items(kScoreParts)) shown.push_back(item.name);
        EXPECT_EQ(shown, c.shown) << c.names.size() << " score parts";
    }
}

TEST(StructureModelTest, MovingTheSelectionStepsItPastItsNeighbours) {
    CStructureModel model;
    AddDocument(model, 1, 3, 0);
    ASSERT_EQ(Rows(model, kParts), (std::vector<int>{0, 4, 8}));
    // Arrange closes the gaps of four, so the part's neighbours are on the adjacent rows and one
    // step is enough to pass one.
    model.Arrange();
    ASSERT_EQ(Rows(model, kParts), (std::vector<int>{0, 1, 2}));

    model.Items(kParts)[0].flags |= kSelected;
    EXPECT_EQ(model.MoveSelection(kParts, -1), 0) << "already on row 0";
    EXPECT_EQ(Rows(model, kParts), (std::vector<int>{0, 1, 2}));
    // The return value tells whether something moved. The selected part and its neighbour trade
    // rows: 0, 1, 2 becomes 1, 0, 2, and the next step trades with the third part and gives 2, 0,
    // 1.
    EXPECT_EQ(model.MoveSelection(kParts, 1), 1);
    EXPECT_EQ(Rows(model, kParts), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(model.MoveSelection(kParts, 1), 1);
    EXPECT_EQ(Rows(model, kParts), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(model.MoveSelection(kParts, -5), 1) << "one row whatever the magnitude";
    EXPECT_EQ(Rows(model, kParts), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(model.MoveSelection(kParts, 0), 0);
    // A step of 0x4000, the first row number beyond the limit, is refused outright and not treated
    // as a move by one.
    EXPECT_EQ(model.MoveSelection(kParts, 0x4000), 0);
    EXPECT_EQ(model.MoveSelection(kVoices, 1), 0) << "voices hidden";
}

TEST(StructureModelTest, RemovingADocumentTakesItsWholeSubtree) {
    CStructureModel model;
    AddDocument(model, 2, 3, 2);
    AddDocument(model, 1, 1, 1);
    // One document, two score parts, 2 * 3 parts and 6 * 2 voices make 21 removed items.
    EXPECT_EQ(model.RemoveItem({kDocuments, 0}), 1 + 2 + 6 + 12);
    EXPECT_EQ(model.Items(kDocuments).size(), 1u);
    EXPECT_EQ(model.Items(kScoreParts).size(), 1u);
    EXPECT_EQ(model.Items(kParts).size(), 1u);
    EXPECT_EQ(model.Items(kVoices).size(), 1u);
    // The first document used up voice ids 0 to 11. The remaining voice keeps id 12 even though it
    // is now at index 0.
    EXPECT_EQ(model.Items(kVoices)[0].id, 12) << "the other document's voice";
    // An index past the end, or a column that does not exist, removes nothing and returns 0.
    EXPECT_EQ(model.RemoveItem({kDocuments, 5}), 0);
    EXPECT_EQ(model.RemoveItem({7, 0}), 0);
}

TEST(StructureModelTest, ADuplicatedPartCopiesItsVoicesKeepingTheirSources) {
    CStructureModel model;
    model.m_nColumns = 4;
    AddDocument(model, 1, 2, 2);
    model.Arrange();
    // The next id is read before duplicating, because the copy is expected to receive exactly this
    // one.
    const int collected = model.m_columns[kParts].nextId;
    const int index = model.DuplicateItem({kParts, 0}, {kParts, 2});
    ASSERT_GE(index, 0);
    // The reference is taken after the duplication, since growing the column could leave an
    // earlier one dangling.
    const StructureItem& copy = model.Items(kParts)[static_cast<std::size_t>(index)];
    EXPECT_EQ(copy.id, collected);
    EXPECT_EQ(copy.source, 0);
    EXPECT_EQ(copy.parent, -1) << "the caller connects the copy";
    EXPECT_EQ(copy.name, "P");
    std::vector<int> sources;
    // The copied voices hang on the copy's new id, but their sources still name voices 0 and 1.
    // That link leads back to the collected music.
    for (const StructureItem& voice : model.Items(kVoices)) {
        if (voice.parent == copy.id) sources.push_back(voice.source);
    }
    EXPECT_EQ(sources, (std::vector<int>{0, 1}));
    for (int c = 0; c < kColumnCount; ++c) {
        std::vector<int> rows = Rows(model, c);
        // After sorting, two items on the same row would stand next to each other, so
        // adjacent_find returning the end proves the rows distinct. The copies had to open rows of
        // their own to achieve this.
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(std::adjacent_find(rows.begin(), rows.end()), rows.end()) << "rows distinct in column " << c;
    }
}

TEST(StructureModelTest, RowsOpenOnlyBelowTheLimit) {
    CStructureModel model;
    // Valid rows run from 0 to 0x3FFF, that is 16383. OpenRow reports a row outside with false,
    // InsertItem with -1, and column 4 is refused too because columns end at 3.
    EXPECT_FALSE(model.OpenRow({kParts, 0x4000}));
    EXPECT_FALSE(model.OpenRow({kParts, -1}));
    EXPECT_EQ(model.InsertItem({kParts, 0x4000}), -1);
    EXPECT_EQ(model.InsertItem({4, 0}), -1);
    EXPECT_TRUE(model.OpenRow({kParts, 0x3FFF}));
    EXPECT_EQ(model.InsertItem({kParts, 0}), 0);
    // Inserting on an occupied row pushes the old item down instead of failing. The new item is
    // appended, so it has index 1 but row 0.
    EXPECT_EQ(model.InsertItem({kParts, 0}), 1);
    EXPECT_EQ(Rows(model, kParts), (std::vector<int>{1, 0})) << "the first moved down to make room";
    EXPECT_EQ(model.Items(kParts)[1].source, -1);
}

TEST(StructureModelTest, ArrangeCentresEveryColumnOnItsChildren) {
    CStructureModel model;
    AddDocument(model, 1, 3, 0);
    AddDocument(model, 2, 1, 0);
    // An unconnected part goes below the others.
    const int loose = model.InsertItem({kParts, 40});
    ASSERT_GE(loose, 0);
    // Parts are packed first and the other columns follow from them. The loose part drops from row
    // 40 to 5, behind the five connected ones.
    model.Arrange();
    EXPECT_EQ(Rows(model, kParts), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Score part 0 has parts on rows 0 to 2 and lands on 1; the other two have a single part each
    // and take its row, 3 and 4.
    EXPECT_EQ(Rows(model, kScoreParts), (std::vector<int>{1, 3, 4}));
    // The second document has children on rows 3 and 4. Their middle, 3.5, is rounded down to 3.
    EXPECT_EQ(Rows(model, kDocuments), (std::vector<int>{1, 3}));
    EXPECT_EQ(model.m_nRows, 6);
    for (int c = 0; c < kColumnCount; ++c) {
        // The mark is a working flag and must not be left on an item once the layout is done.
        for (const StructureItem& item : model.Items(c)) EXPECT_EQ(item.flags & kMarked, 0);
    }
}

TEST(StructureModelTest, ValidationReportsTheFirstFaultySelected) {
    struct Case {
        const char* what;
        std::function<void(CStructureModel&)> make;
        int code;
        int column;
    };
    const std::vector<Case> cases = {
        {"valid, a part without voices", [](CStructureModel& m) { AddDocument(m, 1, 2, 0); }, 0, -1},
        {"a part without parent",
         [](CStructureModel& m) {
             AddDocument(m, 1, 1, 1);
             // Cutting the part loose also leaves its score part without parts, which would be
             // fault 2. The expected code 1 shows that the missing parent is reported first.
             m.Items(kParts)[0].parent = -1;
         },
         1, kParts},
        {"a document without score parts",
         [](CStructureModel& m) {
             AddDocument(m, 1, 1, 1);
             // Adding the document directly leaves it without children. Its row 9 is clear of the
             // rows used so far.
             m.AddCollected(kDocuments, -1, 9, "Empty");
         },
         2, kDocuments},
        {"a score part without parts",
         [](CStructureModel& m) {
             AddDocument(m, 1, 1, 1);
             m.AddCollected(kScoreParts, 0, 9, "Empty");
         },
         2, kScoreParts},
        {"33 score parts", [](CStructureModel& m) { AddDocument(m, 33, 1, 0); }, 3, kDocuments},
        {"37 parts", [](CStructureModel& m) { AddDocument(m, 1, 37, 0); }, 4, kScoreParts},
        {"5 voices", [](CStructureModel& m) { AddDocument(m, 1, 1, 5); }, 5, kParts},
    };
    for (const Case& c : cases) {
        CStructureModel model;
        c.make(model);
        // Validate does more than report: it selects the faulty item, so the dialog can show it. A
        // valid arrangement gives code 0 and a position whose column is -1.
        const StructureFault fault = model.Validate();
        EXPECT_EQ(fault.code, c.code) << c.what;
        EXPECT_EQ(fault.at.column, c.column) << c.what;
        // Without a fault the position refers to no item, so it may be looked up only when the
        // code is not 0.
        if (fault.code != 0) {
            EXPECT_TRUE(model.At(fault.at)->Selected()) << c.what;
            EXPECT_EQ(model.CountSelected(), 1) << c.what;
        }
    }
    EXPECT_EQ(StructureFaultMessage(3), "This item has too much child.\nVOV Document should not exceed 32 children.");
    EXPECT_EQ(StructureFaultMessage(4), "This item has too much child.\nVOV ScorePart should not exceed 36 children.");
    EXPECT_EQ(StructureFaultMessage(5), "This item has too much child.\nVOV Part should not exceed 4 children.");
    EXPECT_EQ(StructureFaultMessage(1), "This item has no parent.\nEvery ScorePart, Part & Voice should have a parent.");
    EXPECT_EQ(StructureFaultMessage(0), "");
}

TEST(StructureModelTest, APartMayNotMixVoicesOfTwoCollectedParts) {
    CStructureModel collected;
    AddDocument(collected, 1, 2, 2);
    {
        CStructureModel arranged;
        arranged.CopyItemsFrom(collected);
        // The voices with ids 0 and 1 come from collected part 0, and 2 and 3 from part 1. Part 0
        // now holds voices of both, and the fault names it, not the voice that was moved.
        arranged.Items(kVoices)[2].parent = 0;  // a voice of part 1 joins part 0
        const StructureFault fault = arranged.CheckVoiceSources(collected);
        EXPECT_EQ(fault.code, 6);
        EXPECT_EQ(fault.at, (ItemPos{kParts, 0}));
        EXPECT_TRUE(arranged.Items(kParts)[0].Selected());
    }
    {
        CStructureModel arranged;
        arranged.CopyItemsFrom(collected);
        const int added = arranged.InsertItem({kParts, 50});
        // InsertItem returns an index, but a parent link needs the id, so it is read from the new
        // item.
        const int id = arranged.Items(kParts)[static_cast<std::size_t>(added)].id;
        arranged.Items(kVoices)[2].parent = static_cast<std::int16_t>(id);
        arranged.Items(kVoices)[3].parent = static_cast<std::int16_t>(id);
        // The inserted part has no source of its own. It passes because the check compares the
        // collected parents of its voices, and voices 2 and 3 share part 1.
        EXPECT_EQ(arranged.CheckVoiceSources(collected).code, 0) << "both voices of one collected part";
    }
}

TEST(StructureModelTest, SelectionRangesStayInOneShownColumn) {
    CStructureModel model;
    AddDocument(model, 1, 4, 1);
    model.Arrange();
    // The ends may come in either order: 3 to 1 selects parts 1, 2 and 3.
    EXPECT_EQ(model.SelectRange({kParts, 3}, {kParts, 1}), 1);
    EXPECT_EQ(model.CountSelected(), 3);
    EXPECT_EQ(model.FirstSelected(), (ItemPos{kParts, 1}));
    // The search includes the position it is given, so a loop over the selection has to go on from
    // the index after the last hit.
    EXPECT_EQ(model.NextSelected({kParts, 2}), (ItemPos{kParts, 2}));
    // A range across two columns is refused and leaves the selection alone, as the count of 3
    // further down confirms.
    EXPECT_EQ(model.SelectRange({kParts, 0}, {kScoreParts, 0}), 0);
    EXPECT_EQ(model.SelectRange({kVoices, 0}, {kVoices, 0}), 0) << "voices hidden";
    // The argument names the column whose selection is kept, not the one to clear; -1 matches no
    // column and so clears everywhere.
    model.ClearSelection(kParts);
    EXPECT_EQ(model.CountSelected(), 3) << "the kept column";
    model.ClearSelection(-1);
    EXPECT_EQ(model.CountSelected(), 0);
    EXPECT_EQ(model.FirstSelected(), ItemPos{});
}

}  // namespace
}  // namespace lyr::test
