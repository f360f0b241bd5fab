#pragma once
// The console's drop-down list (instruments, ports, channels): a label with
// the selected item's text and an optional small bitmap button; a click on
// either opens the pop-up list (CMCComboPopup). A committed choice reaches
// the parent as the platform's combo boxes report it: WM_COMMAND with
// CBN_SELCHANGE. It can take the place of a combo box of a dialog, whose
// items it copies.
//
// Child ids for control id n: label 2n + 1, unroll button 2n + 2, list
// 2n + 3, scroll bar 2n + 4, up button 2n + 5, down button 2n + 6.

#include <QFont>
#include <QPointer>
#include <QWidget>

#include <cstdint>

#include "app/console/ComboPopup.h"
#include "app/console/MCButton.h"
#include "app/console/NotifyingLabel.h"
#include "platform/ui/Wnd.h"

class QComboBox;
class QCursor;

namespace lyr {

class CMCComboBox : public CWndOn<QWidget> {
public:
    static constexpr UINT kUnrollNormal = 148;
    static constexpr UINT kUnrollMask = 149;
    static constexpr UINT kUnrollPushed = 150;
    static constexpr UINT kHandCursor = 219;

    CMCComboBox();
    ~CMCComboBox() override;

    // Keys pressed here go to the program's keyboard hook first.
    bool PreTranslateMessage(const KeyMsg& msg) override;

    // `rect` in the parent's client coordinates; CBS_SORT sorts the list.
    bool Create(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID);
    // Takes the place of the dialog's combo box of that id (whose id becomes
    // nID / 2), with its rectangle, style, font, items and selection.
    bool ReplaceComboBox(UINT nID, CWnd* pDialog);
    // The combo box's items (text and item data) and its selection.
    void CopyFrom(const QComboBox& combo);

    // The list's answer; -1 leaves the label as it is.
    int SetCurSel(int index);
    int GetCurSel() const;
    int GetCount() const;
    std::uintptr_t GetItemData(int index) const;
    int SetItemData(int index, std::uintptr_t data);
    int GetTopIndex() const;
    int SetTopIndex(int index);
    int AddString(const QString& text);
    int DeleteString(int index);
    int InsertString(int index, const QString& text);
    void ResetContent();
    int FindString(int start, const QString& text) const;
    int FindStringExact(int start, const QString& text) const;
    // Selects in the list only; the label keeps its text.
    int SelectString(int start, const QString& text);
    int InitStorage(int count);
    // index -1: the closed control's height (top, left and right kept), 0;
    // otherwise the list's item height and the list's answer.
    int SetItemHeight(int index, int height);

    // Places the control, its label and button and the pop-up for a
    // rectangle in screen coordinates.
    void MoveTo(int left, int top, int right, int bottom);
    void SetId(UINT nID);
    // TA_RIGHT, TA_CENTER, anything else left.
    void SetTextAlign(unsigned align);
    // Takes effect at Create; after it, makes or destroys the button at once.
    void EnableUnrollButton(bool bEnable);
    // -1 keeps a value; the last four are the pop-up's.
    void SetSizes(int cxUnroll, int cyUnroll, int cyArrow, int cyItem, int nMaxVisible, int cxScroll);
    // For the label and the list.
    void SetFont(const QFont& font);

    QString GetDisplayText() const;
    NotifyingLabel* GetDisplay() const { return m_pDisplay.data(); }
    CMCButton* GetUnrollButton() const { return m_pUnrollButton.data(); }
    CMCComboPopup* GetPopup() const { return m_pPopup.data(); }

    // The pop-up's commit: the label shows the item and the parent is told.
    void OnItemCommitted(int index);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CMCListBox* List() const;
    bool MakeUnrollButton();
    RECT ScreenRect() const;

    DWORD m_nStyle = 0;
    QPointer<NotifyingLabel> m_pDisplay;
    QPointer<CMCButton> m_pUnrollButton;
    QPointer<CMCComboPopup> m_pPopup;
    const QCursor* m_hHandCursor = nullptr;
    int m_bUnrollButton = 0;
    int m_cxUnroll = 14;
    int m_cyUnroll = 14;
};

}  // namespace lyr
