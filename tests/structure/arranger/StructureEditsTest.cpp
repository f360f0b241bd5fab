// The Score Structure dialog's edits of its arrangement: inserting connected
// items, removing and joining the selection, telling where an item comes
// from, and which selection commands apply.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "structure/arranger/StructureEdits.h"

namespace lyr::test {
namespace {

using namespace structure;

// A collected document of `scoreParts` score parts of `parts` parts of one voice each; its id.
int Document(CStructureModel& model, const std::string& name, int scoreParts, int parts) {
    // The start row comes from the rows already in the model, so a second call puts its document
    // below the first.
    int row = model.RecountRows();
    const int document = model.AddCollected(kDocuments, -1, row, name);
    for (int s = 0; s < scoreParts; ++s) {
        // A score part gets the row of its first part, because the row advances only after a part
        // and its voice are in. The first score part therefore also shares the row of its
        // document.
        const int scorePart = model.AddCollected(kScoreParts, document, row, name + " sp" + std::to_string(s));
        for (int p = 0; p < parts; ++p) {
            const int part = model.AddCollected(kParts, scorePart, row, name + " p" + std::to_string(p));
            model.AddCollected(kVoices, part, row, "v");
            ++row;
        }
    }
    // The rows handed out above are provisional: Arrange lays the columns out anew, so the tests
    // work on arranged rows.
    model.Arrange();
    return document;
}

// Looks the item up by id, not by index; the two agree only until items are removed. The result is
// dereferenced at once, so the id must exist in that column. The flag is or-ed in, which keeps
// earlier selections and other flags.
void Select(CStructureModel& model, int column, int id) { model.FindItemById(column, id)->flags |= kSelected; }

TEST(StructureEditsTest, InsertedItemsConnectToTheirColumnsLastParentAndDocumentsGetAScorePart) {
    CStructureModel model;
    Document(model, "A", 1, 2);
    Document(model, "B", 1, 1);
    // A selection made beforehand shows that inserting replaces it: the count below is 1 and
    // belongs to the new part.
    Select(model, kParts, 0);

    // Row 1 lies among A's parts, yet the new part goes to score part 1, which is B's. The parent
    // comes from the last connected part of the column, not from the neighbours of the requested
    // row.
    const int part = InsertConnected(model, {kParts, 1});
    ASSERT_GE(part, 0);
    EXPECT_EQ(model.Items(kParts)[static_cast<std::size_t>(part)].parent, 1) << "the last connected part's, B's score part";
    EXPECT_EQ(model.CountSelected(), 1);
    EXPECT_TRUE(model.Items(kParts)[static_cast<std::size_t>(part)].Selected());

    // A new document brings its own score part, which is appended to the score part column and
    // points back by the document's id. Source -1 marks an item that was inserted and not
    // collected.
    const int document = InsertConnected(model, {kDocuments, 0});
    ASSERT_GE(document, 0);
    const StructureItem& added = model.Items(kDocuments)[static_cast<std::size_t>(document)];
    EXPECT_EQ(added.row, 0);
    EXPECT_EQ(added.source, -1);
    EXPECT_EQ(model.Items(kScoreParts).back().parent, added.id);
    // The value returned for the document is its index in the column. The score part's row is
    // compared with that index, not with the document's row 0.
    EXPECT_EQ(model.Items(kScoreParts).back().row, document);

    CStructureModel empty;
    // With no connected item in the column there is no parent to take over, so the insertion still
    // succeeds but leaves the parent at -1.
    const int loose = InsertConnected(empty, {kParts, 0});
    EXPECT_EQ(empty.Items(kParts)[static_cast<std::size_t>(loose)].parent, -1) << "nothing to connect to";
    const int first = InsertConnected(empty, {kScoreParts, 0});
    EXPECT_EQ(empty.Items(kScoreParts)[static_cast<std::size_t>(first)].parent, -1);
    // This adds document 0 together with a connected score part. The next inserted score part
    // finds that one and takes parent 0, while the loose score part from before offers no parent.
    InsertConnected(empty, {kDocuments, 3});
    const int second = InsertConnected(empty, {kScoreParts, 5});
    EXPECT_EQ(empty.Items(kScoreParts)[static_cast<std::size_t>(second)].parent, 0) << "the document's own score part";
}

TEST(StructureEditsTest, RemovingTakesTheSelectionOfTheFirstSelectedColumnWithItsSubtrees) {
    CStructureModel model;
    Document(model, "A", 2, 2);
    Document(model, "B", 1, 1);
    Select(model, kScoreParts, 0);
    Select(model, kScoreParts, 2);
    Select(model, kParts, 1);  // later column: stays
    // Score part 0 counts itself, two parts and two voices; score part 2 counts itself, one part
    // and one voice: 8 in all. Part 1 is a child of score part 0, so it leaves with that subtree
    // and is counted once.
    EXPECT_EQ(RemoveSelected(model), (1 + 2 + 2) + (1 + 1 + 1));
    EXPECT_EQ(model.Items(kScoreParts).size(), 1u);
    // The survivor keeps id 1 although it now stands at index 0. Removal shifts indices, never
    // ids, so parent links stay valid.
    EXPECT_EQ(model.Items(kScoreParts)[0].id, 1);
    EXPECT_EQ(model.Items(kParts).size(), 2u);
}

TEST(StructureEditsTest, JoiningDocumentsGathersTheirScorePartsUnderTheFirst) {
    CStructureModel model;
    Document(model, "A", 1, 2);
    Document(model, "B", 2, 1);
    Document(model, "C", 1, 1);
    Select(model, kDocuments, 0);
    Select(model, kDocuments, 1);
    // Document 0 is the first selected and receives the children; document 1 disappears once its
    // score parts have been copied over. C is not selected and keeps its place behind A.
    JoinSelected(model);

    ASSERT_EQ(model.Items(kDocuments).size(), 2u);
    EXPECT_EQ(model.Items(kDocuments)[0].name, "A");
    EXPECT_EQ(model.Items(kDocuments)[1].name, "C");
    EXPECT_EQ(model.CountSelected(), 0);
    std::vector<std::string> underA;
    for (const StructureItem& item : model.Items(kScoreParts)) {
        if (item.parent == 0) underA.push_back(item.name);
    }
    EXPECT_EQ(underA, (std::vector<std::string>{"A sp0", "B sp0", "B sp1"}));
    // Two parts of A, two of B and one of C: the count is the same as before, so the copies
    // replaced B's originals instead of adding to them.
    EXPECT_EQ(model.Items(kParts).size(), 5u) << "B's parts come along";
    EXPECT_EQ(model.Items(kVoices).size(), 5u);
    EXPECT_EQ(model.Validate().code, 0);
    for (const StructureItem& item : model.Items(kScoreParts)) {
        // Joining duplicates B's score parts, so they carry new ids while their source still holds
        // the collected id. An original would have both equal.
        if (item.name.starts_with("B")) {
            EXPECT_NE(item.source, item.id) << "a copy keeps its source";
        }
    }
}

TEST(StructureEditsTest, AJoinedItemWithoutChildrenStays) {
    CStructureModel model;
    Document(model, "A", 1, 1);
    Document(model, "B", 1, 1);
    // Emptying both columns leaves the two score parts without children, so the join has nothing
    // to move.
    model.Items(kParts).clear();
    model.Items(kVoices).clear();
    Select(model, kScoreParts, 0);
    Select(model, kScoreParts, 1);
    JoinSelected(model);
    // The second score part is not dropped when it had no children to hand over, but the selection
    // is cleared all the same.
    EXPECT_EQ(model.Items(kScoreParts).size(), 2u);
    EXPECT_EQ(model.CountSelected(), 0);
}

TEST(StructureEditsTest, AnItemTellsWhereItComesFromAndWhoseChildItIs) {
    CStructureModel model;
    Document(model, "A", 1, 2);
    // A duplicate comes back unconnected, so its parent is set by hand to score part 0. It gets id
    // 2, after the two collected parts.
    const int copy = model.DuplicateItem({kParts, 0}, {kParts, 5});
    model.Items(kParts)[static_cast<std::size_t>(copy)].parent = 0;
    const int inserted = model.InsertItem({kParts, 9});
    const int orphan = model.DuplicateItem({kParts, 1}, {kParts, 12});
    // No score part has id 7. A parent id that leads to no item reads the same as -1: the item has
    // no parent.
    model.Items(kParts)[static_cast<std::size_t>(orphan)].parent = 7;
    struct Case {
        int column, index;
        std::string info;
    } cases[] = {
        {kDocuments, 0, "Item is original.\nItem has no parent."},
        {kParts, 0, "Item is original.\nItem is child of \"A sp0\"."},
        {kParts, copy, "Item is derived from \"A p0\".\nItem is child of \"A sp0\"."},
        {kParts, inserted, "Item is new (inserted by user).\nItem has no parent."},
        {kParts, orphan, "Item is derived from \"A p1\".\nItem has no parent."},
    };
    for (const Case& c : cases) EXPECT_EQ(ItemInfo(model, {c.column, c.index}), c.info) << c.index;
    // This removes "A p1", the source of the orphan. Indices behind it move up by one, which is
    // why the orphan is found again through its id 4: ids 0 and 1 were collected, 2 is the copy
    // and 3 the inserted part.
    model.RemoveItem({kParts, 1});
    EXPECT_EQ(ItemInfo(model, {kParts, model.IndexOfId(kParts, 4)}),
              "Item is derived from item wich has been removed.\nItem has no parent.");
}

TEST(StructureEditsTest, SelectionCommandsFollowWhatIsSelected) {
    struct Case {
        const char* what;
        std::function<void(CStructureModel&)> select;
        StructureCommandStates states;
    } cases[] = {
        {"nothing", [](CStructureModel&) {}, {true, false, false, false}},
        {"one part", [](CStructureModel& m) { Select(m, kParts, 0); }, {true, true, true, false}},
        {"two parts", [](CStructureModel& m) { Select(m, kParts, 0), Select(m, kParts, 1); }, {false, true, false, false}},
        {"two score parts", [](CStructureModel& m) { Select(m, kScoreParts, 0), Select(m, kScoreParts, 1); }, {false, true, false, true}},
        {"two documents", [](CStructureModel& m) { Select(m, kDocuments, 0), Select(m, kDocuments, 1); }, {false, true, false, true}},
        {"a voice", [](CStructureModel& m) { Select(m, kVoices, 0); }, {false, true, false, false}},
    };
    for (const Case& c : cases) {
        CStructureModel model;
        // Four columns make the voices visible, so the voice case selects in a shown column.
        model.m_nColumns = 4;
        Document(model, "A", 1, 2);
        Document(model, "B", 1, 1);
        // The selection has to follow both documents, since the lambdas look up ids that must
        // already exist. Two score parts or two documents can be joined but two parts cannot, and
        // a single voice can only be removed.
        c.select(model);
        const StructureCommandStates states = CommandStates(model);
        EXPECT_EQ(states.add, c.states.add) << c.what;
        EXPECT_EQ(states.remove, c.states.remove) << c.what;
        EXPECT_EQ(states.duplicate, c.states.duplicate) << c.what;
        EXPECT_EQ(states.join, c.states.join) << c.what;
    }
}

}  // namespace
}  // namespace lyr::test
