// Marking the anchors of a drag-drawn symbol in a new score's window over
// the program's hooks: with M held and the Crescendo tool, the first click
// selects the chord under it, the second click selects the other chord and
// draws the hairpin between them, and the selection is gone after.

#include <gtest/gtest.h>

#include <QTest>

#include "model/score/EditScore.h"
#include "store/records/RecordTags.h"
#include "store/records/ToolIds.h"
#include "tests/app/NewScoreClickFixture.h"

namespace lyr::test {
namespace {

using AnchorMarkingTest = NewScoreClickFixture;

TEST_F(AnchorMarkingTest, TwoClicksWithMHeldDrawAHairpinBetweenTheMarkedChords) {
    const POINT first{left + 500, middle}, second{left + 900, middle};
    ClickAt(first);
    ClickAt(second);
    ASSERT_EQ(Count(tag::kVrte), 2);
    ASSERT_EQ(Count(tag::kDyna), 0);

    PaletteManager().SelectTool(tool::kCrescendo);
    QTest::keyPress(view->viewport(), Qt::Key_M);
    ClickAt(HeadOf(first));
    EXPECT_EQ(Count(tag::kDyna), 0) << "one anchor is no hairpin yet";
    EXPECT_EQ(doc->GetScore()->m_nSelected, 1) << "the first chord is marked";
    ClickAt(HeadOf(second));
    QTest::keyRelease(view->viewport(), Qt::Key_M);

    EXPECT_EQ(Count(tag::kDyna), 1) << "the hairpin between the two chords";
    EXPECT_EQ(Count(tag::kDynEnd), 1);
    EXPECT_EQ(doc->GetScore()->m_nSelected, 0) << "the anchors' selection is cleared";
    EXPECT_TRUE(doc->IsModified());
}

}  // namespace
}  // namespace lyr::test
