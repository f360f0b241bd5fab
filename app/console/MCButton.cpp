/*
 * Turns Qt's button events into pictures and parent commands. The load methods fill an array of
 * slots with pointers owned by the shared picture cache. Painting then picks one slot from the
 * enabled, pressed and state values and draws it with the common mask. Qt's clicked signal ends in
 * OnClicked, which either clicks the dialog button this one replaced or notifies the parent. The
 * toggle variant picks its slot from a latch that flips on the press, before the click is
 * reported.
 */
#include "app/console/MCButton.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPaintEvent>

#include "app/console/ControlNotify.h"
#include "app/console/GdiCache.h"
#include "app/console/PictureDraw.h"
#include "platform/gfx/qt/QtWidgetDC.h"
#include "platform/ui/DlgItems.h"
#include "platform/ui/AppKeyboardHook.h"

namespace lyr {

// The other constructor delegates here, so the signal is connected once per button.
CMCButton::CMCButton() {
    QObject::connect(this, &QAbstractButton::clicked, this, [this] { OnClicked(); });
}

CMCButton::CMCButton(const std::string& text, int left, int top, int right, int bottom, CWnd* pParent, UINT nID,
                     UINT normal0, UINT pushed0, UINT normal1, UINT pushed1, UINT normal2, UINT pushed2)
    : CMCButton() {
    // OnCreate runs inside this constructor, so an override in a derived class is not reached.
    Create(text, WS_CHILD, RECT{left, top, right, bottom}, pParent, nID);
    LoadImages(normal0, pushed0, normal1, pushed1, normal2, pushed2);
}

bool CMCButton::Create(const std::string& text, DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID) {
    if (pParent == nullptr) return false;
    setParent(pParent->GetWidget());
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    setText(QString::fromStdString(text));
    SetDlgCtrlID(nID);
    // Must follow setParent, which leaves a widget hidden.
    setVisible((dwStyle & WS_VISIBLE) != 0);
    OnCreate();
    return true;
}

bool CMCButton::SubclassDlgItem(UINT nID, CWnd* pParent) {
    if (pParent == nullptr) return false;
    auto* original = qobject_cast<QAbstractButton*>(GetDlgItem(pParent->GetWidget(), nID));
    // After a first success the id belongs to this button, so a repeated call finds itself and
    // stops here.
    if (original == nullptr || original == this) return false;
    setParent(original->parentWidget());
    setGeometry(original->geometry());
    setText(original->text());
    setEnabled(original->isEnabled());
    // isHidden is false for a button whose dialog has merely not been shown yet; isVisible would
    // wrongly hide this one.
    setVisible(!original->isHidden());
    // The id is this button's now: lookups by id find it.
    SetDlgItemID(original, 0);
    SetDlgCtrlID(nID);
    original->hide();
    m_pSubclassed = original;
    OnCreate();
    return true;
}

bool CMCButton::LoadSlot(int slot, UINT nID) {
    const auto index = static_cast<std::size_t>(slot);
    // The cache writes a size only along with a picture, so a failed load must not keep the old
    // one.
    m_sizeImages[index] = SIZE{};
    m_pImages[index] = CGdiCache::Instance().GetBitmap(nID, &m_sizeImages[index]);
    return m_pImages[index] != nullptr;
}

bool CMCButton::LoadImages(UINT normal0, UINT pushed0, UINT normal1, UINT pushed1, UINT normal2, UINT pushed2) {
    bool bAll = LoadSlot(0, normal0);
    // LoadSlot stands before && so that it runs even after an earlier picture was missing.
    bAll = LoadSlot(kPushed, pushed0) && bAll;
    if (normal1 != 0) bAll = LoadSlot(1, normal1) && bAll;
    if (pushed1 != 0) bAll = LoadSlot(kPushed + 1, pushed1) && bAll;
    if (normal2 != 0) bAll = LoadSlot(2, normal2) && bAll;
    if (pushed2 != 0) bAll = LoadSlot(kPushed + 2, pushed2) && bAll;
    return bAll;
}

bool CMCButton::LoadDisabledImages(UINT disabled0, UINT disabled1, UINT disabled2) {
    LoadSlot(kDisabled, disabled0);
    if (disabled1 != 0) LoadSlot(kDisabled + 1, disabled1);
    if (disabled2 != 0) LoadSlot(kDisabled + 2, disabled2);
    return true;
}

bool CMCButton::SetMask(UINT nID) { return LoadSlot(kMask, nID); }

void CMCButton::SetState(int nState) {
    // The range keeps slot indexes inside their groups of three; an unchanged state costs no
    // repaint.
    if (nState < 0 || nState > 2 || nState == m_nState) return;
    m_nState = nState;
    update();
}

int CMCButton::PictureSlot(bool bPushed) const {
    // Pushed in state 1 gives 3 + 1 = slot 4; released gives slot 1.
    if (isEnabled()) return (bPushed ? kPushed : 0) + m_nState;
    // A state without its own disabled picture shows the one of state 0.
    return kDisabled + (m_pImages[static_cast<std::size_t>(kDisabled + m_nState)] != nullptr ? m_nState : 0);
}

void CMCButton::DrawItem(DeviceContext& dc, const RECT& rect, bool bPushed) const {
    const int slot = PictureSlot(bPushed);
    if (slot < 0) return;
    const auto index = static_cast<std::size_t>(slot);
    DrawPicture(dc, rect, m_pImages[index], m_sizeImages[index], m_pImages[kMask]);
}

void CMCButton::paintEvent(QPaintEvent* pEvent) {
    QtWidgetDC dc(this, pEvent->rect());
    DrawItem(dc, GetClientRect(), isDown());
}

void CMCButton::mouseDoubleClickEvent(QMouseEvent* pEvent) {
    // A fast second click is a press like the first.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0), mapToGlobal(QPointF(0, 0)), pEvent->button(),
                      pEvent->buttons(), pEvent->modifiers());
    // Sent through normal delivery, so a toggle button flips on the second click too. The point
    // (0, 0) lies inside the button.
    QCoreApplication::sendEvent(this, &press);
}

void CMCButton::OnClicked() {
    if (m_pSubclassed) {
        // The pointer clears itself if the dialog deletes its button; clicks then go to the
        // parent.
        m_pSubclassed->click();
        return;
    }
    NotifyParent(*this, BN_CLICKED);
}

void CMCToggleButton::SetToggle(bool bToggled) {
    const int value = bToggled ? 1 : 0;
    if (value == m_bToggled) return;
    m_bToggled = value;
    update();
}

// Ignores pressing and disabling: latched in state 2 gives slot 5.
int CMCToggleButton::PictureSlot(bool) const { return (m_bToggled ? kPushed : 0) + m_nState; }

void CMCToggleButton::mousePressEvent(QMouseEvent* pEvent) {
    // The flip stays even when the press is released outside.
    if (pEvent->button() == Qt::LeftButton) {
        m_bToggled = 1 - m_bToggled;
        update();
    }
    // The flip comes first, so a parent told of the click already reads the new GetToggle.
    CMCButton::mousePressEvent(pEvent);
}

bool CMCButton::PreTranslateMessage(const KeyMsg& msg) { return CallAppKeyboardHook(msg); }

}  // namespace lyr
