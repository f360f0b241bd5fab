#pragma once
// Views: windows that show a document and take the user's input on it.
//
// A view is created with a create context naming its document, gets
// OnInitialUpdate once before it is first shown (also a pane made by a
// split), OnUpdate whenever the document updates its views, OnActivateView
// when it becomes or stops being its frame's active view, and paints through
// OnPrepareDC and OnDraw on a device context. Commands go to the view first,
// then to its document.
//
// A view is a QAbstractScrollArea: it draws in the viewport, which is its
// client area; only the scroll view shows scroll bars.

#include <QAbstractScrollArea>

#include "platform/ui/Wnd.h"

class QPaintEvent;

namespace lyr {

class CDocument;
class CObject;
class DeviceContext;
struct CCreateContext;

class CView : public CWndOn<QAbstractScrollArea> {
public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }

    // Makes the view a child of `pParentWidget` with id `nID` and adds it to
    // the context's document; OnCreate may refuse (-1), and then the view is
    // left out of the document and false is answered.
    bool Create(QWidget* pParentWidget, UINT nID, CCreateContext* pContext);

    // Once before the view is first shown; the base calls OnUpdate(nullptr, 0, nullptr).
    virtual void OnInitialUpdate();
    // The document changed; the base repaints the whole view.
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    // The view became (bActivate) or stopped being its frame's active view;
    // the base takes the keyboard focus when activated.
    virtual void OnActivateView(bool bActivate, CView* pActivateView, CView* pDeactiveView);

    // Sets up the device context before drawing (the scroll view moves the
    // viewport origin by the scroll position).
    virtual void OnPrepareDC(DeviceContext& dc);
    virtual void OnDraw(DeviceContext& dc) = 0;

    // Called by the splitter when the view moved to another pane (its id
    // and shared scroll bars changed).
    virtual void OnPaneChanged();

    bool OnCmdMsg(UINT nID, CmdCode code, CCmdUI* pCmdUI) override;
    RECT GetClientRect() const override;

protected:
    friend class CDocument;

    // Window creation; -1 refuses it.
    virtual int OnCreate(CCreateContext* pContext);
    void OnDestroy() override;
    void PostNcDestroy() override;

    QWidget* ClientWidget() const override { return viewport(); }
    // The viewport's events: cursor choice and OnSize come from there.
    bool viewportEvent(QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;

    CDocument* m_pDocument = nullptr;

private:
    void LeaveDocumentAndFrame();
};

}  // namespace lyr
