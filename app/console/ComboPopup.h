#pragma once
// The drop-down of the skinned combo box: a borderless pop-up window with
// the list, a skinned scroll bar and, when enabled, two auto-repeat arrow
// buttons. It opens with the selected item level with the closed control,
// kept inside the work area; the highlight follows the mouse; a press on an
// item commits it. Esc or a click elsewhere (Qt closes a pop-up then) hides
// it without a commit, and the list's selection goes back to what it was.

#include <QPointer>
#include <QWidget>

#include "app/console/MCListBox.h"
#include "app/console/MCScrollBar.h"
#include "app/console/RepeatButton.h"
#include "platform/ui/Wnd.h"

namespace lyr {

class CMCComboBox;

class CMCComboPopup : public CWndOn<QWidget> {
public:
    // Pictures of the arrow buttons and the scroll bar.
    static constexpr UINT kUpNormal = 152;
    static constexpr UINT kUpPushed = 151;
    static constexpr UINT kUpDisabled = 155;
    static constexpr UINT kDownNormal = 154;
    static constexpr UINT kDownPushed = 153;
    static constexpr UINT kDownDisabled = 156;
    static constexpr UINT kTrack = 20817;
    static constexpr UINT kThumb = 20819;

    CMCComboPopup();
    ~CMCComboPopup() override;

    // The hidden pop-up window of `pCombo` with its list (sorted or not),
    // scroll bar and arrow buttons as enabled; false without a combo.
    bool Create(CMCComboBox* pCombo, bool bSorted);

    // -1 keeps a value.
    void SetSizes(int cyArrow, int cyItem, int nMaxVisible, int cxScroll);
    // Applied to the windows there are at once.
    void SetIds(int nListId, int nScrollId, int nUpId, int nDownId);
    // Before Create they choose what it makes; after, they make or destroy
    // the windows (placed at the next placement).
    void EnableArrows(bool bEnable);
    void EnableScrollBar(bool bEnable);

    // Places the pop-up against a rectangle in screen coordinates (the
    // closed control's).
    void PositionPopup(const RECT& control);
    // Placed against the control, scroll state updated, selection saved, shown.
    void Open(const RECT& control);
    // The scroll bar's range and position and the arrow buttons' states from
    // the list's top index.
    void UpdateScrollState();

    CMCListBox* GetList() const { return m_pList.data(); }
    CMCScrollBar* GetScrollBar() const { return m_pScrollBar.data(); }
    CMCRepeatButton* GetUpButton() const { return m_pUpButton.data(); }
    CMCRepeatButton* GetDownButton() const { return m_pDownButton.data(); }
    int ArrowHeight() const { return m_cyArrow; }
    int ItemHeight() const { return m_cyItem; }
    int MaxVisible() const { return m_nMaxVisible; }
    int SavedSelection() const { return m_nSavedSel; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool PreTranslateMessage(const KeyMsg& msg) override;

protected:
    // A close request (a click elsewhere) hides it.
    void OnClose() override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void hideEvent(QHideEvent* pEvent) override;

private:
    bool MakeList(bool bSorted);
    void MakeScrollBar();
    void MakeArrows();
    void DestroyScrollBar();
    void DestroyArrows();
    void UpdateArrowStates();
    void OnScroll(UINT code, int nThumbPos);
    void Commit();

    CMCComboBox* m_pCombo = nullptr;
    int m_nListId = 0;
    int m_nScrollId = -1;
    int m_nUpId = -1;
    int m_nDownId = -1;
    int m_cyArrow = 12;
    int m_cyItem = 14;
    int m_nMaxVisible = 9;
    int m_cxScroll = 11;
    int m_nSavedSel = -1;
    QPointer<CMCListBox> m_pList;
    QPointer<CMCRepeatButton> m_pUpButton;
    QPointer<CMCRepeatButton> m_pDownButton;
    QPointer<CMCScrollBar> m_pScrollBar;
    int m_bArrows = 0;
    int m_bScrollBar = 1;
};

}  // namespace lyr
