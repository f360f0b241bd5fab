// The column list on the offscreen platform: item and column records, the
// check column every row has, cell reports, and drawing kept inside cells.

#include "structure/dialogs/ColumnListBox.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <vector>

#include "tests/support/DoubleClick.h"
#include "tests/support/QtTestApp.h"

namespace lyr {
namespace {

class ColumnListBoxTest : public ::testing::Test {
protected:
    // Each row's text starts with a tab, which leaves column 0 empty for a box or a colour bar.
    // Two stops make three columns: up to 20, 20 to 120, and the rest.
    ColumnListBoxTest() {
        list.resize(300, 120);
        list.SetTabStops({20, 120});
        for (const char* row : {"\tFlute\t1", "\tOboe\t2", "\tHorn\t3"}) list.AddString(row);
        list.show();
    }
    QPoint CellCentre(int row, int column) const { return list.CellRect(row, column).center(); }

    // Must stay declared before the list: Qt wants its application object before a widget is
    // created, and members are built in this order and destroyed in reverse.
    test::QtTestApp qt;
    CColumnListBox list;
};

// With three rows and three columns, index 3 is the first one outside either.
TEST_F(ColumnListBoxTest, RecordsAnswerMinusOneOutsideTheListAndColumns) {
    EXPECT_EQ(list.ColumnCount(), 3);
    EXPECT_EQ(list.ItemColour(3), -1);
    EXPECT_EQ(list.SetItemColour(-1, 0), -1);
    EXPECT_EQ(list.ItemEnabled(7), -1);
    EXPECT_EQ(list.SetColumnColour(3, 0), -1);
    EXPECT_EQ(list.ColumnColour(3), -1);
    // Here the answer outside the columns is 0, not the -1 of the colour records.
    EXPECT_EQ(list.ColumnEnabled(3), 0);
    EXPECT_EQ(list.DeleteString(5), -1);
    EXPECT_EQ(list.ReplaceItemText(3, "x"), -1);
    // An accepted gap is answered with the gap before it, 0 on a fresh list, while -1 marks a
    // refusal.
    EXPECT_EQ(list.SetGap(4), 0);
    EXPECT_EQ(list.SetGap(-1), -1);
    EXPECT_EQ(list.Gap(), 4) << "a negative gap is refused";

    // A replaced text keeps the item's colour and the selection.
    list.SetItemColour(1, 0x0000FF);
    list.SetCurSel(1);
    EXPECT_EQ(list.ReplaceItemText(1, "\tCor\t2"), 1);
    EXPECT_EQ(list.GetText(1), "\tCor\t2");
    EXPECT_EQ(list.ItemColour(1), 0x0000FF);
    EXPECT_EQ(list.GetCurSel(), 1);
}

TEST_F(ColumnListBoxTest, EveryRowHasACheckBoxAClickToggles) {
    list.SetColumnKind(0, ColumnKind::Check);
    std::vector<std::pair<int, bool>> toggled;
    list.onCheckToggled = [&](int row, bool checked) { toggled.emplace_back(row, checked); };
    std::vector<std::pair<int, int>> pressed;
    // Cell reports pass the column first, the toggle report passes the row first. The pair {0, 2}
    // below is therefore column 0 of row 2.
    list.onCellPressed = [&](int column, int row) { pressed.emplace_back(column, row); };
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCentre(2, 0));
    // This click between the two on row 2 lands in the last column, so it must be reported as a
    // press but not as a toggle.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCentre(1, 2));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCentre(2, 0));
    EXPECT_EQ(toggled, (std::vector<std::pair<int, bool>>{{2, true}, {2, false}})) << "only the check column toggles";
    EXPECT_EQ(pressed, (std::vector<std::pair<int, int>>{{0, 2}, {2, 1}, {0, 2}}));
    list.SetChecked(0, true);
    EXPECT_TRUE(list.IsChecked(0));
    EXPECT_FALSE(list.IsChecked(1));

    std::vector<std::pair<int, int>> doubled;
    list.onCellDoubleClicked = [&](int column, int row) { doubled.emplace_back(column, row); };
    // Three pixels inside the right edge is far beyond the stop at 120. Column 1 only lends the
    // height of row 0.
    test::DoubleClick(list.viewport(), QPoint(list.viewport()->width() - 3, CellCentre(0, 1).y()));
    EXPECT_EQ(doubled, (std::vector<std::pair<int, int>>{{2, 0}})) << "right of the last stop is the last column";
}

TEST_F(ColumnListBoxTest, ColourColumnAndNarrowCellsDrawInsideTheirCell) {
    list.SetColumnKind(0, ColumnKind::Colour);
    list.SetItemColour(0, 0x00C000);
    list.SetStyle(columnstyle::kEllipsis);
    list.SetBackground(0xFFFFFF);
    // A second column narrower than "...": the dots are cut at its edge.
    list.SetTabStops({20, 24});
    // The kind is set again after the new stops, so the test does not depend on what SetTabStops
    // does with it.
    list.SetColumnKind(0, ColumnKind::Colour);
    // The text after the last tab is empty, so ink in column 2 can only have come from its
    // neighbour.
    list.ReplaceItemText(0, "\tVioloncello\t");
    // The checks below use widget coordinates as pixel positions in this image, which holds at a
    // device pixel ratio of 1.
    const QImage image = list.viewport()->grab().toImage();
    const QRect bar = list.CellRect(0, 0);
    EXPECT_EQ(image.pixelColor(bar.center()), QColor(0, 0xC0, 0)) << "the item's colour as a bar";
    const QRect narrow = list.CellRect(0, 1);
    const QRect after = list.CellRect(0, 2);
    for (int x = after.left(); x < after.left() + 40; ++x)
        for (int y = after.top(); y <= after.bottom(); ++y)
            ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << "ink spilled to " << x << "," << y << " from " << narrow.right();
}

}  // namespace
}  // namespace lyr
