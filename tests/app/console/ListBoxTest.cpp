/*
 * Checks a list box on its own: sorted insertion, searching, selection, scrolling and the message
 * it sends its parent. Items are added through the list's own calls and read back by index, and
 * mouse moves and presses go straight to the widget. Much of the geometry rests on two coordinate
 * systems, as item rectangles start inside the border and mouse points at the widget's edge.
 */
#include <gtest/gtest.h>

#include "app/console/MCListBox.h"
#include "tests/app/console/ConsoleTestKit.h"

namespace lyr::test {
namespace {

class ListBoxTest : public ConsoleFixture {
protected:
    // Four whole items of 14 pixels inside the border.
    void Make(bool bSorted) { ASSERT_TRUE(m_list.Create(bSorted, RECT{0, 0, 120, 4 * 14 + 2}, &m_parent, 9)); }
    void Add(std::initializer_list<const char*> texts) {
        for (const char* text : texts) m_list.AddString(QString::fromLatin1(text));
    }
    std::vector<QString> Texts() const {
        std::vector<QString> texts;
        for (int i = 0; i < m_list.GetCount(); ++i) texts.push_back(m_list.GetText(i));
        return texts;
    }

    CMCListBox m_list;
};

// Ignoring case matters here, since by character code Cello and Piano would come before banjo.
// Sorting applies to AddString alone: InsertString puts zither at 1, out of order, and refuses
// index 9 in a list of five.
TEST_F(ListBoxTest, SortedListInsertsInOrderIgnoringCase) {
    Make(true);
    Add({"Piano", "bass", "Cello", "banjo"});
    EXPECT_EQ(Texts(), (std::vector<QString>{"banjo", "bass", "Cello", "Piano"}));
    EXPECT_EQ(m_list.InsertString(1, QStringLiteral("zither")), 1);  // an insertion is where it is asked
    EXPECT_EQ(m_list.InsertString(9, QStringLiteral("late")), LB_ERR);
}

// The search begins after the start index, wraps, and looks at the start itself last. For an exact
// "organ" from 0 it passes "organ 2", which is just a prefix match, and comes back to 0.
TEST_F(ListBoxTest, SearchesFindPrefixesAndWholeStringsFromAfterTheStartAndWrap) {
    Make(false);
    Add({"Organ", "Oboe", "organ 2", "Flute"});
    const struct {
        int start;
        const char* text;
        bool bExact;
        int found;
    } cases[] = {
        {-1, "org", false, 0}, {0, "org", false, 2}, {2, "ORG", false, 0}, {-1, "o", false, 0},
        {1, "o", false, 2},    {-1, "organ", true, 0}, {0, "organ", true, 0}, {-1, "harp", false, LB_ERR},
        {-1, "Obo", true, LB_ERR},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        const int found = c.bExact ? m_list.FindStringExact(c.start, text) : m_list.FindString(c.start, text);
        EXPECT_EQ(found, c.found) << c.start << " " << c.text;
    }
    EXPECT_EQ(m_list.SelectString(0, QStringLiteral("fl")), 3);
    EXPECT_EQ(m_list.GetCurSel(), 3);
}

// The selection belongs to the item, not the index: inserting at 0 moves it from 2 to 3 together
// with its data 77. Deleting the selected item leaves none selected. DeleteString answers how many
// items remain.
TEST_F(ListBoxTest, SelectionFollowsInsertionsAndDeletions) {
    Make(false);
    Add({"a", "b", "c", "d"});
    m_list.SetItemData(2, 77);
    EXPECT_EQ(m_list.SetCurSel(2), 2);
    m_list.InsertString(0, QStringLiteral("first"));
    EXPECT_EQ(m_list.GetCurSel(), 3);
    EXPECT_EQ(m_list.GetItemData(3), 77U);
    EXPECT_EQ(m_list.DeleteString(0), 4);
    EXPECT_EQ(m_list.GetCurSel(), 2);
    EXPECT_EQ(m_list.DeleteString(2), 3);
    EXPECT_EQ(m_list.GetCurSel(), -1);
    EXPECT_EQ(m_list.DeleteString(5), LB_ERR);
    EXPECT_EQ(m_list.SetCurSel(-1), LB_ERR);
    EXPECT_EQ(m_list.SetCurSel(3), LB_ERR);
}

// With ten items and four rows the highest top index is 10 - 4 = 6, so 8 is cut to 6 and item 7
// lies in the second row, 14 to 28. At height 20 two whole rows fit in the 56 pixels. Growing to
// eight rows pulls the top back to 10 - 8 = 2.
TEST_F(ListBoxTest, TopIndexKeepsTheLastPageFullAndItemsAreLaidOutFromIt) {
    Make(false);
    for (int i = 0; i < 10; ++i) m_list.AddString(QString::number(i));
    EXPECT_EQ(m_list.VisibleCount(), 4);
    m_list.SetTopIndex(8);
    EXPECT_EQ(m_list.GetTopIndex(), 6);
    RECT item{};
    ASSERT_TRUE(m_list.GetItemRect(7, &item));
    EXPECT_EQ(item, (RECT{0, 14, 118, 28}));
    EXPECT_EQ(m_list.ItemFromPoint(QPoint(5, 1 + 14)), 7);
    EXPECT_EQ(m_list.ItemFromPoint(QPoint(5, 0)), -1);  // the border
    // Selecting scrolls the item into view.
    m_list.SetCurSel(1);
    EXPECT_EQ(m_list.GetTopIndex(), 1);
    EXPECT_EQ(m_list.SetItemHeight(0), LB_ERR);
    EXPECT_EQ(m_list.SetItemHeight(256), LB_ERR);
    EXPECT_EQ(m_list.SetItemHeight(20), 0);
    EXPECT_EQ(m_list.VisibleCount(), 2);

    // A taller list shows the last page full from a higher top.
    m_list.SetItemHeight(14);
    m_list.SetTopIndex(6);
    m_list.resize(120, 8 * 14 + 2);
    EXPECT_EQ(m_list.GetTopIndex(), 2);
}

// A handler of the notification still sees the previous selection, 1, and the list moves to 2
// afterwards. Moves and presses below the last item change nothing and tell the parent nothing.
TEST_F(ListBoxTest, HoverSelectsAndAPressTellsTheParentFirst) {
    Make(false);
    Add({"a", "b", "c"});
    Hover(&m_list, QPoint(5, 1 + 14 + 3));
    EXPECT_EQ(m_list.GetCurSel(), 1);
    Hover(&m_list, QPoint(5, 1 + 3 * 14 + 3));  // below the last item
    EXPECT_EQ(m_list.GetCurSel(), 1);

    // Counted because the checks inside the handler would pass unnoticed if it were never called.
    int notified = 0;
    m_parent.MapMessage(WM_NOTIFY, [this, &notified](WPARAM wParam, LPARAM lParam) -> LRESULT {
        const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
        EXPECT_EQ(wParam, 9U);
        EXPECT_EQ(header->pFrom, &m_list);
        EXPECT_EQ(header->code, CMCListBox::kItemPressed);
        EXPECT_EQ(m_list.GetCurSel(), 1);  // before the list's own handling
        ++notified;
        return 0;
    });
    Press(&m_list, QPoint(5, 1 + 2 * 14 + 3));
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(m_list.GetCurSel(), 2);
    Press(&m_list, QPoint(5, 1 + 3 * 14 + 3));
    EXPECT_EQ(notified, 1);
}

}  // namespace
}  // namespace lyr::test
