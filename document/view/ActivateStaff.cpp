// The active staff (cursor row 0) follows the mouse over the score view.

#include <algorithm>

#include "document/EMFDoc.h"
#include "document/view/EMFView.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {
namespace {

// Left and top edges count as inside, right and bottom do not, so a point on the border shared by
// two touching rectangles belongs to only one of them.
bool Holds(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

void Unite(RECT& area, const RECT& r) {
    area = RECT{std::min(area.left, r.left), std::min(area.top, r.top), std::max(area.right, r.right),
                std::max(area.bottom, r.bottom)};
}

}  // namespace

// A result of 1 means row 0 moved. After a page change `*area` is not written, so the caller
// cannot take a repaint area from it in that case.
int CEMFView::ActivateStaffAt(int x, int y, RECT* area) {
    CEMFDoc* doc = GetDocument();
    if (doc == nullptr || doc->GetScore() == nullptr || area == nullptr) return 0;
    SetCurrentScore(doc->GetHeader());
    CEMFEditScore& score = *doc->GetScore();
    const int row = m_nRow;
    if (score.CompareRows(0, row, layout::kDepthPage) != 0) {
        // The active staff comes to the view's page, at its first staff.
        score.SyncRow(kEditRow, row, layout::kDepthPage);
        score.SeekSystem(0, 0);
        score.SeekStaff(0, 0);
        return 1;
    }
    // The old position and rectangle are read now because row 0 moves to the new staff before they
    // are used.
    const int s0 = score.GetCurSystem(0);
    const int t0 = score.GetCurStaff(0);
    RECT oldStaff{};
    score.GetStaffRect(0, &oldStaff);
    // This height is the unit of room around the area: a height of 40 widens it by 80 on each side
    // at the end.
    const int oldHeight = oldStaff.bottom - oldStaff.top;
    // The search moves the view's own row, so every way out of it syncs that row back to the
    // active staff.
    for (int s = 0; s < score.GetSystemCount(row); ++s) {
        if (score.SeekSystem(row, s) == 0) break;
        RECT system{};
        if (score.GetSystemRect(row, &system) == 0 || !Holds(system, x, y)) continue;
        for (int t = 0; t < score.GetStaffCount(row); ++t) {
            if (score.SeekStaff(row, t) == 0) break;
            RECT staff{};
            if (score.GetStaffRect(row, &staff) == 0 || !Holds(staff, x, y)) continue;
            if (s == s0 && t == t0) {
                score.SyncRow(row, kEditRow, layout::kDepthStaff);
                return 0;
            }
            *area = oldStaff;
            // Row 0 must be synced while the view's row still stands on the staff that was hit;
            // the steps below move that row on.
            score.SyncRow(kEditRow, row, layout::kDepthStaff);
            Unite(*area, staff);
            // The area reaches down to the staff after the lower of the two.
            if (s < s0 || (s == s0 && t < t0)) {
                // The view's row now stands on the lower staff. With the old staff at system 0,
                // staff 2 and the new one at staff 0, it returns to staff 2 and the next staff
                // looked for is 3.
                score.SeekSystem(row, s0);
                score.SeekStaff(row, t0);
            }
            const int lowerSystem = score.GetCurSystem(row);
            const int lowerStaff = score.GetCurStaff(row);
            RECT lower{};
            score.GetStaffRect(row, &lower);
            RECT next{};
            bool hasNext = false;
            if (lowerStaff + 1 < score.GetStaffCount(row) && score.SeekStaff(row, lowerStaff + 1) != 0) {
                hasNext = score.GetStaffRect(row, &next) != 0;
            } else if (lowerSystem + 1 < score.GetSystemCount(row) && score.SeekSystem(row, lowerSystem + 1) != 0 &&
                       score.SeekStaff(row, 0) != 0) {
                hasNext = score.GetStaffRect(row, &next) != 0;
            }
            if (hasNext) {
                Unite(*area, next);
            } else {
                // With no staff below, one old staff height stands in for it: a lower edge at 700
                // and a height of 40 give at least 740.
                area->bottom = std::max(area->bottom, lower.bottom + oldHeight);
            }
            score.SyncRow(row, kEditRow, layout::kDepthStaff);
            // The titles above the first staff come with it.
            if ((s0 == 0 && t0 == 0) || (s == 0 && t == 0)) area->top = 0;
            *area = RECT{area->left - 2 * oldHeight, area->top - 2 * oldHeight, area->right + 2 * oldHeight,
                         area->bottom + 2 * oldHeight};
            return 1;
        }
    }
    score.SyncRow(row, kEditRow, layout::kDepthStaff);
    return 0;
}

}  // namespace lyr
