// The controller selector: its items, their texts, and the choice a new
// selector opens with.

#include <gtest/gtest.h>

#include <QApplication>

#include "midi/views/controllers/panes/ControllerCombo.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

// Checks the selector's items, their texts and the choice it opens with. The remembered choice
// outlives a selector and is shared by later ones, so TearDown sets it back to item 0, velocity,
// or one test would decide how the next one's selector opens.
class ControllerComboTest : public ::testing::Test {
protected:
    QtTestApp app;
    void TearDown() override { CGrCtCombo::Remember(0); }
};

TEST_F(ControllerComboTest, VelocityAndTempoComeFirstThenTheControllersInOrder) {
    CGrCtCombo combo;
    ASSERT_EQ(combo.count(), CGrCtCombo::kItemCount);
    EXPECT_EQ(combo.itemData(0).toInt(), 255);
    EXPECT_EQ(combo.itemData(1).toInt(), 254);
    for (int i = 2; i < combo.count(); ++i) EXPECT_EQ(combo.itemData(i).toInt(), i - 1);
    EXPECT_EQ(combo.itemText(0), "VELOCITY");
    EXPECT_EQ(combo.itemText(1), "TEMPO");
}

// Numbers are right-aligned in three places, so 3 gets two leading spaces and 127 none.
TEST(ControllerItemTextTest, ANamedControllerShowsItsNameAnUnnamedOneOnlyItsNumber) {
    EXPECT_EQ(ControllerItemText(1), "  1 - Modulation");
    EXPECT_EQ(ControllerItemText(3), "  3");
    EXPECT_EQ(ControllerItemText(79), " 79 - Sound 10");
    EXPECT_EQ(ControllerItemText(95), " 95 - Effects 5");
    EXPECT_EQ(ControllerItemText(127), "127");
}

TEST_F(ControllerComboTest, ANewSelectorOpensWithTheLastChoiceOfAny) {
    CGrCtCombo first;
    EXPECT_EQ(first.SelectedController(), 255);
    // Remember takes an item's index, not a controller number: item 8 holds 8 - 1 = 7.
    CGrCtCombo::Remember(8);  // controller 7
    CGrCtCombo second;
    EXPECT_EQ(second.SelectedController(), 7);
}

}  // namespace
}  // namespace lyr::test
