/*
 * Runs the combo box's drop-down: its child windows, its placement, its scrolling and the choice
 * of an item. The list's top index is the shared scroll state; the scroll bar and arrow buttons
 * are brought back in line with it after each move. The children report through WindowProc as
 * command, scroll and notify messages. The selection saved at opening is put back whenever the
 * pop-up hides, so a commit has to replace the saved value before hiding.
 */
#include "app/console/ComboPopup.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include <algorithm>

#include "app/console/ControlNotify.h"
#include "app/console/MCComboBox.h"
#include "platform/ui/VirtualKeys.h"

namespace lyr {
namespace {

// The work area of the screen that holds a point (its whole area when it
// has no work area); empty without a screen.
QRect WorkAreaAt(const QPoint& point) {
    // No screen holds a point that lies off the desktop, so the primary screen stands in.
    QScreen* screen = QGuiApplication::screenAt(point);
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    const QRect work = screen->availableGeometry();
    return work.isEmpty() ? screen->geometry() : work;
}

}  // namespace

CMCComboPopup::CMCComboPopup() = default;

CMCComboPopup::~CMCComboPopup() = default;

bool CMCComboPopup::Create(CMCComboBox* pCombo, bool bSorted) {
    if (pCombo == nullptr) return false;
    m_pCombo = pCombo;
    // The Qt::Popup flag keeps this a window of its own although the combo's widget is its parent.
    setParent(pCombo->GetWidget(), Qt::Popup);
    setWindowTitle(QStringLiteral("MCComboBox-PopUnroll"));
    setFocusPolicy(Qt::StrongFocus);
    hide();
    if (!MakeList(bSorted)) return false;
    if (m_bScrollBar) MakeScrollBar();
    if (m_bArrows) MakeArrows();
    return true;
}

bool CMCComboPopup::MakeList(bool bSorted) {
    auto* list = new CMCListBox;
    m_pList = list;
    return list->Create(bSorted, RECT{0, 0, 100, 100}, this, static_cast<UINT>(m_nListId));
}

void CMCComboPopup::MakeScrollBar() {
    // Enabling twice keeps the bar there is. The size given here is provisional; PositionPopup
    // sets the real one.
    if (m_pScrollBar) return;
    auto* bar = new CMCScrollBar(WS_VISIBLE | SBS_VERT, 0, 0, 100, 100, this, static_cast<UINT>(m_nScrollId));
    bar->SetBitmaps(kTrack, kThumb, 0, 0, 100, 100);
    m_pScrollBar = bar;
}

void CMCComboPopup::MakeArrows() {
    if (!m_pUpButton) {
        m_pUpButton = new CMCRepeatButton("MCComboBox-BtnUp", 0, 0, 100, m_cyArrow, this,
                                          static_cast<UINT>(m_nUpId), kUpNormal, kUpPushed);
        m_pUpButton->LoadDisabledImages(kUpDisabled);
    }
    if (!m_pDownButton) {
        m_pDownButton = new CMCRepeatButton("MCComboBox-BtnDown", 0, 0, 100, m_cyArrow, this,
                                            static_cast<UINT>(m_nDownId), kDownNormal, kDownPushed);
        m_pDownButton->LoadDisabledImages(kDownDisabled);
    }
}

void CMCComboPopup::DestroyScrollBar() {
    // Deleting the bar clears the QPointer, so the tests of m_pScrollBar elsewhere see that it is
    // gone.
    if (CMCScrollBar* bar = m_pScrollBar.data()) {
        bar->DestroyWindow();
        delete bar;
    }
}

void CMCComboPopup::DestroyArrows() {
    for (CMCRepeatButton* button : {m_pUpButton.data(), m_pDownButton.data()}) {
        if (button == nullptr) continue;
        button->DestroyWindow();
        delete button;
    }
}

// Stores the values only; an open pop-up keeps its layout until PositionPopup runs again.
void CMCComboPopup::SetSizes(int cyArrow, int cyItem, int nMaxVisible, int cxScroll) {
    if (cyArrow != -1) m_cyArrow = cyArrow;
    if (cyItem != -1) m_cyItem = cyItem;
    if (nMaxVisible != -1) m_nMaxVisible = nMaxVisible;
    if (cxScroll != -1) m_cxScroll = cxScroll;
}

void CMCComboPopup::SetIds(int nListId, int nScrollId, int nUpId, int nDownId) {
    m_nListId = nListId;
    m_nScrollId = nScrollId;
    m_nUpId = nUpId;
    m_nDownId = nDownId;
    if (m_pList) m_pList->SetDlgCtrlID(static_cast<UINT>(nListId));
    if (m_pScrollBar) m_pScrollBar->SetDlgCtrlID(static_cast<UINT>(nScrollId));
    if (m_pUpButton) m_pUpButton->SetDlgCtrlID(static_cast<UINT>(nUpId));
    if (m_pDownButton) m_pDownButton->SetDlgCtrlID(static_cast<UINT>(nDownId));
}

void CMCComboPopup::EnableArrows(bool bEnable) {
    m_bArrows = bEnable ? 1 : 0;
    if (m_pCombo == nullptr) return;  // made at creation
    if (bEnable) {
        MakeArrows();
    } else {
        DestroyArrows();
    }
}

void CMCComboPopup::EnableScrollBar(bool bEnable) {
    m_bScrollBar = bEnable ? 1 : 0;
    // Before Create the flag is enough, as Create reads it.
    if (m_pCombo == nullptr) return;
    if (bEnable) {
        MakeScrollBar();
    } else {
        DestroyScrollBar();
    }
}

void CMCComboPopup::PositionPopup(const RECT& control) {
    // Nothing is placed until the list and the enabled parts exist.
    if (!m_pList || (m_bArrows && (!m_pUpButton || !m_pDownButton)) || (m_bScrollBar && !m_pScrollBar)) return;
    const int count = m_pList->GetCount();
    const bool bScrolling = m_nMaxVisible < count;
    const int shown = bScrolling ? m_nMaxVisible : count;
    // Arrows take up room only when there are more items than fit.
    const int a = m_bArrows && bScrolling ? m_cyArrow : 0;
    const int middle = (control.top + control.bottom) / 2;

    // Centred on the control, then with the selected item in the list's
    // middle level with the control.
    const int height = shown * m_cyItem + 2 * a + 2;
    // With 9 of 20 items shown at 14 each and arrows of 12, height is 126 + 24 + 2 = 152; a
    // control from 100 to 120 then gives a top of 34.
    int top = (control.top + control.bottom - height) / 2;
    const int selection = m_pList->GetCurSel();
    // Scrolls first, since the item's rectangle depends on the top index. Selection 10 with 9
    // visible gives top index 6, four rows above the selected one; near the start, or with no
    // selection, the index stays at 0.
    m_pList->SetTopIndex(std::max(0, selection - m_nMaxVisible / 2));
    RECT item{};
    // The rectangle is relative to the list, which starts below the up arrow, hence the - a. An
    // item from 56 to 70 with the control's middle at 110 and an arrow of 12 gives 110 - 63 - 12 =
    // 35. Should the call fail, the centred position stands.
    if (m_pList->GetItemRect(selection, &item)) top = middle - (item.top + item.bottom) / 2 - a;

    const QRect work = WorkAreaAt(QPoint(control.left, middle));
    if (!work.isEmpty()) {
        if (top < work.top()) {
            top = work.top();
        } else if (top + height > work.bottom() + 1) {
            // QRect's bottom() is the last row inside the area, hence the + 1: with bottom() at
            // 1039, a height of 152 puts the top at 888 at the lowest.
            top = work.bottom() + 1 - height;
        }
    }

    const int scrollWidth = m_bScrollBar && bScrolling ? m_cxScroll : 0;
    // The scroll bar is added beside the list, so the list keeps the closed control's width.
    const int width = control.right - control.left + scrollWidth;
    setGeometry(control.left, top, width, height);
    m_pList->setGeometry(0, a, width - scrollWidth, height - 2 * a);
    // The list's own item height replaces the set one, for ItemHeight() and the next placement.
    m_cyItem = m_pList->GetItemHeight();

    if (m_pScrollBar) {
        m_pScrollBar->setGeometry(width - scrollWidth, 0, scrollWidth, height);
        m_pScrollBar->setVisible(scrollWidth > 0);
    }
    if (m_pUpButton && m_pDownButton) {
        m_pUpButton->setGeometry(0, 0, width, a);
        m_pDownButton->setGeometry(0, height - a, width, a);
        m_pUpButton->setVisible(a > 0);
        m_pDownButton->setVisible(a > 0);
    }
}

void CMCComboPopup::Open(const RECT& control) {
    if (!m_pList) return;
    // Placement comes first because it sets the top index that UpdateScrollState reads.
    PositionPopup(control);
    UpdateScrollState();
    // Saved before showing, so that hideEvent has this opening's selection to put back.
    m_nSavedSel = m_pList->GetCurSel();
    show();
    raise();
    setFocus(Qt::PopupFocusReason);
}

void CMCComboPopup::UpdateScrollState() {
    if (!m_pList) return;
    const int count = m_pList->GetCount();
    if (m_pScrollBar && count > m_nMaxVisible) {
        // The range ends at the last top index that still fills the pop-up: 20 items with 9
        // visible give 0 to 11.
        m_pScrollBar->SetScrollRange(0, count - m_nMaxVisible, false);
        m_pScrollBar->SetScrollPos(m_pList->GetTopIndex(), true);
    }
    UpdateArrowStates();
}

void CMCComboPopup::UpdateArrowStates() {
    if (!m_pList) return;
    const int top = m_pList->GetTopIndex();
    if (m_pUpButton) m_pUpButton->setEnabled(top > 0);
    // Enabled while items remain below: with 20 items and 9 visible, top index 11 disables it.
    if (m_pDownButton) m_pDownButton->setEnabled(top + m_nMaxVisible < m_pList->GetCount());
}

void CMCComboPopup::OnScroll(UINT code, int nThumbPos) {
    if (!m_pScrollBar || !m_pList) return;
    const int pos = m_pScrollBar->GetScrollPos();
    int nMin = 0;
    int nMax = 0;
    m_pScrollBar->GetScrollRange(&nMin, &nMax);
    int next = pos;
    switch (code) {
        case SB_LINEUP: next = pos - 1; break;
        case SB_LINEDOWN: next = pos + 1; break;
        // A page keeps one row in view for orientation: with 9 visible it moves by 8.
        case SB_PAGEUP: next = pos - m_nMaxVisible + 1; break;
        case SB_PAGEDOWN: next = pos + m_nMaxVisible - 1; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: next = nThumbPos; break;
        case SB_TOP: next = nMin; break;
        case SB_BOTTOM: next = nMax; break;
        default: break;
    }
    // Steps past either end stop at the limit. Codes not listed above leave the position as it was
    // and end at the next test.
    next = std::max(nMin, std::min(next, nMax));
    if (next == pos) return;
    m_pScrollBar->SetScrollPos(next, true);
    m_pList->SetTopIndex(next);
    UpdateArrowStates();
}

void CMCComboPopup::Commit() {
    // Must come before hide(), whose hideEvent would otherwise put the old selection back. The
    // combo is told while the pop-up is still open.
    m_nSavedSel = m_pList->GetCurSel();
    if (m_pCombo) m_pCombo->OnItemCommitted(m_nSavedSel);
    hide();
}

LRESULT CMCComboPopup::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: {
            const int nID = LOWORD(wParam);
            if (!m_pList || (nID != m_nUpId && nID != m_nDownId)) break;
            const int top = m_pList->GetTopIndex();
            if (nID == m_nUpId) {
                m_pList->SetTopIndex(std::max(0, top - 1));
            } else if (top + m_nMaxVisible <= m_pList->GetCount()) {
                m_pList->SetTopIndex(top + 1);
            }
            // Brings the scroll bar and both arrows in line with the new top index.
            UpdateScrollState();
            return 0;
        }
        case WM_VSCROLL: {
            const CWnd* bar = WindowFromParam(lParam);
            // A scroll message from another sender goes on to the base class.
            if (bar == nullptr || static_cast<int>(bar->GetDlgCtrlID()) != m_nScrollId) break;
            OnScroll(LOWORD(wParam), HIWORD(wParam));
            return 0;
        }
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
            // Only a press on an item of this list commits; other notifications go on to the base
            // class.
            if (header == nullptr || m_pList == nullptr || static_cast<int>(header->idFrom) != m_nListId ||
                header->code != CMCListBox::kItemPressed) {
                break;
            }
            Commit();
            return 0;
        }
        default: break;
    }
    return CWndOn<QWidget>::WindowProc(message, wParam, lParam);
}

bool CMCComboPopup::PreTranslateMessage(const KeyMsg& msg) {
    // Taken only while the pop-up shows, so that a hidden one does not swallow Esc. keyPressEvent
    // covers an Esc that arrives as a Qt key event.
    if (msg.message == WM_KEYDOWN && msg.nChar == VK_ESCAPE && isVisible()) {
        hide();
        return true;
    }
    return CWndOn<QWidget>::PreTranslateMessage(msg);
}

void CMCComboPopup::OnClose() { hide(); }

void CMCComboPopup::keyPressEvent(QKeyEvent* pEvent) {
    if (pEvent->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    CWndOn<QWidget>::keyPressEvent(pEvent);
}

// Esc, a close request and a commit all pass through here; after a commit the saved selection is
// already the new one, so the choice stays.
void CMCComboPopup::hideEvent(QHideEvent* pEvent) {
    // Hovering alone changes nothing: the selection goes back.
    if (m_pList) m_pList->SetCurSel(m_nSavedSel);
    CWndOn<QWidget>::hideEvent(pEvent);
}

}  // namespace lyr
