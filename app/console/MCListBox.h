#pragma once
// The list of the skinned combo box's drop-down: strings with item data, a
// selection, a top index and one item height, drawn inside a one-pixel
// border. Hovering over an item selects it; a press on an item tells the
// parent first (WM_NOTIFY, code kItemPressed) and then selects it.
//
// Answers as the platform's list boxes do: indexes, LB_ERR (-1) for a bad
// index, a case-insensitive prefix search that wraps around.

#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "platform/ui/Wnd.h"

namespace lyr {

inline constexpr int LB_ERR = -1;

class CMCListBox : public CWndOn<QWidget> {
public:
    // The WM_NOTIFY code of a press on an item.
    static constexpr UINT kItemPressed = 1;
    static constexpr int kDefaultItemHeight = 14;

    CMCListBox() = default;

    // Keys pressed here go to the program's keyboard hook first.
    bool PreTranslateMessage(const KeyMsg& msg) override;

    // A shown child of `pParent`; sorted lists insert new strings in order.
    bool Create(bool bSorted, const RECT& rect, CWnd* pParent, UINT nID);

    int GetCount() const { return static_cast<int>(m_items.size()); }
    // The new item's index.
    int AddString(const QString& text);
    // At `index` (-1: at the end); LB_ERR past the end.
    int InsertString(int index, const QString& text);
    // The number of items left; LB_ERR for a bad index.
    int DeleteString(int index);
    void ResetContent();
    // The first item after `start` (-1: from the first) that begins with
    // `text`, ignoring case and wrapping around; LB_ERR when none does.
    int FindString(int start, const QString& text) const;
    // The same for the whole string.
    int FindStringExact(int start, const QString& text) const;
    // Selects what FindString finds; its index or LB_ERR.
    int SelectString(int start, const QString& text);
    QString GetText(int index) const;
    std::uintptr_t GetItemData(int index) const;
    int SetItemData(int index, std::uintptr_t data);
    // Room for `count` more items; the number of items it can then hold.
    int InitStorage(int count);

    int GetCurSel() const { return m_nCurSel; }
    // -1 clears the selection and answers LB_ERR; the selected item is
    // scrolled into view.
    int SetCurSel(int index);
    // Kept so that the last page stays full, also when the list grows.
    int GetTopIndex() const;
    int SetTopIndex(int index);
    int GetItemHeight() const { return m_cyItem; }
    // 1 to 255 pixels; LB_ERR otherwise.
    int SetItemHeight(int height);

    // Whole items the list shows at its present height.
    int VisibleCount() const;
    // The item's rectangle in the area inside the border; false for a bad index.
    bool GetItemRect(int index, RECT* pRect) const;
    // The item under a point of the widget; -1 below the last item or outside.
    int ItemFromPoint(const QPoint& point) const;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;

private:
    struct Item {
        QString text;
        std::uintptr_t data = 0;
    };
    static constexpr int kBorder = 1;

    int MaxTopIndex() const;
    void ScrollIntoView(int index);
    int Find(int start, const QString& text, bool bExact) const;

    std::vector<Item> m_items;
    bool m_bSorted = false;
    int m_nCurSel = -1;
    int m_nTopIndex = 0;
    int m_cyItem = kDefaultItemHeight;
};

}  // namespace lyr
