/*
 * Joins a label, an optional button and a pop-up list into one control and keeps their ids and
 * positions in step. Item calls pass straight to the pop-up's list, which holds the items and the
 * selection; the label holds only a copy of the text. A click on the label or button arrives in
 * WindowProc and opens the pop-up, and a choice comes back through OnItemCommitted. Create must
 * succeed before layout, font or alignment calls can affect the label.
 */
#include "app/console/MCComboBox.h"

#include <QComboBox>

#include "app/console/ControlNotify.h"
#include "app/console/GdiCache.h"
#include "platform/gfx/GdiTypes.h"
#include "platform/ui/DlgItems.h"
#include "platform/ui/AppKeyboardHook.h"

namespace lyr {
namespace {

// For control id 100 the label is 201, the button 202 and the pop-up's parts 203 to 206.
UINT ChildId(UINT nID, UINT offset) { return 2 * nID + offset; }

}  // namespace

// The pop-up object exists before Create, so SetSizes can already reach it.
CMCComboBox::CMCComboBox() : m_pPopup(new CMCComboPopup) {}

// The guarded pointers are null for parts already destroyed, and deleting null does nothing. Parts
// deleted here leave their Qt parent, so it does not delete them again.
CMCComboBox::~CMCComboBox() {
    delete m_pPopup.data();
    delete m_pUnrollButton.data();
    delete m_pDisplay.data();
}

// Null without a pop-up or its list; the item methods test this and then answer 0, or -1 for
// InitStorage and item heights.
CMCListBox* CMCComboBox::List() const { return m_pPopup ? m_pPopup->GetList() : nullptr; }

bool CMCComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID) {
    m_nStyle = dwStyle;
    if (pParent == nullptr || !m_pPopup) return false;
    SetDlgCtrlID(nID);
    setParent(pParent->GetWidget());
    setWindowTitle(QStringLiteral("MCComboBox"));
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // Stays hidden until all parts are made and placed.
    hide();

    auto* display = new NotifyingLabel;
    m_pDisplay = display;
    // The label first covers the whole control; MoveTo below makes room for the button.
    display->Create(QString(), RECT{0, 0, width(), height()}, this, ChildId(nID, 1));
    m_hHandCursor = CGdiCache::Instance().GetCursor(kHandCursor);
    // The cursor object stays the cache's. Without one the label keeps its ordinary cursor.
    if (m_hHandCursor != nullptr) display->setCursor(*m_hHandCursor);
    // Has to come before MoveTo, which does nothing while an enabled button is missing.
    if (m_bUnrollButton && !MakeUnrollButton()) {
        DestroyWindow();
        return false;
    }

    m_pPopup->SetIds(static_cast<int>(ChildId(nID, 3)), static_cast<int>(ChildId(nID, 4)),
                     static_cast<int>(ChildId(nID, 5)), static_cast<int>(ChildId(nID, 6)));
    if (!m_pPopup->Create(this, (dwStyle & CBS_SORT) != 0)) {
        DestroyWindow();
        return false;
    }
    // MoveTo works in screen coordinates, while `rect` is relative to the parent.
    const QPoint topLeft = pParent->GetWidget()->mapToGlobal(QPoint(rect.left, rect.top));
    MoveTo(topLeft.x(), topLeft.y(), topLeft.x() + rect.right - rect.left, topLeft.y() + rect.bottom - rect.top);
    show();
    return true;
}

bool CMCComboBox::MakeUnrollButton() {
    // An existing button is kept, so repeated enabling makes no second one.
    if (m_pUnrollButton) return true;
    auto* button = new CMCButton;
    m_pUnrollButton = button;
    // Starts in the top left corner; the next MoveTo puts it at the right edge.
    if (!button->Create("MCComboBox-BtnUnroll", WS_CHILD | WS_VISIBLE, RECT{0, 0, m_cxUnroll, m_cyUnroll}, this,
                        ChildId(GetDlgCtrlID(), 2))) {
        return false;
    }
    // Missing pictures do not make the creation fail.
    button->LoadImages(kUnrollNormal, kUnrollPushed);
    button->SetMask(kUnrollMask);
    return true;
}

bool CMCComboBox::ReplaceComboBox(UINT nID, CWnd* pDialog) {
    if (pDialog == nullptr) return false;
    QWidget* dialog = pDialog->GetWidget();
    auto* existing = qobject_cast<QComboBox*>(GetDlgItem(dialog, nID));
    if (existing == nullptr) return false;
    // The combo box may sit inside a nested widget, so its corner is converted to the dialog's
    // coordinates, which Create expects.
    const QPoint topLeft = existing->mapTo(dialog, QPoint(0, 0));
    const RECT rect{topLeft.x(), topLeft.y(), topLeft.x() + existing->width(), topLeft.y() + existing->height()};
    // A combo box that sorts what the user adds is a sorted one.
    const DWORD dwStyle = WS_CHILD | (existing->isHidden() ? 0 : WS_VISIBLE) |
                          (existing->insertPolicy() == QComboBox::InsertAlphabetically ? CBS_SORT : 0);
    // Frees the id before the new control takes it, so that a lookup finds only one. Id 1001
    // becomes 500.
    SetDlgItemID(existing, nID / 2);
    if (!Create(dwStyle, rect, pDialog, nID)) return false;
    // The label is made by Create, so a font set earlier would not reach it.
    SetFont(existing->font());
    CopyFrom(*existing);
    if (dwStyle & WS_VISIBLE) existing->hide();
    return true;
}

void CMCComboBox::CopyFrom(const QComboBox& combo) {
    CMCListBox* list = List();
    if (list == nullptr) return;
    list->ResetContent();
    for (int i = 0; i < combo.count(); ++i) {
        const int index = list->AddString(combo.itemText(i));
        // Uses the index AddString returned, since a sorted list may place the item elsewhere than
        // at i. Data that is not a number becomes 0.
        list->SetItemData(index, static_cast<std::uintptr_t>(combo.itemData(i).toULongLong()));
    }
    SetCurSel(combo.currentIndex());
}

int CMCComboBox::SetCurSel(int index) {
    CMCListBox* list = List();
    if (list == nullptr) return 0;
    const int result = list->SetCurSel(index);
    // The label changes only for a valid item: -1 clears the list's selection but leaves the old
    // text showing. The parent is not told from here.
    if (index != -1 && result != LB_ERR && m_pDisplay) m_pDisplay->setText(list->GetText(index));
    return result;
}

int CMCComboBox::GetCurSel() const { return List() ? List()->GetCurSel() : 0; }

int CMCComboBox::GetCount() const { return List() ? List()->GetCount() : 0; }

std::uintptr_t CMCComboBox::GetItemData(int index) const { return List() ? List()->GetItemData(index) : 0; }

int CMCComboBox::SetItemData(int index, std::uintptr_t data) { return List() ? List()->SetItemData(index, data) : 0; }

int CMCComboBox::GetTopIndex() const { return List() ? List()->GetTopIndex() : 0; }

int CMCComboBox::SetTopIndex(int index) { return List() ? List()->SetTopIndex(index) : 0; }

int CMCComboBox::AddString(const QString& text) { return List() ? List()->AddString(text) : 0; }

// Answers how many items remain. The label keeps its text even if the deleted item was the
// selected one.
int CMCComboBox::DeleteString(int index) { return List() ? List()->DeleteString(index) : 0; }

int CMCComboBox::InsertString(int index, const QString& text) {
    return List() ? List()->InsertString(index, text) : 0;
}

void CMCComboBox::ResetContent() {
    // Empties the list only; the label still shows its last text.
    if (CMCListBox* list = List()) list->ResetContent();
}

int CMCComboBox::FindString(int start, const QString& text) const {
    return List() ? List()->FindString(start, text) : 0;
}

int CMCComboBox::FindStringExact(int start, const QString& text) const {
    return List() ? List()->FindStringExact(start, text) : 0;
}

int CMCComboBox::SelectString(int start, const QString& text) {
    return List() ? List()->SelectString(start, text) : 0;
}

int CMCComboBox::InitStorage(int count) { return List() ? List()->InitStorage(count) : -1; }

int CMCComboBox::SetItemHeight(int index, int height) {
    if (index == -1) {
        const RECT rect = ScreenRect();
        // A control 20 high given height 24 keeps its top and gets bottom = top + 24; MoveTo then
        // also resizes the button and moves the pop-up.
        MoveTo(rect.left, rect.top, rect.right, rect.top + height);
        return 0;
    }
    CMCListBox* list = List();
    // The narrowing turns -1 into 65535, which the list refuses as above 255.
    return list ? list->SetItemHeight(static_cast<WORD>(height)) : -1;
}

RECT CMCComboBox::ScreenRect() const {
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    return RECT{topLeft.x(), topLeft.y(), topLeft.x() + width(), topLeft.y() + height()};
}

void CMCComboBox::MoveTo(int left, int top, int right, int bottom) {
    // Moves nothing until every part exists, so the pieces cannot get out of step.
    if (!m_pDisplay || !m_pPopup || !List() || (m_bUnrollButton && !m_pUnrollButton)) return;
    // The button follows the control's height, replacing widths and heights given to SetSizes.
    m_cxUnroll = m_cyUnroll = bottom - top;
    const QPoint origin = parentWidget() ? parentWidget()->mapFromGlobal(QPoint(left, top)) : QPoint(left, top);
    setGeometry(origin.x(), origin.y(), right - left, bottom - top);
    if (m_bUnrollButton) {
        // With left 100, right 220 and height 20, split is 220 - 20 - 1 - 100 = 99: the label is
        // 99 wide and the button takes the other 21.
        const int split = right - m_cxUnroll - 1 - left;
        m_pDisplay->setGeometry(0, 0, split, bottom - top);
        m_pUnrollButton->setGeometry(split, 0, right - left - split, bottom - top);
    } else {
        m_pDisplay->setGeometry(0, 0, right - left, bottom - top);
    }
    // The pop-up gets the screen rectangle, not the converted one.
    m_pPopup->PositionPopup(RECT{left, top, right, bottom});
}

void CMCComboBox::SetId(UINT nID) {
    SetDlgCtrlID(nID);
    // WindowProc recognises clicks by ids derived from the control's id, so the parts must change
    // with it.
    if (m_pDisplay) m_pDisplay->SetDlgCtrlID(ChildId(nID, 1));
    if (m_pUnrollButton) m_pUnrollButton->SetDlgCtrlID(ChildId(nID, 2));
    if (m_pPopup) {
        m_pPopup->SetIds(static_cast<int>(ChildId(nID, 3)), static_cast<int>(ChildId(nID, 4)),
                         static_cast<int>(ChildId(nID, 5)), static_cast<int>(ChildId(nID, 6)));
    }
}

void CMCComboBox::SetTextAlign(unsigned align) {
    if (!m_pDisplay) return;
    Qt::Alignment horizontal = Qt::AlignLeft;
    // Compared as whole values: TA_RIGHT combined with another flag counts as left.
    if (align == gdi::TA_RIGHT) horizontal = Qt::AlignRight;
    if (align == gdi::TA_CENTER) horizontal = Qt::AlignHCenter;
    m_pDisplay->setAlignment(horizontal | Qt::AlignVCenter);
}

void CMCComboBox::EnableUnrollButton(bool bEnable) {
    m_bUnrollButton = bEnable ? 1 : 0;
    if (!m_pDisplay) return;  // made at creation
    if (bEnable) {
        // Neither branch moves the label; its width is adjusted at the next MoveTo.
        MakeUnrollButton();
    } else if (CMCButton* button = m_pUnrollButton.data()) {
        button->DestroyWindow();
        // Deleting clears the guarded pointer, so enabling again makes a new button.
        delete button;
    }
}

void CMCComboBox::SetSizes(int cxUnroll, int cyUnroll, int cyArrow, int cyItem, int nMaxVisible, int cxScroll) {
    if (cxUnroll != -1) m_cxUnroll = cxUnroll;
    if (cyUnroll != -1) m_cyUnroll = cyUnroll;
    if (m_pPopup) m_pPopup->SetSizes(cyArrow, cyItem, nMaxVisible, cxScroll);
}

void CMCComboBox::SetFont(const QFont& font) {
    if (m_pDisplay) m_pDisplay->setFont(font);
    if (CMCListBox* list = List()) list->setFont(font);
}

QString CMCComboBox::GetDisplayText() const { return m_pDisplay ? m_pDisplay->text() : QString(); }

void CMCComboBox::OnItemCommitted(int index) {
    // Done before the notification, so the parent's handler already reads the new selection and
    // text.
    SetCurSel(index);
    NotifyParent(*this, CBN_SELCHANGE);
}

LRESULT CMCComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && m_pPopup) {
        const UINT nID = LOWORD(wParam);
        // Only the id in the low word counts, not the notification code. For control id 100 these
        // are 201 and 202; other commands go on to the base class.
        if (nID == ChildId(GetDlgCtrlID(), 1) || nID == ChildId(GetDlgCtrlID(), 2)) {
            // The rectangle is taken at the click, so the pop-up opens at the control's present
            // position.
            m_pPopup->Open(ScreenRect());
            return 0;
        }
    }
    return CWndOn<QWidget>::WindowProc(message, wParam, lParam);
}

bool CMCComboBox::PreTranslateMessage(const KeyMsg& msg) { return CallAppKeyboardHook(msg); }

}  // namespace lyr
