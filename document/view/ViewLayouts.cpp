// The score view's layouts ("True scrolling": one page, pages down, pages
// across), the zoom commands, and turning pages with Next and Previous Page.

#include <QAbstractButton>
#include <QGuiApplication>

#include "document/EMFDoc.h"
#include "document/ScoreToolDialogs.h"
#include "document/view/EMFView.h"
#include "document/view/ZoomTable.h"
#include "document/zoom/ZoomWnd.h"
#include "document/zoom/ZoomWndRows.h"
#include "notation/edit/records/Selection.h"
#include "notation/layout/TextEditHooks.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommandIds.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {

// Ties menu commands to the view's methods and to the state their menu items show. In the zoom
// range the distance from kZoomFirst is the zoom index: kZoomFirst + 3 sets index 3, and that item
// carries the radio mark while m_nZoomIndex is 3.
void CEMFView::MapViewCommands() {
    MapCommand(viewcmd::kTrueScrollOff, [this] { ToggleTrueScrolling(); });
    MapCommand(viewcmd::kTrueScrollVertical, [this] { SetPagesDown(); });
    MapCommand(viewcmd::kTrueScrollHorizontal, [this] { SetPagesAcross(); });
    MapCommand(viewcmd::kNextPage, [this] { OnNextPage(); });
    MapCommand(viewcmd::kPreviousPage, [this] { OnPreviousPage(); });
    MapCommandRange(viewcmd::kZoomFirst, viewcmd::kZoomLast,
                    [this](UINT id) { SetZoom(static_cast<int>(id - viewcmd::kZoomFirst), nullptr, nullptr); });
    MapUpdateRange(viewcmd::kZoomFirst, viewcmd::kZoomLast,
                   [this](CCmdUI& ui) { ui.SetRadio(static_cast<int>(ui.m_nID - viewcmd::kZoomFirst) == m_nZoomIndex); });
    MapCommandRange(zoomcmd::kNone, zoomcmd::kToggle, [this](UINT id) { OnZoomWindowCommand(id); });
    // The Zoom Window's state: shown or not, and the rows in force (a source only while it shows).
    MapUpdateRange(zoomcmd::kNone, zoomcmd::kToggle, [](CCmdUI& ui) {
        CZoomWnd& zoom = TheZoomWnd();
        ui.Enable(zoom.Exists());
        if (!zoom.Exists()) return;
        if (ui.m_nID == zoomcmd::kNone) return ui.SetRadio(!zoom.IsVisible());
        if (ui.m_nID == zoomcmd::kToggle) return ui.SetCheck(zoom.IsVisible() ? 1 : 0);
        const int row = zoom.FindRowByCommand(ui.m_nID);
        if (row < 0) return ui.SetRadio(false);
        // A row counts as a source when its clears mask touches kSourceGroup. The negative row was
        // turned away above, before it could index the table.
        const bool source = (ZoomWndMenuTable[static_cast<std::size_t>(row)].clears & zoomflag::kSourceGroup) != 0;
        ui.SetRadio(zoom.IsRowChecked(row) != 0 && (!source || zoom.IsVisible()));
    });
    MapCommand(ID_EDIT_COPY, [this] { OnCopy(); });
    MapCommand(viewcmd::kAssociateImageFiles, [this] { OnAssociateImageFiles(); });
    MapCommand(viewcmd::kGoTo, [this] { OnGoTo(); });
    // Their dialogs are the score tools': disabled until those exist.
    MapUpdate(viewcmd::kAssociateImageFiles,
              [](CCmdUI& ui) { ui.Enable(HasScoreToolDialog(ScoreToolDialogs::Kind::AssociateImageFiles)); });
    MapUpdate(viewcmd::kGoTo, [](CCmdUI& ui) { ui.Enable(HasScoreToolDialog(ScoreToolDialogs::Kind::GoTo)); });
}

// ---- Layouts ----

namespace {

void EndTextEditOf(CEMFDoc* doc) {
    if (doc != nullptr && doc->GetScore() != nullptr) TextEditing().EndTextEdit(*doc->GetScore());
}

}  // namespace

// Carries a new m_nTrueScroll through to everything that depends on it. It can run from either
// pane: the layout is copied to the other one before the views update, so both work in the same
// layout, while the buttons are looked up on the score pane.
void CEMFView::AfterLayoutChange() {
    CEMFView* other = GetOtherPane();
    CEMFView* scorePane = IsImagePaneOfSplit() ? other : this;
    if (other != nullptr && other != this) other->m_nTrueScroll = m_nTrueScroll;
    // The buttons of the score pane: page turning in layout 0, the two layouts otherwise.
    const auto button = [scorePane](int i) { return scorePane->m_buttons[static_cast<std::size_t>(i)]; };
    // The first button stands for all five: once it exists the others are used without a check, so
    // they have to be made together.
    if (button(0) != nullptr) {
        button(2)->setChecked(m_nTrueScroll != 0);
        button(0)->setVisible(m_nTrueScroll == 0);
        button(1)->setVisible(m_nTrueScroll == 0);
        button(3)->setVisible(m_nTrueScroll != 0);
        button(4)->setVisible(m_nTrueScroll != 0);
        button(3)->setChecked(m_nTrueScroll == 1);
        button(4)->setChecked(m_nTrueScroll == 2);
    }
    if (m_pDocument != nullptr) m_pDocument->UpdateAllViews(nullptr, 0, nullptr);
    if (IsScrollBarEnabled(SB_VERT)) {
        // Each pane is positioned by its own m_nRow, after the update has run for the new layout.
        ScrollToPosition(m_nRow, 0, 0);
        if (other != nullptr && other != this) other->ScrollToPosition(other->m_nRow, 0, 0);
    }
    InvalidateImageSlots();
    if (other != nullptr) other->InvalidateImageSlots();
}

// Taking the focus and ending a text edit come before the comparison, so they happen even when the
// chosen layout is already in force. The new value must be stored before AfterLayoutChange, which
// reads it.
void CEMFView::ChangeLayout(int layout) {
    setFocus();
    EndTextEditOf(GetDocument());
    if (layout == m_nTrueScroll) return;
    m_nTrueScroll = layout;
    AfterLayoutChange();
}

// Switching on gives pages down (1). Switching off from 1 or 2 gives 0, and pages across is not
// remembered for the next time.
void CEMFView::ToggleTrueScrolling() { ChangeLayout(m_nTrueScroll == 0 ? 1 : 0); }
void CEMFView::SetPagesDown() { ChangeLayout(1); }
void CEMFView::SetPagesAcross() { ChangeLayout(2); }

// ---- Page navigation ----

CEMFEditScore* CEMFView::ScoreForPageTurn() {
    // Null tells the caller that there is nothing to turn. Otherwise the text edit has ended and
    // the score is current before any seek, even if the caller then finds no page to go to.
    CEMFDoc* doc = GetDocument();
    if (doc == nullptr || doc->GetScore() == nullptr) return nullptr;
    EndTextEditOf(doc);
    SetCurrentScore(doc->GetHeader());
    return doc->GetScore();
}

// Row 0 (the editing cursor) starts from the page the view shows.
void CEMFView::CursorToShownPage(CEMFEditScore& score) {
    setFocus();
    ClearSelection(score, 0, nullptr);
    // The page tests in the callers read m_nRow, but their seeks move kEditRow. Without this step
    // a turn would count from wherever the cursor was last left.
    score.SyncRow(kEditRow, m_nRow, layout::kDepthPage);
}

void CEMFView::OnNextPage() {
    CEMFEditScore* edit = ScoreForPageTurn();
    if (edit == nullptr) return;
    CEMFEditScore& score = *edit;
    const ScoreData data = score.GetData();
    // Parts count from 0: with 3 parts, index 2 gives 2 + 1 >= 3, the last one. The command stops
    // only when the last part is also on its last page.
    const bool lastPart = EmfCurPart(data, m_nRow) + 1 >= EmfPartCount(data, m_nRow);
    if (lastPart && EmfIsLastPage(data, m_nRow) != 0) return;
    // Ctrl opens Go To instead of turning. It is tested before the selection is cleared and the
    // cursor moved, and after the end test, so on the very last page it has no effect.
    if ((QGuiApplication::keyboardModifiers() & Qt::ControlModifier) != 0) return OnGoTo();
    CursorToShownPage(score);
    // With 4 pages, index 2 passes (3 < 4) and moves on to index 3; from index 3 the test fails,
    // and the turn goes to the first page of the next part.
    if (EmfCurPage(data, kEditRow) + 1 < EmfPageCount(data, kEditRow)) {
        EmfSeekPage(data, kEditRow, kSeekNext);
    } else if (EmfSeekPart(data, kEditRow, kSeekNext) != 0) {
        EmfSeekPage(data, kEditRow, 0);
    }
    // The cursor lands on the first staff of the first system; the staff is sought only when the
    // system was found.
    if (EmfSeekSystem(data, kEditRow, 0) != 0) EmfSeekStaff(data, kEditRow, 0);
    CEMFView* other = GetOtherPane();
    OnUpdate(nullptr, 0, nullptr);
    if (other != nullptr && other != this) other->OnUpdate(nullptr, 0, nullptr);
    // The top of the new page.
    if (IsScrollBarEnabled(SB_VERT)) ScrollToPosition(0, 0, 0);
    if (other != nullptr && other != this && other->IsScrollBarEnabled(SB_VERT)) other->ScrollToPosition(0, 0, 0);
}

void CEMFView::OnPreviousPage() { PreviousPage((QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0); }

// Mirrors OnNextPage, but lands at the end of the page before. The checks come first, so a refused
// turn leaves selection and cursor alone.
void CEMFView::PreviousPage(bool toTop) {
    CEMFEditScore* edit = ScoreForPageTurn();
    if (edit == nullptr) return;
    CEMFEditScore& score = *edit;
    const ScoreData data = score.GetData();
    // Previous Page stays in the score part.
    if (EmfCurPage(data, m_nRow) <= 0) return;
    if ((QGuiApplication::keyboardModifiers() & Qt::ControlModifier) != 0) return OnGoTo();
    CursorToShownPage(score);
    EmfSeekPage(data, kEditRow, -1);
    // Indices count from 0, so of 5 systems the last is 4. The staff count is read after the
    // system seek, for the row's new position.
    if (EmfSeekSystem(data, kEditRow, EmfSystemCount(data, kEditRow) - 1) != 0) EmfSeekStaff(data, kEditRow, EmfStaffCount(data, kEditRow) - 1);
    CEMFView* other = GetOtherPane();
    OnUpdate(nullptr, 0, nullptr);
    if (other != nullptr && other != this) other->OnUpdate(nullptr, 0, nullptr);
    if (IsScrollBarEnabled(SB_VERT)) {
        if (m_nTrueScroll != 0) {
            ScrollToPosition(0, 0, 0);
        } else {
            // In the one-page layout the large offset asks for the foot of the page, so that going
            // backwards continues from there; Shift asks for its top.
            ScrollToPixel(0, toTop ? 0 : 0x7FFF);
        }
    }
    if (other != nullptr && other != this && other->IsScrollBarEnabled(SB_VERT)) {
        if (other->m_nTrueScroll != 0) {
            other->ScrollToPosition(0, 0, 0);
        } else {
            // toTop bears on this pane alone: the other one gets the large offset with or without
            // Shift.
            other->ScrollToPixel(0, 0x7FFF);
        }
    }
}

}  // namespace lyr
