#pragma once
// A dynamic splitter: one column of at most two rows of panes (views of one
// document). It starts with one pane; SplitRow adds a second row below with
// a new view of the same kind, DeleteRow removes one. Panes have the ids
// AFX_IDW_PANE_FIRST + 16 * row. The panes are the QSplitter's widgets. Each
// row has a vertical scroll bar (its view's own) and the column one
// horizontal bar that all panes share. The bars always keep their room, so
// the panes keep their width; a bar shows only while there is something to
// scroll (the shared one while any pane can scroll across). Dragging the bar
// so that a pane becomes smaller than the minimum size removes that row.
//
// A static splitter (CreateStatic) has its rows from the start, each pane
// made by its owner; dragging the bar only moves it.
//
// ExchangeRowPanes moves the pane of row 0 to row 1 and back: the view object
// keeps its state (and keeps working) in its new place. A split box above
// the vertical bar splits the single row where it is dropped.

#include <QWidget>

#include <vector>

#include "platform/ui/CommandIds.h"
#include "platform/ui/CreateContext.h"
#include "platform/ui/Wnd.h"

class QScrollBar;
class QSplitter;

namespace lyr {

class CView;

class CSplitterWnd : public CWndOn<QWidget> {
public:
    CSplitterWnd();

    // Makes the splitter in `pParent` (a frame takes it as its client) with
    // its first pane from the context's view kind, which is also the kind of
    // the panes later splits make.
    bool CreateDynamic(CWnd* pParent, int nMaxRows, SIZE sizeMin, CCreateContext* pContext,
                       UINT nID = AFX_IDW_PANE_FIRST);

    // Makes a static splitter in `pParent` (a frame takes it as its client):
    // `nRows` rows (1 or 2) that the user cannot add or remove, each filled
    // by CreateView with a context; no split box and no shared horizontal
    // bar (each pane scrolls by its own bars).
    bool CreateStatic(CWnd* pParent, int nRows, UINT nID = AFX_IDW_PANE_FIRST);
    bool IsStatic() const { return m_bStatic; }

    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    int GetColumnCount() const { return m_rows.empty() ? 0 : 1; }
    int GetMaxRowCount() const { return m_nMaxRows; }
    CWnd* GetPane(int row, int col) const;
    int IdFromRowCol(int row, int col) const;
    // Whether the window is one of the panes, and where.
    bool IsChildPane(const CWnd* pWnd, int* pRow, int* pCol) const;
    // The frame's active view when it is one of the panes.
    CWnd* GetActivePane(int* pRow = nullptr, int* pCol = nullptr) const;
    void SetActivePane(int row, int col);

    // The height the row should have, and its minimum.
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    // Gives the rows their ideal heights.
    void RecalcLayout();

    // The bar that pane (row) scrolls with: SB_VERT the row's, SB_HORZ the column's.
    QScrollBar* GetScrollBar(int nBar, int row) const;
    // Shows the shared horizontal bar while any pane can scroll across.
    void UpdateSharedBar();
    // The shared horizontal bar did an action (QAbstractSlider::SliderAction; 0 with bReleased).
    void OnHorizontalBarAction(int action, bool bReleased);

    // Makes the view at (row, col); without a context (a split) it shows the
    // active pane's document and gets its initial update.
    virtual bool CreateView(int row, int col, const ViewFactory& viewClass, SIZE sizeInit, CCreateContext* pContext);
    // Destroys the pane at (row, col); the other pane becomes active when it was.
    virtual void DeleteView(int row, int col);
    // Splits the single row: the upper pane keeps `cyBefore` pixels. False
    // when there is no room for two panes of the minimum size.
    virtual bool SplitRow(int cyBefore);
    // Removes a row of two; the remaining pane becomes row 0.
    virtual void DeleteRow(int rowDelete);
    // Moves the panes of two rows to each other's place; answers the row count.
    int ExchangeRowPanes();

    // The split box above the vertical scroll bar: dragged and dropped, it
    // splits the single row at the drop height (through SplitRow). Shown
    // while a split is possible.
    QWidget* GetSplitBox() const { return m_pSplitBox; }
    void OnSplitBoxDropped(int yInPanes);

protected:
    // The context of a pane made by a split: the active pane's document.
    CCreateContext MakeSplitContext() const;
    // Makes the view object and its window in (row, col) from a context.
    CView* CreatePaneView(int row, int col, const ViewFactory& viewClass, CCreateContext& context);
    // The split bar moved or the rows were laid out again.
    virtual void OnRowsResized();

private:
    struct Row {
        CWnd* pPane = nullptr;
        int cyIdeal = 0;
        int cyMin = 0;
    };
    void PlacePane(int row, CWnd* pPane);
    void OnSplitterMoved();
    void ShowSplitBox();

    QSplitter* m_pSplitter;
    QScrollBar* m_pHBar;
    QWidget* m_pHBarCorner;
    QWidget* m_pSplitBox;
    std::vector<Row> m_rows;
    int m_nMaxRows = 1;
    bool m_bStatic = false;
    SIZE m_sizeMin{};
    ViewFactory m_pDynamicViewClass;
};

}  // namespace lyr
