/*
 * Drives a combo box and its drop-down list with synthetic mouse and key events and checks both
 * what is shown and what the parent window is told. A test builds the control with Make, opens the
 * pop-up by a press on the display, then moves over or clicks the rows. Mouse events are handled
 * before the sending call returns, but an arrow's repeat is posted and waits for
 * DeliverPostedMessages. The expected geometry follows from rows of 14 pixels inside a border of
 * one pixel.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTest>

#include <memory>

#include "app/console/MCComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DlgItems.h"
#include "platform/ui/VirtualKeys.h"
#include "tests/app/console/ConsoleTestKit.h"

namespace lyr::test {
namespace {

constexpr UINT kComboId = 1000;

// The combo is held by pointer so that options can be set before Create, and so that a second Make
// replaces the first combo. As a member of the derived class it is destroyed before the parent
// window it sits in.
class ComboBoxTest : public ConsoleFixture {
protected:
    // A closed combo of 100 x 14 at (20, top) of the parent with its items.
    void Make(int items, int top = 20, bool bArrows = false) {
        m_combo = std::make_unique<CMCComboBox>();
        m_combo->GetPopup()->EnableArrows(bArrows);
        ASSERT_TRUE(m_combo->Create(WS_CHILD | WS_VISIBLE, RECT{20, top, 120, top + 14}, &m_parent, kComboId));
        for (int i = 0; i < items; ++i) m_combo->AddString(QStringLiteral("item %1").arg(i + 1));
    }
    CMCComboPopup& Popup() const { return *m_combo->GetPopup(); }
    CMCListBox& List() const { return *Popup().GetList(); }
    // The press alone opens the pop-up; no release is sent. A failed ASSERT_TRUE leaves just this
    // helper, and the calling test goes on.
    void Open() {
        Press(m_combo->GetDisplay(), QPoint(3, 3));
        ASSERT_TRUE(Popup().isVisible());
    }
    // The control's vertical middle on the screen.
    int ControlMiddle() const {
        // QRect::bottom() is the last row inside the rectangle, hence the + 1 below: a control 14
        // high at screen row 120 gives (120 + 133 + 1) / 2 = 127.
        const QRect control(m_combo->mapToGlobal(QPoint(0, 0)), m_combo->size());
        return (control.top() + control.bottom() + 1) / 2;
    }
    // GetItemRect measures from inside the border while mouse points count from the widget's edge,
    // so 1 is added. In an unscrolled list item 5 spans 70 to 84, which gives y = 1 + 77 = 78.
    QPoint ItemPoint(int index) const {
        RECT item{};
        EXPECT_TRUE(List().GetItemRect(index, &item));
        return QPoint(5, 1 + (item.top + item.bottom) / 2);
    }
    std::vector<SentMessage> SelChanges() const {
        std::vector<SentMessage> changes;
        for (const SentMessage& sent : m_parent.Of(WM_COMMAND)) {
            if (HIWORD(sent.wParam) == CBN_SELCHANGE) changes.push_back(sent);
        }
        return changes;
    }

    std::unique_ptr<CMCComboBox> m_combo;
};

// Two border lines and five rows make 72, and without a scroll bar the width stays the control's.
// Row 2 has its middle 35 pixels below the pop-up's top, so for a control centred on screen row
// 127 the pop-up starts at 92.
TEST_F(ComboBoxTest, FewItemsShowAllRowsWithoutScrollBar) {
    Make(5);
    m_combo->SetCurSel(2);
    Open();
    EXPECT_EQ(Popup().height(), 5 * 14 + 2);
    EXPECT_EQ(Popup().width(), 100);
    EXPECT_EQ(List().VisibleCount(), 5);
    EXPECT_EQ(List().GetTopIndex(), 0);
    EXPECT_FALSE(Popup().GetScrollBar()->isVisible());
    EXPECT_EQ(Popup().SavedSelection(), 2);
    EXPECT_EQ(Popup().windowTitle(), QStringLiteral("MCComboBox-PopUnroll"));
    // The selected item is level with the control.
    EXPECT_EQ(Popup().geometry().top() + 2 * 14 + 14 / 2, ControlMiddle());
}

// Nine of the 30 rows fit and the selected one goes to the middle of them, row 4, so the top index
// is 19 - 4 = 15. The scroll bar adds 11 to the width.
TEST_F(ComboBoxTest, ManyItemsOpenWithTheSelectedOneLevelWithTheControl) {
    m_parent.move(100, 150);
    Make(30);
    m_combo->SetCurSel(19);
    Open();
    EXPECT_EQ(List().GetTopIndex(), 15);
    EXPECT_EQ(Popup().height(), 9 * 14 + 2);
    EXPECT_EQ(Popup().width(), 100 + 11);
    EXPECT_TRUE(Popup().GetScrollBar()->isVisible());
    RECT item{};
    ASSERT_TRUE(List().GetItemRect(19, &item));
    EXPECT_EQ(Popup().geometry().top() + (item.top + item.bottom) / 2, ControlMiddle());
    // The scroll bar shows the top index in the range 0 to 30 - 9.
    int nMin = -1;
    int nMax = -1;
    Popup().GetScrollBar()->GetScrollRange(&nMin, &nMax);
    EXPECT_EQ(nMax, 21);
    EXPECT_EQ(Popup().GetScrollBar()->GetScrollPos(), 15);
    // Placed while the pop-up was hidden, the bar's track is its new height's:
    // the thumb starts at 15 / 21 of 128 - 13.
    EXPECT_EQ(Popup().GetScrollBar()->TrackRect(), (RECT{0, 0, 11, 128}));
    // 15 * 115 / 21 is 82.14, so the thumb of 13 pixels spans 82 to 95.
    EXPECT_EQ(Popup().GetScrollBar()->ThumbRect(), (RECT{0, 82, 11, 95}));
}

// Lining up the selected item would push the pop-up out at both places. At the top, item 2's
// middle is 35 below the pop-up's edge but the control's is 27 below the work area's, 8 too few.
// At the bottom the top index stops at 21, so item 27 is in row 6 and the 128 pixels would end 24
// below the work area.
TEST_F(ComboBoxTest, PopupIsKeptInsideTheWorkArea) {
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    for (const int parentTop : {work.top(), work.bottom() + 1 - 40}) {
        m_parent.setGeometry(100, parentTop, 400, 40);
        Make(30);
        m_combo->SetCurSel(parentTop == work.top() ? 2 : 27);
        Open();
        EXPECT_GE(Popup().geometry().top(), work.top());
        EXPECT_LE(Popup().geometry().bottom(), work.bottom());
        // Touching an edge shows that the pop-up was shifted no further than needed.
        EXPECT_TRUE(Popup().geometry().top() == work.top() || Popup().geometry().bottom() == work.bottom());
        Popup().hide();
    }
}

// Hovering moves the list's own selection, so each of the three ways to close without a choice
// must leave the combo at index 1 and send no CBN_SELCHANGE.
TEST_F(ComboBoxTest, HoverThenEscapeChangesNothing) {
    Make(8);
    m_combo->SetCurSel(1);
    Open();
    Hover(&List(), ItemPoint(5));
    EXPECT_EQ(List().GetCurSel(), 5);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&Popup(), &escape);
    EXPECT_FALSE(Popup().isVisible());
    EXPECT_EQ(m_combo->GetCurSel(), 1);
    EXPECT_EQ(m_combo->GetDisplayText(), QStringLiteral("item 2"));
    EXPECT_TRUE(SelChanges().empty());

    // Esc through message translation, and a click elsewhere (Qt closes the
    // pop-up), do the same.
    Open();
    Hover(&List(), ItemPoint(6));
    KeyMsg key;
    key.message = WM_KEYDOWN;
    key.nChar = VK_ESCAPE;
    EXPECT_TRUE(Popup().PreTranslateMessage(key));
    EXPECT_FALSE(Popup().isVisible());
    Open();
    Hover(&List(), ItemPoint(7));
    // Sent to the window, not straight to a widget as the kit's helpers do, because Qt closes a
    // pop-up in its window-level mouse handling.
    QTest::mouseClick(m_parent.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(390, 290));
    EXPECT_FALSE(Popup().isVisible());
    EXPECT_FALSE(Popup().IsDestroyed());
    EXPECT_EQ(m_combo->GetCurSel(), 1);
    EXPECT_TRUE(SelChanges().empty());
}

// Two rows are hovered before the press, so a single CBN_SELCHANGE shows that passing over rows is
// not reported.
TEST_F(ComboBoxTest, ClickOnAnItemCommitsItOnce) {
    Make(8);
    m_combo->SetCurSel(1);
    Open();
    Hover(&List(), ItemPoint(3));
    Hover(&List(), ItemPoint(4));
    Press(&List(), ItemPoint(4));
    Release(&List(), ItemPoint(4));
    EXPECT_FALSE(Popup().isVisible());
    EXPECT_EQ(m_combo->GetCurSel(), 4);
    EXPECT_EQ(m_combo->GetDisplayText(), QStringLiteral("item 5"));
    ASSERT_EQ(SelChanges().size(), 1U);
    EXPECT_EQ(SelChanges()[0].wParam, MAKEWPARAM(kComboId, CBN_SELCHANGE));
    // lParam names the combo, not the list in the pop-up that received the click.
    EXPECT_EQ(WindowFromParam(SelChanges()[0].lParam), static_cast<CWnd*>(m_combo.get()));
}

// Built by hand, since Make creates the window before a test could enable the button. The button
// is 15 wide and starts at 85, which leaves the display the other 85 of the 100 pixels.
TEST_F(ComboBoxTest, UnrollButtonOpensThePopupToo) {
    m_combo = std::make_unique<CMCComboBox>();
    m_combo->EnableUnrollButton(true);
    ASSERT_TRUE(m_combo->Create(WS_CHILD | WS_VISIBLE, RECT{20, 20, 120, 34}, &m_parent, kComboId));
    CMCButton* unroll = m_combo->GetUnrollButton();
    ASSERT_NE(unroll, nullptr);
    EXPECT_EQ(unroll->geometry(), QRect(100 - 14 - 1, 0, 15, 14));
    EXPECT_EQ(m_combo->GetDisplay()->geometry(), QRect(0, 0, 85, 14));
    EXPECT_NE(unroll->Picture(CMCButton::kMask), nullptr);
    Click(unroll, QPoint(3, 3));
    EXPECT_TRUE(Popup().isVisible());
}

// The label follows SetCurSel to a valid index and otherwise keeps its text, even when -1 clears
// the selection. LB_ERR is itself -1, so the return value alone cannot tell a cleared selection
// from a refused index such as 7 of 3.
TEST_F(ComboBoxTest, SelectionByCodeAndTheLabel) {
    Make(3);
    EXPECT_EQ(m_combo->SetCurSel(2), 2);
    EXPECT_EQ(m_combo->GetDisplayText(), QStringLiteral("item 3"));
    EXPECT_EQ(m_combo->SetCurSel(-1), -1);
    EXPECT_EQ(m_combo->GetDisplayText(), QStringLiteral("item 3"));
    EXPECT_EQ(m_combo->GetCurSel(), -1);
    EXPECT_EQ(m_combo->SelectString(-1, QStringLiteral("item 1")), 0);
    EXPECT_EQ(m_combo->GetDisplayText(), QStringLiteral("item 3"));  // the list only
    EXPECT_EQ(m_combo->SetCurSel(7), LB_ERR);
    EXPECT_EQ(m_combo->GetDisplayText(), QStringLiteral("item 3"));

    CMCComboBox uncreated;
    // The 0 is not the index asked for: without a window the calls answer fixed values.
    EXPECT_EQ(uncreated.SetCurSel(1), 0);
    EXPECT_EQ(uncreated.GetCount(), 0);
    EXPECT_EQ(uncreated.InitStorage(4), -1);
    EXPECT_EQ(uncreated.SetItemHeight(0, 20), -1);
}

// Index -1 addresses the closed control, 0 the rows of the list. The first call turns 100 x 14
// into 100 x 20 without moving the top left corner.
TEST_F(ComboBoxTest, ClosedHeightKeepsTopLeftAndRight) {
    Make(3);
    const QRect before = m_combo->geometry();
    EXPECT_EQ(m_combo->SetItemHeight(-1, 20), 0);
    EXPECT_EQ(m_combo->geometry(), QRect(before.topLeft(), QSize(before.width(), 20)));
    EXPECT_EQ(m_combo->GetDisplay()->height(), 20);
    EXPECT_EQ(m_combo->SetItemHeight(0, 16), 0);
    EXPECT_EQ(List().GetItemHeight(), 16);
}

// The new combo takes over the number 1000, while the old box stays, hidden, under 1000 / 2 = 500.
// The six parts count from twice the control's number: 2 * 1000 + 1 to + 6, and after SetId(7)
// from 15 to 20.
TEST_F(ComboBoxTest, ReplacesADialogComboKeepingItsItemsAndNumberingTheChildren) {
    CDialog dialog;
    auto* existing = new QComboBox(&dialog);
    existing->setGeometry(10, 12, 120, 18);
    existing->addItem(QStringLiteral("Strings"), 11);
    existing->addItem(QStringLiteral("Brass"), 22);
    existing->addItem(QStringLiteral("Reeds"), 33);
    existing->setCurrentIndex(1);
    SetDlgItemID(existing, kComboId);
    dialog.show();

    CMCComboBox combo;
    // Both options are set before the replacement, so that the unroll button and the arrows exist
    // to be numbered.
    combo.EnableUnrollButton(true);
    combo.GetPopup()->EnableArrows(true);
    EXPECT_FALSE(combo.ReplaceComboBox(kComboId + 1, &dialog));
    ASSERT_TRUE(combo.ReplaceComboBox(kComboId, &dialog));
    EXPECT_EQ(GetDlgItemID(existing), 500U);
    EXPECT_TRUE(existing->isHidden());
    EXPECT_EQ(combo.GetDlgCtrlID(), kComboId);
    EXPECT_EQ(combo.geometry(), QRect(10, 12, 120, 18));
    CMCComboPopup* popup = combo.GetPopup();
    EXPECT_EQ(combo.GetDisplay()->GetDlgCtrlID(), 2001U);
    EXPECT_EQ(combo.GetUnrollButton()->GetDlgCtrlID(), 2002U);
    EXPECT_EQ(popup->GetList()->GetDlgCtrlID(), 2003U);
    EXPECT_EQ(popup->GetScrollBar()->GetDlgCtrlID(), 2004U);
    EXPECT_EQ(popup->GetUpButton()->GetDlgCtrlID(), 2005U);
    EXPECT_EQ(popup->GetDownButton()->GetDlgCtrlID(), 2006U);

    EXPECT_EQ(combo.GetCount(), 3);
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(combo.GetDisplayText(), QStringLiteral("Brass"));
    EXPECT_EQ(combo.GetItemData(2), 33U);
    EXPECT_EQ(combo.GetDisplay()->font(), existing->font());

    combo.SetId(7);
    EXPECT_EQ(combo.GetDisplay()->GetDlgCtrlID(), 15U);
    EXPECT_EQ(popup->GetDownButton()->GetDlgCtrlID(), 20U);
}

// Item 4 is already the middle of the first nine rows, so the list stays at 0 and the up arrow has
// nothing to do. The arrows span the list and the bar, 100 + 11, and add 12 each to the height.
TEST_F(ComboBoxTest, ArrowsAndScrollBarMoveTheList) {
    Make(30, 60, true);
    m_combo->SetCurSel(4);
    Open();
    EXPECT_EQ(Popup().height(), 9 * 14 + 2 * 12 + 2);
    CMCRepeatButton* up = Popup().GetUpButton();
    CMCRepeatButton* down = Popup().GetDownButton();
    EXPECT_EQ(List().GetTopIndex(), 0);
    EXPECT_FALSE(up->isEnabled());
    EXPECT_TRUE(down->isEnabled());
    EXPECT_EQ(up->geometry(), QRect(0, 0, 111, 12));
    EXPECT_EQ(List().geometry(), QRect(0, 12, 100, 9 * 14 + 2));

    Click(down, QPoint(5, 5));
    EXPECT_EQ(List().GetTopIndex(), 1);
    EXPECT_EQ(Popup().GetScrollBar()->GetScrollPos(), 1);
    EXPECT_TRUE(up->isEnabled());

    // Held, the arrow repeats: after 7 ticks one more line.
    Press(down, QPoint(5, 5));
    for (int tick = 0; tick < 7; ++tick) Tick(*down);
    // The repeat is posted, not sent; without this call the list would still be at 1.
    DeliverPostedMessages();
    EXPECT_EQ(List().GetTopIndex(), 2);
    Release(down, QPoint(5, 5));
    // The release scrolls a line by itself, as it did in the short click: 1 after the click, 2
    // after the repeat, 3 now.
    EXPECT_EQ(List().GetTopIndex(), 3);

    // Each row starts from 10 in a range of 0 to 21. A page is 8, one less than the nine rows
    // shown, so 10 goes to 2 or 18. The thumb value matters for the two thumb codes alone, and 40
    // is cut to 21.
    const struct {
        UINT code;
        int thumb;
        int top;
    } scrolls[] = {
        {SB_LINEUP, 0, 9},      {SB_LINEDOWN, 0, 11},  {SB_PAGEUP, 0, 2},  {SB_PAGEDOWN, 0, 18},
        {SB_THUMBTRACK, 5, 5},  {SB_THUMBPOSITION, 40, 21}, {SB_TOP, 0, 0}, {SB_BOTTOM, 0, 21},
        {SB_ENDSCROLL, 0, 10},
    };
    CMCScrollBar* bar = Popup().GetScrollBar();
    for (const auto& s : scrolls) {
        bar->SetScrollPos(10);
        List().SetTopIndex(10);
        Popup().SendMessage(WM_VSCROLL, MAKEWPARAM(static_cast<WORD>(s.code), static_cast<WORD>(s.thumb)),
                            WindowParam(bar));
        EXPECT_EQ(List().GetTopIndex(), s.top) << s.code;
        EXPECT_EQ(bar->GetScrollPos(), s.top) << s.code;
    }
}

// SetId changes the down arrow's number from 2006 to 2 * 7 + 6 = 20, and the repeat must still
// reach the list. The result is read before the release, which would add a line of its own.
TEST_F(ComboBoxTest, HeldArrowStillRepeatsAfterTheControlIsRenumbered) {
    Make(30, 60, true);
    m_combo->SetId(7);
    Open();
    CMCRepeatButton* down = Popup().GetDownButton();
    Press(down, QPoint(5, 5));
    for (int tick = 0; tick < 7; ++tick) Tick(*down);
    DeliverPostedMessages();
    EXPECT_EQ(List().GetTopIndex(), 1);
    Release(down, QPoint(5, 5));
}

}  // namespace
}  // namespace lyr::test
