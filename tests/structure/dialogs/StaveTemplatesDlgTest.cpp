// The Stave Templates dialog run modally on the offscreen platform: which
// cells open an editor, values clamped to their column, and the type limit.

#include "structure/dialogs/StaveTemplatesDlg.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <vector>

#include "structure/dialogs/ColumnListBox.h"
#include "tests/support/DoubleClick.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr {
namespace {

using namespace stavecolumn;

// Plays a user's session in the modal dialog and compares what the list showed with what the type
// table holds afterwards. Run queues a lambda that gets the dialog once it is shown and has to end
// it, by Enter or Escape, before the call can return. Edit drives a single cell and reports
// whether an editor opened. The vector of bytes is both the dialog's data and what the fixture's
// table reads, so checks made after Run see exactly what the dialog stored.
class StaveTemplatesDlgTest : public ::testing::Test {
protected:
    StaveTemplatesDlgTest() : types(layout::stafftypes::kSize) {
        table.SetCount(1);
        table.SetEntry(0, 5, 90, 0);  // a score's default type: no line distance of its own
    }
    bool Run(const std::function<void(CStaveTemplatesDlg&)>& act) {
        test::QtTestApp::WhenModalShown([&](QWidget& modal) { act(static_cast<CStaveTemplatesDlg&>(modal)); });
        return RunStaveTemplatesDialog(types);
    }
    // A double click on the cell and, when an editor opened, the value typed and Enter.
    static bool Edit(CStaveTemplatesDlg& dialog, int column, int row, const char* value) {
        CColumnListBox& list = *dialog.List();
        test::DoubleClick(list.viewport(), list.CellRect(row, column).center());
        // True only means that an editor opened, not that the value was taken: typing "x" returns
        // true as well.
        if (!dialog.ValueEdit()->isVisible()) return false;
        // Selects the old text so that the typed value replaces it instead of being added to it.
        QTest::keyClick(dialog.ValueEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dialog.ValueEdit(), QString::fromLatin1(value));
        QTest::keyClick(dialog.ValueEdit(), Qt::Key_Return);
        return true;
    }

    test::QtTestApp qt;
    test::RecordingMessageSink sink;
    std::vector<std::uint8_t> types;
    // Declared after the bytes it is built on; the order of these two members matters.
    CStaffTypeTable table{types};
};

TEST_F(StaveTemplatesDlgTest, TheDefaultTypeEditsItsHeightOnlyAndValuesAreClamped) {
    const bool ok = Run([](CStaveTemplatesDlg& dialog) {
        // The columns are number, height, lines and line distance.
        EXPECT_EQ(dialog.List()->GetText(0), "1\t90\t5\t0");
        EXPECT_FALSE(Edit(dialog, kLines, 0, "4")) << "lines follow the height";
        EXPECT_FALSE(Edit(dialog, kLineDistance, 0, "4"));
        EXPECT_FALSE(Edit(dialog, kNumber, 0, "4"));
        EXPECT_TRUE(Edit(dialog, kHeight, 0, "500"));
        EXPECT_TRUE(dialog.isVisible()) << "Enter stores the value and keeps the dialog";
        EXPECT_EQ(dialog.List()->GetText(0), "1\t300\t5\t0");

        dialog.AddButton()->click();
        EXPECT_EQ(dialog.List()->GetText(1), "2\t100\t5\t25");
        EXPECT_TRUE(Edit(dialog, kLines, 1, "0"));
        EXPECT_TRUE(Edit(dialog, kLineDistance, 1, "250"));
        // The refused "x" leaves the same editor open, so the keys below go on in it: -3 is taken
        // and clamped to 1.
        EXPECT_TRUE(Edit(dialog, kHeight, 1, "x"));
        EXPECT_TRUE(dialog.ValueEdit()->isVisible()) << "no number: the edit stays open";
        QTest::keyClick(dialog.ValueEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dialog.ValueEdit(), QStringLiteral("-3"));
        QTest::keyClick(dialog.ValueEdit(), Qt::Key_Return);
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    ASSERT_TRUE(ok);
    // The one message belongs to "x"; the clamped values bring none.
    EXPECT_EQ(sink.Messages().size(), 1U);
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table.Size(0), 300);
    EXPECT_EQ(table.Lines(0), 5);
    EXPECT_EQ(table.Spacing(0), 0);
    EXPECT_EQ(table.Lines(1), 1);
    EXPECT_EQ(table.Spacing(1), 100);
    EXPECT_EQ(table.Size(1), 1);
}

TEST_F(StaveTemplatesDlgTest, SixteenTypesLeaveAddDisabledAndCancelKeepsTheTable) {
    // One type is there already, so fifteen more make sixteen.
    for (int i = 1; i < 16; ++i) table.AddDefault();
    const std::vector<std::uint8_t> before = types;
    const bool ok = Run([](CStaveTemplatesDlg& dialog) {
        EXPECT_EQ(dialog.List()->GetCount(), 16);
        EXPECT_FALSE(dialog.AddButton()->isEnabled());
        // An edit made before Escape, so that the unchanged bytes below prove something was
        // dropped.
        Edit(dialog, kHeight, 3, "120");
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(types, before);
}

}  // namespace
}  // namespace lyr
