/*
 * Stacks one or two panes in a vertical QSplitter, with a split box above and a shared horizontal
 * scroll bar below. m_rows records which pane sits in which row, and the panes' order and control
 * ids follow it. CreateDynamic starts with one row the user can split; CreateStatic sets a fixed
 * number of empty rows to be filled through CreateView. A split runs from the box through
 * SplitRow, CreateView and CreatePaneView to RecalcLayout, while a handle dragged below a row's
 * minimum leads from OnSplitterMoved to DeleteRow.
 */
#include "platform/ui/SplitterWnd.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

#include "platform/ui/CommandIds.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ScrollView.h"

namespace lyr {
namespace {

// The split box: a thin grip that the user drags down to where the split goes.
class SplitBox : public QWidget {
public:
    // The callback is called without a check, so it must not be empty. It receives the y of the
    // release in the box's own coordinates.
    SplitBox(QWidget* parent, std::function<void(int)> dropped) : QWidget(parent), m_dropped(std::move(dropped)) {
        setCursor(Qt::SplitVCursor);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Button);
        setToolTip(QStringLiteral("Split"));
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Qt sends the release to the widget that took the press, even when the pointer has left
        // it, so y can lie far below this thin box.
        if (event->button() == Qt::LeftButton) m_dropped(event->position().toPoint().y());
    }

private:
    std::function<void(int)> m_dropped;
};

}  // namespace

// Builds the layout shared by both kinds of splitter; CreateDynamic or CreateStatic must follow to
// give it rows. Subtracting the box's height turns its coordinates into those of the panes right
// below it: with a box 6 high, a drop at 206 means 200 in the panes.
CSplitterWnd::CSplitterWnd()
    : m_pSplitter(new QSplitter(Qt::Vertical, this)),
      m_pHBar(new QScrollBar(Qt::Horizontal, this)),
      m_pSplitBox(new SplitBox(this, [this](int y) { OnSplitBoxDropped(y - m_pSplitBox->height()); })) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The split box sits above the rows' vertical bars.
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addStretch(1);
    m_pSplitBox->setFixedSize(style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this), 6);
    // Hidden, it keeps its room: the panes do not change size when it goes.
    QSizePolicy policy = m_pSplitBox->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_pSplitBox->setSizePolicy(policy);
    top->addWidget(m_pSplitBox);
    layout->addLayout(top);
    m_pSplitBox->hide();
    layout->addWidget(m_pSplitter, 1);
    // The horizontal bar ends where the rows' vertical bars begin.
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    bottom->addWidget(m_pHBar, 1);
    m_pHBarCorner = new QWidget(this);
    m_pHBarCorner->setFixedWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    bottom->addWidget(m_pHBarCorner);
    layout->addLayout(bottom);
    // Lets the user drag a pane down to nothing, which OnSplitterMoved needs in order to see a
    // height below the row's minimum.
    m_pSplitter->setChildrenCollapsible(true);
    m_pHBar->setEnabled(false);
    // Hidden while no pane scrolls across, it keeps its room.
    QSizePolicy barPolicy = m_pHBar->sizePolicy();
    barPolicy.setRetainSizeWhenHidden(true);
    m_pHBar->setSizePolicy(barPolicy);
    m_pHBar->hide();

    QObject::connect(m_pSplitter, &QSplitter::splitterMoved, this, [this] { OnSplitterMoved(); });
    QObject::connect(m_pHBar, &QScrollBar::actionTriggered, this, [this](int action) { OnHorizontalBarAction(action, false); });
    // The action number is unused on a release, hence the 0.
    QObject::connect(m_pHBar, &QScrollBar::sliderReleased, this, [this] { OnHorizontalBarAction(0, true); });
}

// Works once: a splitter that already has rows refuses. Without a view class in the context the
// row stays empty and the split box stays hidden, since there would be nothing to create in a
// second row.
bool CSplitterWnd::CreateDynamic(CWnd* pParent, int nMaxRows, SIZE sizeMin, CCreateContext* pContext, UINT nID) {
    if (pParent == nullptr || !m_rows.empty()) return false;
    m_nMaxRows = std::clamp(nMaxRows, 1, 2);
    m_sizeMin = SIZE{std::max(0, sizeMin.cx), std::max(0, sizeMin.cy)};
    SetDlgCtrlID(nID);
    setParent(pParent->GetWidget());
    if (auto* frame = dynamic_cast<CFrameWnd*>(pParent)) frame->SetClientWidget(this);
    if (pContext != nullptr) m_pDynamicViewClass = pContext->m_pNewViewClass;
    // The row has to exist before CreateView, which refuses a row number beyond the end of m_rows.
    m_rows.push_back(Row{nullptr, 0, m_sizeMin.cy});
    if (pContext != nullptr && pContext->m_pNewViewClass) {
        if (!CreateView(0, 0, pContext->m_pNewViewClass, SIZE{}, pContext)) return false;
    }
    show();
    ShowSplitBox();
    return true;
}

// Makes the rows at once, without panes. m_bStatic then keeps SplitRow, DeleteRow and
// UpdateSharedBar from doing anything.
bool CSplitterWnd::CreateStatic(CWnd* pParent, int nRows, UINT nID) {
    if (pParent == nullptr || !m_rows.empty()) return false;
    m_bStatic = true;
    m_nMaxRows = std::clamp(nRows, 1, 2);
    SetDlgCtrlID(nID);
    setParent(pParent->GetWidget());
    if (auto* frame = dynamic_cast<CFrameWnd*>(pParent)) frame->SetClientWidget(this);
    m_rows.assign(static_cast<std::size_t>(m_nMaxRows), Row{});
    // The shared bar is not used here, so it gives up the room it would otherwise keep while
    // hidden.
    QSizePolicy barPolicy = m_pHBar->sizePolicy();
    barPolicy.setRetainSizeWhenHidden(false);
    m_pHBar->setSizePolicy(barPolicy);
    m_pHBar->hide();
    m_pHBarCorner->hide();
    // No split box: the panes take its room too.
    QSizePolicy policy = m_pSplitBox->sizePolicy();
    policy.setRetainSizeWhenHidden(false);
    m_pSplitBox->setSizePolicy(policy);
    m_pSplitter->setChildrenCollapsible(false);
    show();
    return true;
}

void CSplitterWnd::ShowSplitBox() { m_pSplitBox->setVisible(GetRowCount() == 1 && m_nMaxRows >= 2 && m_pDynamicViewClass); }

// Only filters out drops that end above the panes; SplitRow checks the minimum heights.
void CSplitterWnd::OnSplitBoxDropped(int yInPanes) {
    if (GetRowCount() == 1 && yInPanes > 0) SplitRow(yInPanes);
}

// There is a single column, so any col but 0 has no pane. A valid row can also answer nullptr
// while it is still empty.
CWnd* CSplitterWnd::GetPane(int row, int col) const {
    if (col != 0 || row < 0 || row >= GetRowCount()) return nullptr;
    return m_rows[static_cast<std::size_t>(row)].pPane;
}

// Leaves room for 16 columns per row: row 1, column 0 is AFX_IDW_PANE_FIRST + 16.
int CSplitterWnd::IdFromRowCol(int row, int col) const { return static_cast<int>(AFX_IDW_PANE_FIRST) + row * 16 + col; }

// The outputs are written only on a match. A null window is refused up front, as it would
// otherwise match an empty row.
bool CSplitterWnd::IsChildPane(const CWnd* pWnd, int* pRow, int* pCol) const {
    for (int row = 0; pWnd != nullptr && row < GetRowCount(); ++row) {
        if (m_rows[static_cast<std::size_t>(row)].pPane == pWnd) {
            if (pRow != nullptr) *pRow = row;
            if (pCol != nullptr) *pCol = 0;
            return true;
        }
    }
    return false;
}

// Answers nullptr when the frame's active view is not one of these panes, for example a view
// elsewhere in the frame.
CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol) const {
    CFrameWnd* frame = GetParentFrame();
    CWnd* active = frame != nullptr ? static_cast<CWnd*>(frame->GetActiveView()) : nullptr;
    if (active == nullptr || !IsChildPane(active, pRow, pCol)) return nullptr;
    return active;
}

void CSplitterWnd::SetActivePane(int row, int col) {
    auto* view = dynamic_cast<CView*>(GetPane(row, col));
    CFrameWnd* frame = GetParentFrame();
    if (view != nullptr && frame != nullptr) frame->SetActiveView(view);
}

// Only records the heights; RecalcLayout applies the ideal one.
void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin) {
    if (row < 0 || row >= GetRowCount()) return;
    Row& info = m_rows[static_cast<std::size_t>(row)];
    info.cyIdeal = cyIdeal;
    info.cyMin = std::max(0, cyMin);
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const {
    cyCur = 0;
    cyMin = 0;
    if (row < 0 || row >= GetRowCount()) return;
    const QList<int> sizes = m_pSplitter->sizes();
    // The QSplitter knows only rows that hold a widget, so its list can be shorter than m_rows;
    // such a row counts as 0 high.
    cyCur = row < sizes.size() ? sizes[row] : 0;
    cyMin = m_rows[static_cast<std::size_t>(row)].cyMin;
}

// Only the upper row's ideal height counts, and the lower one takes the rest. With a height of
// 305, a handle of 5 and an ideal of 100 the rows get 100 and 200; an ideal of 400 is cut to 300
// and leaves 0.
void CSplitterWnd::RecalcLayout() {
    if (GetRowCount() == 2) {
        const int available = std::max(0, m_pSplitter->height() - m_pSplitter->handleWidth());
        const int cy0 = std::clamp(m_rows[0].cyIdeal, 0, available);
        m_pSplitter->setSizes({cy0, available - cy0});
    }
    OnRowsResized();
}

// The horizontal bar is shared, so row matters only for SB_VERT.
QScrollBar* CSplitterWnd::GetScrollBar(int nBar, int row) const {
    if (nBar == SB_HORZ) return m_pHBar;
    CWnd* pane = nBar == SB_VERT ? GetPane(row, 0) : nullptr;
    auto* area = pane != nullptr ? dynamic_cast<QAbstractScrollArea*>(pane->GetWidget()) : nullptr;
    return area != nullptr ? area->verticalScrollBar() : nullptr;
}

// A null context marks a split: the context is then built from the existing pane, and the new view
// gets its OnInitialUpdate here. A caller that passes a context has to see to the initial update
// itself.
bool CSplitterWnd::CreateView(int row, int col, const ViewFactory& viewClass, SIZE sizeInit, CCreateContext* pContext) {
    if (row < 0 || row >= GetRowCount() || col != 0) return false;
    m_rows[static_cast<std::size_t>(row)].cyIdeal = sizeInit.cy;
    const bool bFromSplit = pContext == nullptr;
    CCreateContext split;
    if (bFromSplit) {
        split = MakeSplitContext();
        split.m_pNewViewClass = viewClass;
        pContext = &split;
    }
    CView* view = CreatePaneView(row, col, viewClass, *pContext);
    if (view == nullptr) return false;
    if (bFromSplit) view->OnInitialUpdate();
    return true;
}

// The new view takes over the document of the active pane, or of the upper one when no pane is
// active, so both halves show the same document.
CCreateContext CSplitterWnd::MakeSplitContext() const {
    CCreateContext context;
    auto* from = dynamic_cast<CView*>(GetActivePane());
    if (from == nullptr) from = dynamic_cast<CView*>(GetPane(0, 0));
    context.m_pLastView = from;
    context.m_pCurrentDoc = from != nullptr ? from->GetDocument() : nullptr;
    context.m_pNewDocTemplate = context.m_pCurrentDoc != nullptr ? context.m_pCurrentDoc->GetDocTemplate() : nullptr;
    context.m_pCurrentFrame = GetParentFrame();
    context.m_pNewViewClass = m_pDynamicViewClass;
    return context;
}

CView* CSplitterWnd::CreatePaneView(int row, int col, const ViewFactory& viewClass, CCreateContext& context) {
    if (row < 0 || row >= GetRowCount() || col != 0 || !viewClass) return nullptr;
    CView* view = viewClass();
    if (view == nullptr) return nullptr;
    // The pane is the row's from the start: the view scrolls with the splitter's bar while it is made.
    PlacePane(row, view);
    if (!view->Create(m_pSplitter, static_cast<UINT>(IdFromRowCol(row, col)), &context)) {
        // Undoes PlacePane, so neither the row nor the QSplitter keeps a view that failed to be
        // created. deleteLater puts off the deletion until control is back in the event loop.
        m_rows[static_cast<std::size_t>(row)].pPane = nullptr;
        view->setParent(nullptr);
        view->deleteLater();
        return nullptr;
    }
    view->OnPaneChanged();
    return view;
}

// Empties the row but leaves it in m_rows; DeleteRow removes it. The active view is handed over
// first, while the frame can still see that this pane was the active one.
void CSplitterWnd::DeleteView(int row, int col) {
    CWnd* pane = GetPane(row, col);
    if (pane == nullptr) return;
    // The other pane takes over when the active one goes.
    if (CFrameWnd* frame = GetParentFrame(); frame != nullptr && GetActivePane() == pane) {
        CView* other = nullptr;
        for (int r = 0; r < GetRowCount() && other == nullptr; ++r) {
            if (r != row) other = dynamic_cast<CView*>(GetPane(r, 0));
        }
        frame->SetActiveView(other);
    }
    // Cleared before the window is destroyed, so IsChildPane and GetPane no longer find the pane
    // in the meantime.
    m_rows[static_cast<std::size_t>(row)].pPane = nullptr;
    pane->DestroyWindow();
    pane->GetWidget()->setParent(nullptr);  // out of the splitter now; deleted later
}

// Splits the only row at cyBefore. With a height of 300, a handle of 5 and cyBefore of 100 the new
// row gets 195. It refuses, with nothing changed, when either part would fall below its minimum.
bool CSplitterWnd::SplitRow(int cyBefore) {
    if (m_bStatic || GetRowCount() != 1 || m_nMaxRows < 2 || !m_pDynamicViewClass) return false;
    const int cyCur = m_pSplitter->height();
    if (cyBefore < m_rows[0].cyMin) return false;
    const int cyNew = cyCur - cyBefore - m_pSplitter->handleWidth();
    if (cyNew < m_sizeMin.cy || cyNew <= 0) return false;
    // Added first because CreateView needs the row to exist, and taken off again if the view
    // cannot be made.
    m_rows.push_back(Row{nullptr, 0, m_sizeMin.cy});
    if (!CreateView(1, 0, m_pDynamicViewClass, SIZE{m_pSplitter->width(), cyNew}, nullptr)) {
        m_rows.pop_back();
        return false;
    }
    m_rows[0].cyIdeal = cyBefore;
    m_rows[1].cyIdeal = cyNew;
    RecalcLayout();
    ShowSplitBox();
    return true;
}

// DeleteView works by row number, so it runs before the erase shifts the rows. Deleting row 0
// turns the lower pane into row 0, which is why the remaining pane gets a new id and an
// OnPaneChanged call.
void CSplitterWnd::DeleteRow(int rowDelete) {
    if (m_bStatic || GetRowCount() < 2 || rowDelete < 0 || rowDelete >= GetRowCount()) return;
    DeleteView(rowDelete, 0);
    m_rows.erase(m_rows.begin() + rowDelete);
    for (int row = 0; row < GetRowCount(); ++row) {
        if (CWnd* pane = m_rows[static_cast<std::size_t>(row)].pPane) {
            pane->SetDlgCtrlID(static_cast<UINT>(IdFromRowCol(row, 0)));
            if (auto* view = dynamic_cast<CView*>(pane)) view->OnPaneChanged();
        }
    }
    RecalcLayout();
    ShowSplitBox();
}

// Swaps the panes only: the ideal and minimum heights stay with their rows. Answers the number of
// rows, so 2 means that a swap took place.
int CSplitterWnd::ExchangeRowPanes() {
    if (GetRowCount() != 2) return GetRowCount();
    CWnd* upper = m_rows[0].pPane;
    CWnd* lower = m_rows[1].pPane;
    // A moved widget loses the focus and Qt would hand it to the other pane,
    // making that the active view; the focus stays with its view instead.
    QWidget* focus = QApplication::focusWidget();
    const bool bPaneFocused = focus != nullptr && ((upper != nullptr && upper->GetWidget()->isAncestorOf(focus)) ||
                                                   (lower != nullptr && lower->GetWidget()->isAncestorOf(focus)) ||
                                                   (upper != nullptr && focus == upper->GetWidget()) ||
                                                   (lower != nullptr && focus == lower->GetWidget()));
    if (bPaneFocused) focus->clearFocus();
    // Inserting the lower pane at index 0 already pushes the upper one down; the second call
    // updates its row entry and id.
    PlacePane(0, lower);
    PlacePane(1, upper);
    if (bPaneFocused) focus->setFocus(Qt::OtherFocusReason);
    // Told only after both are placed, so each pane sees the final arrangement when it updates its
    // bars.
    for (CWnd* pane : {lower, upper}) {
        if (auto* view = dynamic_cast<CView*>(pane)) view->OnPaneChanged();
    }
    return 2;
}

// Does nothing here; RecalcLayout and OnSplitterMoved call it after the heights have changed.
void CSplitterWnd::OnRowsResized() {}

void CSplitterWnd::PlacePane(int row, CWnd* pPane) {
    m_rows[static_cast<std::size_t>(row)].pPane = pPane;
    if (pPane == nullptr) return;
    // A widget that is already in the QSplitter is moved to the new index, which lets
    // ExchangeRowPanes reorder panes through this method.
    m_pSplitter->insertWidget(row, pPane->GetWidget());
    pPane->GetWidget()->show();
    pPane->SetDlgCtrlID(static_cast<UINT>(IdFromRowCol(row, 0)));
}

// Shows the bar as soon as one pane has something to scroll across. Empty rows and panes that are
// not scroll views do not count.
void CSplitterWnd::UpdateSharedBar() {
    if (m_bStatic) return;
    bool bScrolls = false;
    for (const Row& row : m_rows) {
        if (auto* view = dynamic_cast<CScrollView*>(row.pPane)) bScrolls = bScrolls || view->GetScrollLimit(SB_HORZ) > 0;
    }
    m_pHBar->setVisible(bScrolls);
}

void CSplitterWnd::OnHorizontalBarAction(int action, bool bReleased) {
    // Every pane scrolls from the position the bar had before the first one moved it.
    const int position = m_pHBar->sliderPosition();
    for (const Row& row : m_rows) {
        auto* view = dynamic_cast<CScrollView*>(row.pPane);
        if (view == nullptr) continue;
        if (bReleased) {
            view->OnScrollBarReleased(SB_HORZ, position);
        } else {
            view->OnScrollBarAction(SB_HORZ, action, position);
        }
    }
}

// Takes over the heights the user dragged, so a later RecalcLayout keeps them. In a dynamic
// splitter a row below its minimum is deleted instead: with a minimum of 40, dragging the upper
// pane to 25 removes it and leaves the lower one alone.
void CSplitterWnd::OnSplitterMoved() {
    const QList<int> sizes = m_pSplitter->sizes();
    if (GetRowCount() == 2 && sizes.size() == 2) {
        for (int row = 0; row < 2 && !m_bStatic; ++row) {
            if (sizes[row] < m_rows[static_cast<std::size_t>(row)].cyMin) {
                // A pane dragged below its minimum goes; not from inside the bar's own drag.
                QTimer::singleShot(0, this, [this, row] {
                    // One drag can queue several of these calls; the first leaves a single row and
                    // the others then do nothing.
                    if (GetRowCount() == 2) DeleteRow(row);
                });
                return;
            }
        }
        m_rows[0].cyIdeal = sizes[0];
        m_rows[1].cyIdeal = sizes[1];
    }
    OnRowsResized();
}

}  // namespace lyr
