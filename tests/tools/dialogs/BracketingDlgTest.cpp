/*
 * Checks the dialog that groups neighbouring parts with brackets, braces and barlines. The
 * fixture's `table` is a view of the first bytes of `partTable`, the same buffer the dialog is
 * given, so flags set through the one are seen by the other and Words() reads back what an edit
 * did. A test selects rows, clicks a button by its control id and compares the parts' flag words.
 * The lowest hex digit of such a word is the barline group, the next the bracket and the third the
 * brace.
 */
#include "tools/dialogs/BracketingDlg.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QImage>
#include <QListView>
#include <QTest>

#include <vector>

#include "platform/ui/DlgItems.h"
#include "platform/ui/WinDefs.h"
#include "store/blocks/BlockLayouts.h"
#include "store/parts/PartNames.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingMessageSink.h"
#include "tools/groups/GroupFlags.h"

namespace lyr {
namespace {

using test::QtTestApp;

// A part table copy of three parts named Flute, Oboe and Horn, with their
// own names, and an empty instrument table.
class BracketingDlgTest : public ::testing::Test {
protected:
    BracketingDlgTest() : partTable(layout::part::kTablesSize), instruments(layout::instruments::kSize) {
        table.SetCount(3);
        const char* names[] = {"Flute", "Oboe", "Horn"};
        for (int part = 0; part < 3; ++part) {
            table.SetPartNumber(part, part);
            // The names are needed because the rows and the error message show them.
            EmfSetPartNameOf(partTable, instruments, part, names[part], "");
        }
    }
    std::vector<std::uint16_t> Words() const {
        std::vector<std::uint16_t> words;
        for (int i = 0; i < table.Count(); ++i) words.push_back(table.GroupFlags(i));
        return words;
    }
    static void Click(CBracketingDlg& dialog, UINT id) {
        // The cast gives null when the id belongs to no button, and the next check names that id.
        auto* button = dynamic_cast<QAbstractButton*>(GetDlgItem(&dialog, id));
        ASSERT_NE(button, nullptr) << id;
        // Clicking a disabled button does nothing in Qt, so without this check a test would go on
        // as if the edit had been made.
        ASSERT_TRUE(button->isEnabled()) << id;
        button->click();
    }
    static bool Enabled(CBracketingDlg& dialog, UINT id) { return GetDlgItem(&dialog, id)->isEnabled(); }

    QtTestApp qt;
    test::RecordingMessageSink sink;
    std::vector<std::uint8_t> partTable;
    std::vector<std::uint8_t> instruments;
    // Must be declared after partTable, whose storage it points into. Resizing that vector would
    // leave the view dangling.
    CStaffTable table{std::span(partTable).first(layout::stafftable::kSize)};
};

constexpr UINT kSetBracket = 1024, kSetBrace = 1025, kClearParts = 1026, kSetBarline = 1027, kClearBarlines = 1028,
               kClearBracket = 1029, kClearBrace = 1030, kCorrection = 1040, kBreakBarlines = 1041;

TEST_F(BracketingDlgTest, OpeningDropsFieldsWithoutMembersAndTheButtonsFollowTheSelection) {
    // In a group digit, 1 marks a member, 2 the first row and 4 the last. The digits 2, 4 and 6
    // lack the 1, so these three fields are emptied. The 8 lies above them and stays, which leaves
    // 0x8000.
    table.SetGroupFlags(0, 0x8246);
    CBracketingDlg dialog(partTable, instruments);
    EXPECT_EQ(Words()[0], 0x8000);
    EXPECT_EQ(dialog.PartList()->model()->rowCount(), 3);
    EXPECT_EQ(dialog.PartList()->model()->index(1, 0).data().toString(), QStringLiteral("Oboe"));
    EXPECT_TRUE(dynamic_cast<QCheckBox*>(GetDlgItem(&dialog, kCorrection))->isChecked());
    for (const UINT id : {kSetBracket, kSetBrace, kClearBracket, kClearBrace, kClearParts, kSetBarline})
        EXPECT_FALSE(Enabled(dialog, id)) << id << " without a selection";
    // Clearing the barlines works on the whole table and so needs no selection.
    EXPECT_TRUE(Enabled(dialog, kClearBarlines));
    dialog.SelectRows({1});
    for (const UINT id : {kSetBracket, kSetBrace, kClearBracket, kClearBrace, kClearParts, kSetBarline})
        EXPECT_TRUE(Enabled(dialog, id)) << id;
}

TEST_F(BracketingDlgTest, WithoutCorrectionAGapStaysAndOkNamesTheFirstBadPartUntilCancelled) {
    int result = 0;
    std::vector<std::uint16_t> afterSet;
    bool openAfterRetry = false;
    std::vector<int> selectedAfterRetry;
    // Registered before DoModal, which doesn't return until the dialog closes. The callback mostly
    // records what it sees, and the checks follow afterwards.
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto& dialog = dynamic_cast<CBracketingDlg&>(modal);
        Click(dialog, kCorrection);  // unchecked
        // Row 0 becomes the first of the bracket, 1 + 2 = 3, and row 2 the last, 1 + 4 = 5. With
        // correction off, row 1 between them stays outside.
        dialog.SelectRows({0, 2});
        Click(dialog, kSetBracket);
        afterSet = Words();
        // The answer has to be set before accept(), because the message box is opened and answered
        // inside that call.
        sink.Answer(MsgAnswer::Retry);
        dialog.accept();
        openAfterRetry = dialog.isVisible();
        // Row 0 opens a bracket that row 1 doesn't continue, so row 0 is the first one found
        // wrong.
        selectedAfterRetry = dialog.SelectedRows();
        sink.Answer(MsgAnswer::Cancel);
        dialog.accept();
    });
    CBracketingDlg dialog(partTable, instruments);
    result = dialog.DoModal();
    EXPECT_EQ(afterSet, (std::vector<std::uint16_t>{0x030, 0x000, 0x050})) << "row 1 between keeps its value";
    EXPECT_TRUE(openAfterRetry) << "Retry leaves the dialog open";
    EXPECT_EQ(selectedAfterRetry, std::vector<int>{0}) << "the offending row alone is selected";
    ASSERT_EQ(sink.Messages().size(), 2u);
    EXPECT_EQ(sink.Messages()[0].text, "Error at part 1 (\"Flute\")");
    EXPECT_EQ(sink.Messages()[0].icon, MsgIcon::Stop);
    EXPECT_EQ(sink.Messages()[0].buttons, MsgButtons::RetryCancel);
    EXPECT_EQ(result, IDCANCEL) << "Cancel in the box closes the dialog as cancelled";
}

TEST_F(BracketingDlgTest, WithCorrectionEveryEditLeavesConsistentGroupsAndOkCloses) {
    struct Step {
        const char* what;
        std::vector<int> rows;
        UINT button;
        std::vector<std::uint16_t> after;
    };
    // The steps run on one dialog, each starting from the words the last one left. A row alone in
    // its group has 1 + 2 + 4 = 7, so the gap in the first step gives two brackets of one row.
    // Over three rows the digits are 3, 1 and 5. Clearing the brace of row 1 turns 0x330, 0x110,
    // 0x550 into 7, 0, 7 in the brace digit and leaves the other two digits alone.
    const Step steps[] = {
        {"a gap splits the bracket", {0, 2}, kSetBracket, {0x070, 0x000, 0x070}},
        {"one bracket over all", {0, 1, 2}, kSetBracket, {0x030, 0x010, 0x050}},
        {"a brace over all", {0, 1, 2}, kSetBrace, {0x330, 0x110, 0x550}},
        {"a barline group over all", {0, 1, 2}, kSetBarline, {0x333, 0x111, 0x555}},
        {"the brace split round row 1", {1}, kClearBrace, {0x733, 0x011, 0x755}},
        {"the bracket split round row 1", {1}, kClearBracket, {0x773, 0x001, 0x775}},
        {"row 0 without groups", {0}, kClearParts, {0x000, 0x001, 0x775}},
    };
    CBracketingDlg dialog(partTable, instruments);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        dialog.SelectRows(step.rows);
        Click(dialog, step.button);
        EXPECT_EQ(Words(), step.after);
    }
    // With correction on, OK finds nothing to report after these edits.
    dialog.accept();
    EXPECT_TRUE(sink.Messages().empty());
}

TEST_F(BracketingDlgTest, BarlinesFollowTheBracketsOrAreClearedAll) {
    table.SetGroupFlags(0, 0x031);
    table.SetGroupFlags(1, 0x055);
    table.SetGroupFlags(2, 0x007);
    CBracketingDlg dialog(partTable, instruments);
    // Row 1 alone is selected, yet clearing the barlines changes all three rows: the lowest digit
    // goes to 0 and the bracket digits stay.
    dialog.SelectRows({1});
    Click(dialog, kClearBarlines);
    EXPECT_EQ(Words(), (std::vector<std::uint16_t>{0x030, 0x050, 0x000})) << "no barline groups left";

    // Takes each row's barline digit from its bracket digit: 3 gives 3 and 5 gives 5. Row 2 has no
    // bracket and gets 7, a barline group of its own.
    Click(dialog, kBreakBarlines);
    EXPECT_EQ(Words(), (std::vector<std::uint16_t>{0x033, 0x055, 0x007})) << "through the bracket, apart after it";
    // While the barlines follow the brackets they can't be set or cleared by hand.
    EXPECT_FALSE(Enabled(dialog, kSetBarline));
    EXPECT_FALSE(Enabled(dialog, kClearBarlines));
    dialog.SelectRows({2});
    Click(dialog, kSetBracket);
    EXPECT_EQ(Words(), (std::vector<std::uint16_t>{0x033, 0x055, 0x077})) << "the barlines follow a new bracket";
    dialog.accept();
    // The choice can be read from the dialog after OK.
    EXPECT_EQ(dialog.m_nBreakBarlines, 1);
}

TEST_F(BracketingDlgTest, RowsDrawTheirGroupsBesideTheirNumberAndName) {
    // Rows 0 and 1 share a bracket and a barline group. Row 2 has neither and serves as the
    // counterexample.
    table.SetGroupFlags(0, 0x033);
    table.SetGroupFlags(1, 0x055);
    CBracketingDlg dialog(partTable, instruments);
    dialog.resize(400, 300);
    dialog.show();
    // Lets the event loop run, so that the list is laid out before its row rectangles are asked
    // for.
    QTest::qWait(20);
    // visualRect() gives viewport coordinates, so the viewport is grabbed and not the whole list
    // with its frame.
    const QImage image = dialog.PartList()->viewport()->grab().toImage();
    const QRect first = dialog.PartList()->visualRect(dialog.PartList()->model()->index(0, 0));
    const QRect third = dialog.PartList()->visualRect(dialog.PartList()->model()->index(2, 0));
    EXPECT_EQ(first.height(), 24);
    // Halfway down a row 24 pixels high, clear of the lines drawn at its edges.
    const int probeY = first.top() + 12;
    const int stripSide = first.left() + first.width() - 9;
    EXPECT_EQ(image.pixelColor(first.left() + 36, probeY), QColor(255, 255, 0)) << "the bracket's yellow";
    EXPECT_EQ(image.pixelColor(stripSide, probeY), QColor(Qt::black)) << "the barline strip's side";
    EXPECT_NE(image.pixelColor(third.left() + 36, third.top() + 12), QColor(255, 255, 0)) << "no bracket on row 3";
    EXPECT_NE(image.pixelColor(stripSide, third.top() + 12), QColor(Qt::black)) << "no barline group on row 3";
}

}  // namespace
}  // namespace lyr
