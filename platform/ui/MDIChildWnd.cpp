#include "platform/ui/MDIChildWnd.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QVBoxLayout>

#include <string>

#include "platform/ui/CascadePlacement.h"
#include "platform/ui/CreateContext.h"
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
    if (pContext != nullptr) m_pCreatingTemplate = pContext->m_pNewDocTemplate;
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
        // Also a maximised window: its place is where it goes back to.
        if (area != nullptr) PlaceInArea(*area);
        if (m_dwStyle & WS_MAXIMIZE) {
            m_pSubWindow->showMaximized();
        } else {
            m_pSubWindow->show();
        }
    }
    MDIActivate();
}

void CMDIChildWnd::PlaceInArea(QMdiArea& area) {
    const QSize space = area.viewport()->size();
    m_pSubWindow->resize(m_pSubWindow->size().boundedTo(space));
    // The area placed the window as it joined, before it had its size: the
    // free corner it found may leave most of the window beyond the area.
    std::vector<QPoint> taken;
    const auto others = area.subWindowList();
    for (const QMdiSubWindow* other : others) {
        if (other == m_pSubWindow || !other->isVisible() || other->isMinimized()) continue;
        // A maximised window goes back to where it was placed.
        const auto* child = dynamic_cast<const CMDIChildWnd*>(other->widget());
        taken.push_back(other->isMaximized() && child != nullptr ? child->m_placedAt : other->pos());
    }
    const int step = m_pSubWindow->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, m_pSubWindow);
    m_placedAt = CascadePosition(space, m_pSubWindow->size(), taken, step);
    m_pSubWindow->move(m_placedAt);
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
