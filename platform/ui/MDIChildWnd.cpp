#include "platform/ui/MDIChildWnd.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include <string>

#include "platform/ui/Document.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/WinApp.h"

namespace lyr {

CMDIChildWnd::CMDIChildWnd() : m_pLayout(new QVBoxLayout(this)) {
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->setSpacing(0);
}

bool CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwStyle, CWnd* pParentWnd, CCreateContext* pContext) {
    m_nIDHelp = nIDResource;
    auto* parent = dynamic_cast<CMDIFrameWnd*>(pParentWnd);
    if (parent == nullptr) parent = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    return Create(dwStyle, parent, pContext);
}

bool CMDIChildWnd::Create(DWORD dwStyle, CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
    if (pParentWnd == nullptr || pParentWnd->IsDestroyed()) return false;
    if (pParentWnd->GetMaximizeFirstChild() && pParentWnd->MDIGetActive() == nullptr) dwStyle |= WS_MAXIMIZE;
    m_dwStyle = dwStyle;
    m_pSubWindow = pParentWnd->AddChildFrame(this);
    m_createdSize = m_pSubWindow->size();
    return OnCreateClient(pContext);
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const { return dynamic_cast<CMDIFrameWnd*>(GetParentFrame()); }

QMdiSubWindow* CMDIChildWnd::GetSubWindow() const { return m_pSubWindow.data(); }

void CMDIChildWnd::MDIActivate() {
    if (CMDIFrameWnd* frame = GetMDIFrame()) frame->MDIActivate(this);
}

void CMDIChildWnd::MDIMaximize() {
    if (m_pSubWindow) m_pSubWindow->showMaximized();
}

void CMDIChildWnd::MDIRestore() {
    if (m_pSubWindow) m_pSubWindow->showNormal();
}

bool CMDIChildWnd::IsZoomed() const { return m_pSubWindow && m_pSubWindow->isMaximized(); }

bool CMDIChildWnd::IsIconic() const { return m_pSubWindow && m_pSubWindow->isMinimized(); }

void CMDIChildWnd::ActivateFrame(int) {
    if (!m_pSubWindow || IsDestroyed()) return;
    if (!m_pSubWindow->isVisible()) {
        // A window its document kind did not size opens at the default size of
        // a document window, three quarters of the frame's client area, not at
        // the few pixels its empty layout asks for.
        QMdiArea* area = m_pSubWindow->mdiArea();
        if (area != nullptr && m_pSubWindow->size() == m_createdSize) {
            m_pSubWindow->resize(area->viewport()->size() * 3 / 4);
        }
        if (m_dwStyle & WS_MAXIMIZE) {
            m_pSubWindow->showMaximized();
        } else {
            m_pSubWindow->show();
        }
    }
    MDIActivate();
}

void CMDIChildWnd::OnUpdateFrameTitle(bool) {
    CDocument* doc = GetActiveDocument();
    std::string title = doc != nullptr ? doc->GetTitle() : std::string();
    if (m_nWindow > 0) title += ":" + std::to_string(m_nWindow);
    setWindowTitle(QString::fromStdString(title));
}

void CMDIChildWnd::SetClientWidget(QWidget* pClient) {
    if (pClient != nullptr && m_pLayout->indexOf(pClient) < 0) m_pLayout->addWidget(pClient);
}

void CMDIChildWnd::OnDestroy() {
    CFrameWnd::OnDestroy();
    if (CMDIFrameWnd* frame = GetMDIFrame()) frame->OnMDIChildDestroyed(this);
}

void CMDIChildWnd::PostNcDestroy() {
    // The sub-window goes with the frame (and deletes it).
    if (QMdiSubWindow* sub = m_pSubWindow.data()) {
        sub->deleteLater();
    } else {
        deleteLater();
    }
}

UINT CMDIChildWnd::GetSizeType() const {
    if (IsIconic()) return SIZE_MINIMIZED;
    if (IsZoomed()) return SIZE_MAXIMIZED;
    return SIZE_RESTORED;
}

}  // namespace lyr
