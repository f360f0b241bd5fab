#pragma once
// A bitmap button that keeps clicking while it is held: every repeat of the
// auto-repeat posts the parent WM_COMMAND (id, BN_CLICKED) with the button,
// so the parent handles it like a click; the button's own click follows at
// release as usual. Release, disabling and deactivation stop the repeats.
// The repeats carry the button's id as it is when they fire, so that a
// renumbered button (CMCComboBox::SetId) repeats under its new id.

#include "app/console/AutoRepeat.h"
#include "app/console/MCButton.h"

namespace lyr {

class CMCRepeatButton : public CMCButton, public CMCAutoRepeat {
public:
    CMCRepeatButton();
    CMCRepeatButton(const std::string& text, int left, int top, int right, int bottom, CWnd* pParent, UINT nID,
                    UINT normal0, UINT pushed0, UINT normal1 = 0, UINT pushed1 = 0, UINT normal2 = 0,
                    UINT pushed2 = 0);
    ~CMCRepeatButton() override;

    void OnRepeat() override;

protected:
    void OnCreate() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;

    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;

private:
    QPointer<QWidget> m_pParent;
};

}  // namespace lyr
