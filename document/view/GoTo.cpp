// View > Go To: a score part, a page or a measure, in this view or in a new
// window of the same score; bringing a point of the current page into view
// in both panes; and the place other tools ask the view to show: the
// position stored in the score object.

#include <algorithm>

#include "document/EMFDoc.h"
#include "document/ScoreToolDialogs.h"
#include "document/view/EMFView.h"
#include "model/elements/StaffScans.h"
#include "notation/edit/records/Selection.h"
#include "notation/layout/TextEditHooks.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameWnd.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

// The staff-relative place of the first barline of the row's staff numbered
// `measure`; x is -1 when the staff has none.
POINT BarlinePlace(CEMFScore& score, int row, int measure) {
    CStaffScan scan;
    scan.Init(&score, row);
    const int offset = scan.FindBarlineByNumber(measure);
    if (offset < 0) return POINT{-1, 0};
    score.SelectContext();
    const ScoreData data = score.GetData();
    const StaffStreamView view = EmfStaffStreamView(data, row);
    const auto record = view.Stream().subspan(static_cast<std::size_t>(offset));
    return POINT{view.PositionAt(offset), GetField(record, rec::hdr::kBoxTop)};
}

}  // namespace

int CEMFView::ShowPagePoint(int x, int y) {
    const POINT at = m_zoom.ScalePoint(x, y);
    CEMFView* other = GetOtherPane();
    const bool split = other != nullptr && other != this;
    OnUpdate(nullptr, 0, nullptr);
    if (split) other->OnUpdate(nullptr, 0, nullptr);
    int result = 0;
    for (CEMFView* pane : {this, split ? other : nullptr}) {
        if (pane == nullptr) continue;
        if (pane->IsScrollBarEnabled(SB_VERT) || (pane->m_nTrueScroll == 2 && pane->IsScrollBarEnabled(SB_HORZ))) {
            pane->ScrollToPosition(pane->m_nRow, at.x, at.y);
            result = 1;
        }
    }
    return result;
}

void CEMFView::OnGoTo() {
    CEMFDoc* doc = GetDocument();
    if (doc == nullptr || doc->GetScore() == nullptr) return;
    SetCurrentScore(doc->GetHeader());
    CEMFEditScore& score = *doc->GetScore();
    TextEditing().EndTextEdit(score);
    const ScoreData data = score.GetData();
    CRowWalker walker;
    walker.Attach(&score, m_nRow);
    GoToChoices choices;
    choices.currentPart = EmfCurPart(data, m_nRow) + 1;
    choices.currentPage = EmfCurPage(data, m_nRow) + 1;
    choices.currentMeasure = score.AddOffset(std::max(1, walker.m_nMeasure));
    choices.partCount = EmfPartCount(data, m_nRow);
    choices.pageCount = EmfPageCount(data, m_nRow);
    choices.firstMeasure = score.AddOffset(1);
    choices.lastMeasure = score.AddOffset(std::max(1, walker.LastMeasureOfPart(EmfCurPart(data, m_nRow))));
    choices.newViewAllowed = doc->GetViews().size() < 2;
    choices.openInNewView = false;
    if (!ScoreToolDialog().GoTo(choices)) return;
    ClearSelection(score, m_nRow, nullptr);

    // The target: this view, or a new window of the score (while it shows fewer than two views).
    CEMFView* target = this;
    if (choices.openInNewView && doc->GetViews().size() < 2) {
        if (CDocTemplate* docTemplate = doc->GetDocTemplate()) {
            if (CFrameWnd* frame = docTemplate->CreateNewFrame(doc, nullptr)) {
                docTemplate->InitialUpdateFrame(frame, doc, true);
                for (CView* view : doc->GetViews()) {
                    if (auto* score = dynamic_cast<CEMFView*>(view); score != nullptr && score != this) target = score;
                }
            }
        }
    }
    SetCurrentScore(doc->GetHeader());
    const int row = target->m_nRow;
    if (target != this) score.SyncRow(row, m_nRow, layout::kDepthPart);
    POINT point{};
    const int n = choices.number - 1;
    if (choices.location == 0) {
        if (EmfSeekPart(data, row, n) != 0 && EmfSeekPage(data, row, 0) != 0 && EmfSeekSystem(data, row, 0) != 0) {
            EmfSeekStaff(data, row, 0);
        }
    } else if (choices.location == 1) {
        if (EmfSeekPage(data, row, n) != 0 && EmfSeekSystem(data, row, 0) != 0) EmfSeekStaff(data, row, 0);
    } else {
        // The system whose first staff holds the measure; shown from the
        // measure's barline, or from the staff's start when the measure opens the system.
        const int measure = score.SubOffset(choices.number);
        CRowWalker measures;
        measures.Attach(&score, row);
        if (measures.SeekMeasure(measure, EmfCurPart(data, row), 0, 0) >= 0) measures.Seek();
        RECT staff{}, band{};
        if (score.GetCursorBounds(row, &staff, &band) != 0) {
            point = POINT{staff.left, staff.top};
            if (const auto barline = BarlinePlace(score, row, measure); barline.x > 0)
                point = POINT{staff.left + barline.x, staff.top + barline.y};
        }
    }
    score.SyncRow(kEditRow, row, layout::kDepthStaff);
    target->ShowPagePoint(point.x, point.y);
}

void CEMFView::ShowErrorPosition() {
    CEMFDoc* doc = GetDocument();
    if (doc == nullptr || doc->GetScore() == nullptr) return;
    CEMFEditScore& score = *doc->GetScore();
    score.SelectContext();
    const ScoreData data = score.GetData();
    const ErrorCheckPosition& stored = score.ErrorCheck();
    // Level by level; a level the score no longer has ends the walk where it got to.
    // (The seeks take negative numbers as steps, so they are tested first.)
    const auto seek = [&](int index, int count, int (*seekLevel)(ScoreData, int, int)) {
        return index >= 0 && index < count && seekLevel(data, m_nRow, index) != 0;
    };
    if (!seek(stored.scorePart, EmfPartCount(data, m_nRow), EmfSeekPart) ||
        !seek(stored.page, EmfPageCount(data, m_nRow), EmfSeekPage) ||
        !seek(stored.system, EmfSystemCount(data, m_nRow), EmfSeekSystem) ||
        !seek(stored.staff, EmfStaffCount(data, m_nRow), EmfSeekStaff)) {
        return;
    }
    score.SyncRow(kEditRow, m_nRow, layout::kDepthStaff);
    const RECT& box = stored.rect;
    const int height = box.bottom - box.top;
    ShowPagePoint(box.left - height, box.top - height);
}

}  // namespace lyr
