/*
 * Holds the items, each a text with a number, and paints and scrolls them itself. Inserting and
 * deleting shift the selected index so that it stays on the same item. The stored top row may
 * become too large when items go or the height changes, so readers use GetTopIndex, which limits
 * it. Moving the mouse over a row selects it; a left press first notifies the parent and then
 * selects.
 */
#include "app/console/MCListBox.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "app/console/ControlNotify.h"
#include "platform/ui/AppKeyboardHook.h"

namespace lyr {

bool CMCListBox::Create(bool bSorted, const RECT& rect, CWnd* pParent, UINT nID) {
    if (pParent == nullptr) return false;
    m_bSorted = bSorted;
    setParent(pParent->GetWidget());
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // Without tracking, Qt reports movement only while a button is held, and rows would not follow
    // the pointer.
    setMouseTracking(true);
    SetDlgCtrlID(nID);
    show();
    return true;
}

int CMCListBox::AddString(const QString& text) {
    auto at = m_items.end();
    if (m_bSorted) {
        // Finds the place after equal texts, ignoring case: adding "A" to "a", "B" gives index 1.
        // This relies on the items being in order, which InsertString with a chosen index does not
        // check.
        at = std::upper_bound(m_items.begin(), m_items.end(), text, [](const QString& value, const Item& item) {
            return QString::compare(value, item.text, Qt::CaseInsensitive) < 0;
        });
    }
    // Turned into an index before inserting, because the insertion may invalidate the iterator.
    const int index = static_cast<int>(at - m_items.begin());
    return InsertString(index, text);
}

int CMCListBox::InsertString(int index, const QString& text) {
    if (index == -1) index = GetCount();
    // An index equal to the count is allowed and appends.
    if (index < 0 || index > GetCount()) return LB_ERR;
    m_items.insert(m_items.begin() + index, Item{text, 0});
    // With item 2 selected, inserting at 1 makes it item 3. No selection (-1) is below any valid
    // index and stays.
    if (m_nCurSel >= index) ++m_nCurSel;
    update();
    return index;
}

int CMCListBox::DeleteString(int index) {
    if (index < 0 || index >= GetCount()) return LB_ERR;
    m_items.erase(m_items.begin() + index);
    if (m_nCurSel == index) {
        // Deleting the selected item leaves none selected; no neighbour takes over.
        m_nCurSel = -1;
    } else if (m_nCurSel > index) {
        --m_nCurSel;
    }
    update();
    return GetCount();
}

void CMCListBox::ResetContent() {
    m_items.clear();
    m_nCurSel = -1;
    m_nTopIndex = 0;
    update();
}

int CMCListBox::Find(int start, const QString& text, bool bExact) const {
    const int count = GetCount();
    if (count == 0) return LB_ERR;
    // The search begins after `start` and wraps, testing `start` itself last: with 5 items and
    // start 2 the order is 3, 4, 0, 1, 2. Start 4 gives 5, which the remainder below brings to 0.
    const int first = (start < 0 || start >= count) ? 0 : start + 1;
    for (int step = 0; step < count; ++step) {
        const int index = (first + step) % count;
        const QString& item = m_items[static_cast<std::size_t>(index)].text;
        const bool bMatch = bExact ? QString::compare(item, text, Qt::CaseInsensitive) == 0
                                   : item.startsWith(text, Qt::CaseInsensitive);
        if (bMatch) return index;
    }
    return LB_ERR;
}

int CMCListBox::FindString(int start, const QString& text) const { return Find(start, text, false); }

int CMCListBox::FindStringExact(int start, const QString& text) const { return Find(start, text, true); }

int CMCListBox::SelectString(int start, const QString& text) {
    const int index = FindString(start, text);
    if (index == LB_ERR) return LB_ERR;
    return SetCurSel(index);
}

QString CMCListBox::GetText(int index) const {
    if (index < 0 || index >= GetCount()) return {};
    return m_items[static_cast<std::size_t>(index)].text;
}

std::uintptr_t CMCListBox::GetItemData(int index) const {
    // LB_ERR made unsigned, so an item storing that same value cannot be told from a bad index.
    if (index < 0 || index >= GetCount()) return static_cast<std::uintptr_t>(LB_ERR);
    return m_items[static_cast<std::size_t>(index)].data;
}

int CMCListBox::SetItemData(int index, std::uintptr_t data) {
    if (index < 0 || index >= GetCount()) return LB_ERR;
    m_items[static_cast<std::size_t>(index)].data = data;
    return 0;
}

int CMCListBox::InitStorage(int count) {
    if (count < 0) return LB_ERR;
    // `count` is room beyond the present items; the answer is the total capacity, which may be
    // larger than asked.
    m_items.reserve(m_items.size() + static_cast<std::size_t>(count));
    return static_cast<int>(m_items.capacity());
}

int CMCListBox::SetCurSel(int index) {
    if (index < -1 || index >= GetCount()) return LB_ERR;
    if (index != m_nCurSel) {
        m_nCurSel = index;
        update();
    }
    // Clearing the selection answers LB_ERR although it worked, just like a bad index.
    if (index == -1) return LB_ERR;
    // Runs even when the selection is unchanged, to bring back an item scrolled out of view.
    ScrollIntoView(index);
    return index;
}

// With 4 visible rows, 10 items allow a top of 6; after 3 deletions the limit is 3, whatever is
// stored.
int CMCListBox::GetTopIndex() const { return std::min(m_nTopIndex, MaxTopIndex()); }

int CMCListBox::SetTopIndex(int index) {
    // An empty list accepts any index from 0 up, and the limit below makes it 0.
    if (index < 0 || (index >= GetCount() && GetCount() > 0)) return LB_ERR;
    const int top = std::min(index, MaxTopIndex());
    if (top != GetTopIndex()) update();
    m_nTopIndex = top;
    return 0;
}

int CMCListBox::SetItemHeight(int height) {
    // Heights are divisors when counting rows, so 0 must never be stored.
    if (height < 1 || height > 255) return LB_ERR;
    m_cyItem = height;
    update();
    return 0;
}

// Counts whole rows only: 50 pixels inside the border with rows of 16 give 3.
int CMCListBox::VisibleCount() const { return std::max(0, (height() - 2 * kBorder) / m_cyItem); }

// At least one row is assumed, so even a very low list can scroll to its last item.
int CMCListBox::MaxTopIndex() const { return std::max(0, GetCount() - std::max(1, VisibleCount())); }

void CMCListBox::ScrollIntoView(int index) {
    const int visible = std::max(1, VisibleCount());
    int top = GetTopIndex();
    if (index < top) top = index;
    // With 4 visible rows and top 2, item 7 gives top 4, showing 4 to 7; item 1 would simply
    // become the top.
    if (index >= top + visible) top = index - visible + 1;
    SetTopIndex(top);
}

bool CMCListBox::GetItemRect(int index, RECT* pRect) const {
    if (index < 0 || index >= GetCount() || pRect == nullptr) return false;
    // Measured from inside the border, which painting adds back. Rows scrolled off above get a
    // negative top.
    const int top = (index - GetTopIndex()) * m_cyItem;
    *pRect = RECT{0, top, width() - 2 * kBorder, top + m_cyItem};
    return true;
}

int CMCListBox::ItemFromPoint(const QPoint& point) const {
    const int x = point.x() - kBorder;
    const int y = point.y() - kBorder;
    // Negative offsets must be refused before the division: -3 / 16 is 0 and would hit the top
    // row.
    if (x < 0 || x >= width() - 2 * kBorder || y < 0 || y >= height() - 2 * kBorder) return -1;
    const int index = GetTopIndex() + y / m_cyItem;
    return index < GetCount() ? index : -1;
}

void CMCListBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Base));
    painter.setPen(colours.color(QPalette::Shadow));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // Keeps a partly visible last row from painting over the border.
    painter.setClipRect(rect().adjusted(kBorder, kBorder, -kBorder, -kBorder));
    const int first = GetTopIndex();
    // One row more than fits whole, so that the cut-off row at the bottom is drawn.
    const int last = std::min(GetCount(), first + VisibleCount() + 1);
    for (int index = first; index < last; ++index) {
        RECT item{};
        GetItemRect(index, &item);
        const QRect area(item.left + kBorder, item.top + kBorder, item.right - item.left, m_cyItem);
        const bool bSelected = index == m_nCurSel;
        if (bSelected) painter.fillRect(area, colours.color(QPalette::Highlight));
        painter.setPen(colours.color(bSelected ? QPalette::HighlightedText : QPalette::Text));
        painter.drawText(area.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         m_items[static_cast<std::size_t>(index)].text);
    }
}

void CMCListBox::mouseMoveEvent(QMouseEvent* pEvent) {
    const int index = ItemFromPoint(pEvent->position().toPoint());
    // Reaching the partly visible bottom row also scrolls it into view. The selection stays when
    // the pointer leaves the rows, and the parent is not told.
    if (index >= 0 && index != m_nCurSel) SetCurSel(index);
}

void CMCListBox::mousePressEvent(QMouseEvent* pEvent) {
    if (pEvent->button() != Qt::LeftButton) return;
    const int index = ItemFromPoint(pEvent->position().toPoint());
    if (index < 0) return;
    // The header lives only during this call, so the parent must not keep its address.
    NotifyHeader header{this, GetDlgCtrlID(), kItemPressed};
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_NOTIFY, GetDlgCtrlID(), reinterpret_cast<LPARAM>(&header));
    // The parent was told while the old selection still stood. If it removed items meanwhile,
    // SetCurSel refuses an index past the end.
    SetCurSel(index);
}

bool CMCListBox::PreTranslateMessage(const KeyMsg& msg) { return CallAppKeyboardHook(msg); }

}  // namespace lyr
