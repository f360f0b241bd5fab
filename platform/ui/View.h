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
class QtPagedDC;
struct CCreateContext;
struct CPrintInfo;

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

    // Printing (ViewPrinting.cpp). OnPreparePrinting sets the page range and
    // answers whether to print (the base: DoPreparePrinting); each page gets
    // OnPreparePrintDC (the page's layout may change there) and OnPrint
    // (the base draws with OnDraw).
    virtual bool OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(DeviceContext& dc, CPrintInfo* pInfo);
    virtual void OnPreparePrintDC(DeviceContext& dc, CPrintInfo* pInfo);
    virtual void OnPrint(DeviceContext& dc, CPrintInfo* pInfo);
    virtual void OnEndPrinting(DeviceContext& dc, CPrintInfo* pInfo);
    // The print dialog over the info's printer and range (nothing asked when
    // the info is direct); false when cancelled.
    bool DoPreparePrinting(CPrintInfo* pInfo);
    // The print loop: the pages of the info's range into the paged device
    // context, with a progress dialog whose Cancel ends the job. Answers the
    // number of pages printed.
    int PrintPages(QtPagedDC& dc, CPrintInfo& info);
    // File > Print on the system's printer, and the standard print preview
    // (the same loop into the preview's pages). Views that print map them.
    void OnFilePrint();
    void OnFilePrintPreview();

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
