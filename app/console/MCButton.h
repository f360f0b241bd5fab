#pragma once
// The console's bitmap buttons: owner-drawn from pictures of the picture
// cache, up to three visual states (off, on, blinking...), each with a normal
// and a pushed picture, disabled pictures and an optional transparency mask.
// A click tells the parent (WM_COMMAND, BN_CLICKED); a fast second click
// counts as a press. CMCToggleButton latches between the normal and the
// pushed picture at every press.

#include <QAbstractButton>
#include <QPointer>

#include <array>
#include <string>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/ui/Wnd.h"

namespace lyr {

class CMCButton : public CWndOn<QAbstractButton> {
public:
    // Picture slots: normal 0..2, pushed 3..5, disabled 6..8, the mask.
    static constexpr int kPushed = 3;
    static constexpr int kDisabled = 6;
    static constexpr int kMask = 9;
    static constexpr int kSlots = 10;

    // Not yet a control: Create or SubclassDlgItem makes it one.
    CMCButton();

    // Keys pressed here go to the program's keyboard hook first.
    bool PreTranslateMessage(const KeyMsg& msg) override;
    // A hidden child control of `pParent` on the rectangle, with the pictures
    // of states 0 to 2 (0 = none).
    CMCButton(const std::string& text, int left, int top, int right, int bottom, CWnd* pParent, UINT nID,
              UINT normal0, UINT pushed0, UINT normal1 = 0, UINT pushed1 = 0, UINT normal2 = 0, UINT pushed2 = 0);

    // Makes it a child control of `pParent` (shown with WS_VISIBLE); false without a parent.
    bool Create(const std::string& text, DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID);
    // Takes the place of the dialog's button of that id: its rectangle, text,
    // id and state; the dialog's button is hidden and gets this button's
    // clicks, so the dialog's own handling stays. False when there is no
    // such button.
    bool SubclassDlgItem(UINT nID, CWnd* pParent);

    // Slots 0, 3, 1, 4, 2, 5; the first two always, the others when not 0.
    // True when every picture asked for was found.
    bool LoadImages(UINT normal0, UINT pushed0, UINT normal1 = 0, UINT pushed1 = 0, UINT normal2 = 0,
                    UINT pushed2 = 0);
    // Slots 6 to 8; the first always, the others when not 0.
    bool LoadDisabledImages(UINT disabled0, UINT disabled1 = 0, UINT disabled2 = 0);
    bool SetMask(UINT nID);

    // 0 to 2; another value changes nothing.
    void SetState(int nState);
    int GetState() const { return m_nState; }

    // The slot drawn now, given whether the button is pushed; -1 for none.
    virtual int PictureSlot(bool bPushed) const;
    // Draws the button as it is now into `rect` (what its paint does).
    void DrawItem(DeviceContext& dc, const RECT& rect, bool bPushed) const;
    Bitmap* Picture(int slot) const { return m_pImages[static_cast<std::size_t>(slot)]; }

protected:
    // After Create (what the control takes from its new window).
    virtual void OnCreate() {}

    void paintEvent(QPaintEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;

    std::array<Bitmap*, kSlots> m_pImages{};
    std::array<SIZE, kSlots> m_sizeImages{};
    int m_nState = 0;

private:
    bool LoadSlot(int slot, UINT nID);
    void OnClicked();

    QPointer<QAbstractButton> m_pSubclassed;
};

class CMCToggleButton : public CMCButton {
public:
    using CMCButton::CMCButton;

    void SetToggle(bool bToggled);
    bool GetToggle() const { return m_bToggled != 0; }

    int PictureSlot(bool bPushed) const override;

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;

private:
    int m_bToggled = 0;
};

}  // namespace lyr
