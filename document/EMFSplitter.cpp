/*
 * Keeps the one or two panes of a score window in their roles while rows are split, exchanged and
 * closed. A split passes the checks in SplitRow, then CreateView makes the new view, and
 * NumberPanes exchanges the rows and tells each pane its row and the row count. DeleteView relies
 * on those pane numbers to decide which view object survives. The document's header is made
 * current before the MIDI link or the controllers are used.
 */
#include "document/EMFSplitter.h"

#include "document/EMFDoc.h"
#include "document/MidiLinkHooks.h"
#include "document/ScorePane.h"
#include "model/score/ViewSettings.h"
#include "platform/ui/View.h"

namespace lyr {
namespace {

// Null for a null window and for a pane that is not a score pane, so callers test the result.
ScorePane* PaneOf(CWnd* window) { return dynamic_cast<ScorePane*>(window); }

// Controller lanes drawn filled or as lines follow the pane they are drawn in.
bool ControllersFollowPanes() {
    // Only the low four bits hold the mode: a byte of 0x12 gives 2 and answers true.
    const int mode = ViewSettings().bytes[vovviewblock::kControllers] & 0x0F;
    return mode == 2 || mode == 3;
}

}  // namespace

CEMFSplitter::CEMFSplitter() {
    MapMessage(kSplitAtHeight, [this](WPARAM wParam, LPARAM) {
        if (GetRowCount() < 2) SplitRow(static_cast<int>(wParam));
        return LRESULT{0};
    });
}

bool CEMFSplitter::CreateView(int row, int col, const ViewFactory& viewClass, SIZE sizeInit, CCreateContext* pContext) {
    // A null context marks a pane made by a split; the first pane comes with the frame's own
    // context and needs no exchange.
    const bool fromSplit = pContext == nullptr;
    if (!fromSplit) {
        if (!CSplitterWnd::CreateView(row, col, viewClass, sizeInit, pContext)) return false;
        NumberPanes(false);
        return true;
    }
    // A pane made by a split: the user's view object goes to the lower
    // (notation) pane before the new one gets its initial update, so that
    // the new one knows it is the image pane.
    CCreateContext split = MakeSplitContext();
    split.m_pNewViewClass = viewClass;
    SetRowInfo(row, sizeInit.cy, 10);
    CView* view = CreatePaneView(row, col, viewClass, split);
    if (view == nullptr) return false;
    NumberPanes(true);
    view->OnInitialUpdate();
    return true;
}

void CEMFSplitter::NumberPanes(bool fromSplit) {
    const int rows = fromSplit ? ExchangePanes() : GetRowCount();
    for (int row = 0; row < rows; ++row) {
        if (ScorePane* pane = PaneOf(GetPane(row, 0))) pane->SetPaneInfo(row, rows);
    }
}

int CEMFSplitter::ExchangePanes() {
    if (GetRowCount() != 2) return GetRowCount();
    CWnd* active = GetActivePane();
    ExchangeRowPanes();
    // The exchange moves the windows between rows, so the active one is looked up again by its
    // pointer and the same view stays active.
    if (active != nullptr) SetActivePane(active == GetPane(0, 0) ? 0 : 1, 0);
    if (ScorePane* notation = PaneOf(GetPane(1, 0))) {
        if (CEMFDoc* doc = notation->ScoreDocument(); doc != nullptr && doc->GetScore() != nullptr) {
            SetCurrentScore(doc->GetHeader());
            MidiLink().SetFollowWindow(doc->GetHeader(), doc->GetScore()->GetData(), GetPane(1, 0));
            if (ControllersFollowPanes()) doc->GetScore()->RefreshControllers(1);
        }
    }
    return 2;
}

void CEMFSplitter::DeleteView(int row, int col) {
    if (GetRowCount() == 2) {
        // The view object that remains is always the notation's.
        if (ScorePane* pane = PaneOf(GetPane(row, 0)); pane == nullptr || pane->PaneIndex() != 0) {
            // The pane numbered 0 is the image view. Closing row 1 (number 1, notation) first
            // exchanges the rows, so the image view now stands in row 1 and is deleted; closing
            // row 0 needs no exchange.
            ExchangePanes();
        }
        if (ScorePane* other = PaneOf(GetPane(1 - row, 0))) other->SetPaneInfo(0, 1);
    }
    CSplitterWnd::DeleteView(row, col);
}

bool CEMFSplitter::SplitRow(int cyBefore) {
    if (GetRowCount() == 1) {
        ScorePane* active = PaneOf(GetActivePane());
        if (active == nullptr) active = PaneOf(GetPane(0, 0));
        CEMFDoc* doc = active != nullptr ? active->ScoreDocument() : nullptr;
        // A document found here implies a non-null active pane, so reading its cursor row is
        // valid.
        if (doc == nullptr || doc->GetScore() == nullptr || !doc->HasPageImage(active->CursorRow())) return true;
        SetCurrentScore(doc->GetHeader());
        if (!MidiLink().CanPlay(doc->GetHeader(), doc->GetScore()->GetData())) return true;
    }
    return CSplitterWnd::SplitRow(cyBefore);
}

void CEMFSplitter::OnRowsResized() {
    for (int row = 0; row < GetRowCount(); ++row) {
        // Posted rather than sent, so each pane lays out after the current resize handling has
        // returned.
        if (CWnd* pane = GetPane(row, 0)) pane->PostMessage(WM_SIZE, 0, 0);
    }
}

}  // namespace lyr
