// The final arrangement turned into a build plan, and the titles of the
// scores built from it.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "structure/arranger/BuildPlan.h"
#include "structure/arranger/NewScoreTitle.h"
#include "structure/arranger/StructureModel.h"
#include "structure/arranger/StructureSource.h"
#include "tests/structure/arranger/ArrangerFixture.h"

namespace lyr::test {
namespace {

using namespace structure;

// Two open scores to arrange. The first has a score part of two parts and a "Coda" of one, the
// second a single part. Notes exist in voices 0 and 3 of the first score's first part and in voice
// 1 of the second score, so source voice numbers differ from positions in a list.
class BuildPlanTest : public ArrangerFixture {
protected:
    void SetUp() override {
        first = &documents.Open("First.vov");
        first->clip.Build(2, 1, 40, 1, "");
        AddScorePart(first->clip, 1, "Coda");
        first->clip.On(0, 0, 0);
        VoiceNote(first->clip, 300, 130, 0);
        VoiceNote(first->clip, 500, 132, 3);
        second = &documents.Open("Second.vov");
        second->clip.Build(1, 1, 40, 1, "");
        VoiceNote(second->clip, 300, 130, 1);
    }

    MemoryDocument* first = nullptr;
    MemoryDocument* second = nullptr;
};

TEST_F(BuildPlanTest, EverySourceIsFoundThroughTheCollectedSnapshot) {
    CStructureModel model;
    // Set before the source is made, because its constructor collects the open documents into the
    // model.
    model.m_nColumns = 4;
    const StructureSource source(documents, model);
    // Collected: documents 0, 1; score parts 0, 1 (first) and 2 (second);
    // parts 0, 1 | 2 | 3; voices 0 (part 0 voice 0), 1 (part 0 voice 3), 2 (part 3 voice 1).
    ASSERT_EQ(model.Items(kScoreParts).size(), 3u);
    ASSERT_EQ(model.Items(kParts).size(), 4u);
    ASSERT_EQ(model.Items(kVoices).size(), 3u);
    model.Arrange();
    // Arranging sorts the columns: items are found by id from here on. The
    // second document's score part joins the first document, its part is
    // used twice, the first score part's parts swap, and a new part is added.
    model.FindItemById(kScoreParts, 2)->parent = 0;
    // Document 1 goes only after its score part has moved to document 0, so that the score part
    // stays in the arrangement.
    model.RemoveItem({kDocuments, model.IndexOfId(kDocuments, 1)});
    // Order comes from the rows, so swapping them is enough to swap the parts.
    std::swap(model.FindItemById(kParts, 0)->row, model.FindItemById(kParts, 1)->row);
    // The copy brings its voice along. It is given its parent by hand, as is the inserted part,
    // whose row 30 puts it below the others.
    const int copy = model.DuplicateItem({kParts, model.IndexOfId(kParts, 3)}, {kParts, model.FindItemById(kParts, 3)->row + 1});
    model.Items(kParts)[static_cast<std::size_t>(copy)].parent = 2;
    const int added = model.InsertItem({kParts, 30});
    model.Items(kParts)[static_cast<std::size_t>(added)].parent = 2;
    model.Items(kParts)[static_cast<std::size_t>(added)].name = "New";
    ASSERT_EQ(model.Validate().code, 0);

    BuildPlan plan;
    ASSERT_EQ(MakeBuildPlan(model, source, documents, plan), "");
    ASSERT_EQ(plan.size(), 1u);
    const PlanDocument& document = plan[0];
    // The document keeps its own source although one of its score parts comes from the second
    // score: every level of the plan names its source separately.
    EXPECT_EQ(document.sourceDocument, first);
    EXPECT_EQ(document.name, "First.vov");
    // In row order: the first score part, the joined one, then "Coda" (its
    // part has no voices and sits below the others once arranged).
    ASSERT_EQ(document.scoreParts.size(), 3u);
    EXPECT_EQ(document.scoreParts[0].sourceScorePart, 0);
    EXPECT_EQ(document.scoreParts[1].sourceDocument, second);
    // Source numbers count within the source document, so the score part collected with id 2 is
    // number 0 of the second score.
    EXPECT_EQ(document.scoreParts[1].sourceScorePart, 0);
    EXPECT_EQ(document.scoreParts[2].sourceDocument, first);
    EXPECT_EQ(document.scoreParts[2].sourceScorePart, 1);
    EXPECT_EQ(document.scoreParts[2].name, "Coda");
    EXPECT_EQ(document.scoreParts[2].index, 2);

    const std::vector<PlanPart>& swapped = document.scoreParts[0].parts;
    ASSERT_EQ(swapped.size(), 2u);
    EXPECT_EQ(swapped[0].sourcePart, 1);
    EXPECT_EQ(swapped[1].sourcePart, 0);
    ASSERT_EQ(swapped[1].voices.size(), 2u);
    EXPECT_EQ(swapped[1].voices[0].sourceVoice, 0);
    EXPECT_EQ(swapped[1].voices[1].sourceVoice, 3);
    // The index is the voice's place in the new part, 1, while sourceVoice keeps its number in the
    // source, 3.
    EXPECT_EQ(swapped[1].voices[1].index, 1);
    EXPECT_EQ(swapped[1].voices[1].sourceDocument, first);
    // Reordered parts still make a pure copy, as long as they and their voices come from the same
    // score part.
    EXPECT_TRUE(IsPureCopy(document.scoreParts[0]));

    const std::vector<PlanPart>& joined = document.scoreParts[1].parts;
    ASSERT_EQ(joined.size(), 3u);
    // The original and its duplicate look the same in the plan; both read voice 1 of the same
    // source part.
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(joined[static_cast<std::size_t>(k)].sourceDocument, second);
        EXPECT_EQ(joined[static_cast<std::size_t>(k)].sourcePart, 0);
        ASSERT_EQ(joined[static_cast<std::size_t>(k)].voices.size(), 1u);
        EXPECT_EQ(joined[static_cast<std::size_t>(k)].voices[0].sourceVoice, 1);
        EXPECT_EQ(joined[static_cast<std::size_t>(k)].voices[0].sourceScorePart, 0);
    }
    EXPECT_EQ(joined[2].name, "New");
    EXPECT_EQ(joined[2].sourcePart, -1);
    // An added part has no source document, so whoever reads the plan must check for null before
    // following it.
    EXPECT_EQ(joined[2].sourceDocument, nullptr);
    EXPECT_EQ(joined[2].index, 2);
    EXPECT_FALSE(IsPureCopy(document.scoreParts[1])) << "a part without source";
    EXPECT_TRUE(IsPureCopy(document.scoreParts[2]));
}

TEST_F(BuildPlanTest, AVoiceFromAnotherPartMakesAScorePartNoPureCopy) {
    CStructureModel model;
    model.m_nColumns = 4;
    const StructureSource source(documents, model);
    // Nothing has been arranged yet, so the items can still be taken by their collected position.
    model.Items(kVoices)[2].parent = 0;  // the second score's voice joins the first part
    BuildPlan plan;
    ASSERT_EQ(MakeBuildPlan(model, source, documents, plan), "");
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_FALSE(IsPureCopy(plan[0].scoreParts[0]));
    EXPECT_TRUE(IsPureCopy(plan[0].scoreParts[1]));
    EXPECT_TRUE(IsPureCopy(plan[1].scoreParts[0])) << "a part left without voices";
}

TEST_F(BuildPlanTest, ASourceClosedAfterCollectingRefusesThePlan) {
    CStructureModel model;
    const StructureSource source(documents, model);
    // Closing destroys the document, so the pointer kept in second must not be used from here on.
    documents.Close(*second);
    BuildPlan plan;
    const std::string message = MakeBuildPlan(model, source, documents, plan);
    EXPECT_NE(message.find("\"Second.vov\" was closed"), std::string::npos) << message;
    EXPECT_TRUE(plan.empty());

    // Without the closed score's items the plan is made.
    model.RemoveItem({kDocuments, 1});
    EXPECT_EQ(MakeBuildPlan(model, source, documents, plan), "");
    EXPECT_EQ(plan.size(), 1u);
}

// Digits directly before the last extension are read as a number and raised by one: "Song09.vov"
// has 9 and becomes "Song10.vov". Without such digits counting starts at 1, as in "Take
// 2.final1.vov", where the 2 is not at the end. A taken title raises the number again, so with
// Song1 and Song2 open the result is "Song3.vov".
TEST(NewScoreTitleTest, TheNumberGoesUpPastTheTitlesOfOpenScores) {
    struct Case {
        const char* name;
        std::set<std::string> open;
        const char* title;
    };
    const std::vector<Case> cases = {
        {"Song.vov", {}, "Song1.vov"},
        {"Song09.vov", {}, "Song10.vov"},
        {"Song9.vov", {}, "Song10.vov"},
        {"Song", {}, "Song1.VOV"},
        {"", {}, "VOV1.VOV"},
        {"Song.vov", {"Song1.vov"}, "Song2.vov"},
        {"Song.vov", {"Song1.vov", "Song2.vov"}, "Song3.vov"},
        {"12.vov", {}, "13.vov"},
        {"Take 2.final.vov", {}, "Take 2.final1.vov"},
        {"music/score", {}, "music1/score"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NewScoreTitle(c.name, [&c](const std::string& title) { return c.open.count(title) > 0; }), c.title) << c.name;
    }
}

}  // namespace
}  // namespace lyr::test
