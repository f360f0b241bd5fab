#pragma once
// A document window inside the MDI main frame: a Qt MDI sub-window whose
// client is a view or a splitter of views.

#include <QPointer>
#include <QWidget>

#include "platform/ui/FrameWnd.h"

class QMdiArea;
class QMdiSubWindow;
class QVBoxLayout;

namespace lyr {

class CMDIFrameWnd;

class CMDIChildWnd : public CWndOn<QWidget, CFrameWnd> {
public:
    CMDIChildWnd();

    // Joins the MDI frame (the main window when `pParentWnd` is not one)
    // hidden, and creates the client; ActivateFrame shows it.
    bool LoadFrame(UINT nIDResource, DWORD dwStyle, CWnd* pParentWnd, CCreateContext* pContext) override;
    // The creation proper: WS_MAXIMIZE opens the window maximised, as does
    // the MDI frame's maximise-first-child option when no child is active.
    virtual bool Create(DWORD dwStyle, CMDIFrameWnd* pParentWnd, CCreateContext* pContext);

    CMDIFrameWnd* GetMDIFrame() const;
    QMdiSubWindow* GetSubWindow() const;

    void MDIActivate();
    void MDIMaximize();
    void MDIRestore();
    bool IsZoomed() const;
    bool IsIconic() const;

    void ActivateFrame(int nCmdShow = -1) override;
    // Caption: the document's title, with ":n" when it has several windows.
    void OnUpdateFrameTitle(bool bAddToTitle) override;
    void SetClientWidget(QWidget* pClient) override;

protected:
    void OnDestroy() override;
    void PostNcDestroy() override;
    UINT GetSizeType() const override;

    DWORD m_dwStyle = 0;

private:
    // A window about to be shown the first time: inside the area's visible
    // part, cascaded from its top-left corner past the windows shown there.
    void PlaceInArea(QMdiArea& area);

    QVBoxLayout* m_pLayout;
    QPointer<QMdiSubWindow> m_pSubWindow;
    QSize m_createdSize;  // the size Qt gave the window; still it when nothing sized it
    QPoint m_placedAt;    // where PlaceInArea put the window
};

}  // namespace lyr
