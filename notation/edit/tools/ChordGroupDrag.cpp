/*
 * Moves a set of chords as one by feeding them singly to the single-object drag functions. The
 * press collects items and arpeggio partners, builds one processing order for each direction and
 * leaves an undo step open. Each mouse move notes the current boxes, steps the items in order and
 * puts them all back if one was held up. The release returns everything to the press position,
 * then replays and commits item by item before closing the step. Between calls only staff numbers,
 * offsets and boxes are kept; the score pointer is set on entry and cleared on exit.
 */
#include "notation/edit/tools/ChordGroupDrag.h"

#include <algorithm>
#include <vector>

#include "model/elements/ChordElements.h"
#include "model/elements/ScoreElement.h"
#include "model/score/EditScore.h"
#include "notation/edit/tools/ChordMove.h"
#include "notation/edit/tools/DragCompletion.h"
#include "notation/edit/records/EditModes.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/edit/tools/ToolDrag.h"
#include "notation/layout/StaffGeometry.h"
#include "platform/gfx/GdiGeometry.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace gdrag {
constexpr std::uint8_t kSelected = 0x01;
constexpr int kDragging = 2;
constexpr int kArmed = 1;

bool IsChord(std::uint32_t tag) { return tag == tag::kVrte || tag == tag::kGrcn; }
bool IsSelectedChord(const StaffStreamView& view, int at) {
    // The selection flag is bit 0 of the byte five bytes into the record.
    return IsChord(view.TagAt(at)) && (view.Stream()[static_cast<std::size_t>(at) + 5] & kSelected) != 0;
}

// Record boxes are relative to their staff, so the staff's page origin is added; row must still
// stand on the staff the box was read from.
RECT PageBox(CEMFScore& score, int row, const CShortRect& box) {
    RECT staff{};
    score.GetStaffRect(row, &staff);
    return RECT{box.left + staff.left, box.top + staff.top, box.right + staff.left, box.bottom + staff.top};
}
void Join(RECT* redraw, const RECT& area) {
    if (redraw) *redraw = UnionRects(*redraw, area);
}
// The staves' item lists, in stream order, for the two orders.
std::vector<std::vector<int>> ItemsByStaff(const GrowableArray<ViewDragItem>& items, int lowest, int highest) {
    // Slot 0 stands for the lowest staff, and staves between without items keep an empty list:
    // staves 2 to 4 give three slots, with staff 4 in slot 2.
    std::vector<std::vector<int>> byStaff(static_cast<std::size_t>(highest - lowest + 1));
    for (int i = 0; i < items.GetSize(); ++i) byStaff[static_cast<std::size_t>(items[i].staff - lowest)].push_back(i);
    return byStaff;
}
}  // namespace gdrag

CShortRect CViewDragTool::BoxAt(int row, int offset) const {
    const std::uint8_t* record = CScoreElement(m_score, row, offset).GetData();
    CShortRect box{};
    // A record that cannot be read gives an all-zero box.
    if (!record) return box;
    const RECT r = RecordBoxRect(record);
    box.FromRect(&r);
    return box;
}

bool CViewDragTool::IsPartner(int staff, int offset) const {
    const StaffRecordRef ref{staff, offset};
    return std::find(m_partners.begin(), m_partners.end(), ref) != m_partners.end();
}

bool CViewDragTool::SeekItemStaff(int staff) {
    return m_score->GetCurStaff(0) == staff || m_score->SeekStaff(0, staff) != 0;
}

bool CViewDragTool::OnLButtonDown(CEMFEditScore* score, int x, int y, RECT* redraw) {
    m_score = score;
    score->SelectContext();
    m_keptStaff = score->GetCurStaff(0);
    m_lastX = m_pressX = x;
    m_lastY = m_pressY = y;
    // The step is opened before it is known whether anything is selected. With items it stays open
    // until OnLButtonUp closes it; without them it is closed below as unchanged.
    score->BeginUndoStep(undo::kSystem);
    for (bool onStaff = score->SeekStaff(0, 0) != 0; onStaff; onStaff = score->SeekStaff(0, kSeekNext) != 0) {
        const int staff = score->GetCurStaff(0);
        std::vector<int> chords;
        {
            const StaffStreamView view = RowStream(*score, 0);
            for (int at = 0; view && at >= 0; at = view.NextRecord(at)) {
                if (gdrag::IsSelectedChord(view, at)) {
                    chords.push_back(at);
                }
                // The test follows the selection check and ends the scan at the staff's end
                // record, whose offset SendOffset gives.
                if (at == view.SendOffset()) break;
            }
        }
        for (int offset : chords) {
            // A chord already listed as partner of an earlier item travels with that item; as an
            // item of its own it would be moved twice.
            if (IsPartner(staff, offset)) continue;
            ViewDragItem item;
            item.staff = staff;
            item.offset = offset;
            item.tool = tool::kFirstNote;
            item.pressBox = BoxAt(0, offset);
            CVrteElement chord(score, 0, offset);
            CScoreElement partner;
            if (!chord.IsGrace() && chord.FindLinkedArpeggioChord(&partner)) {
                // The partner is stored as staff and offset, because the row it was found on is
                // only a cursor that later seeks move away.
                item.partner = m_partners.Add(StaffRecordRef{score->GetCurStaff(partner.Row()), partner.Offset()});
                item.partnerPressBox = BoxAt(partner.Row(), partner.Offset());
            }
            m_items.Add(item);
            gdrag::Join(redraw, gdrag::PageBox(*score, 0, item.pressBox));
        }
    }
    const bool taken = !m_items.IsEmpty();
    if (taken) {
        for (const ViewDragItem& item : m_items) {
            m_lowest = std::min(m_lowest, item.staff);
            m_highest = std::max(m_highest, item.staff);
        }
        BuildOrders();
    } else {
        score->EndUndoStep(0);
    }
    score->SeekStaff(0, m_keptStaff);
    m_score = nullptr;
    return taken;
}

// Both orders take one item per staff in each pass, so that the chord in front moves before the
// one behind and leaves it room. With items 0 and 1 on the upper staff and 2 on the lower,
// leftward is 0, 2, 1 and rightward is 2, 1, 0.
void CViewDragTool::BuildOrders() {
    const auto byStaff = gdrag::ItemsByStaff(m_items, m_lowest, m_highest);
    for (std::size_t pass = 0;; ++pass) {
        bool took = false;
        for (const auto& staff : byStaff) {
            if (pass < staff.size()) {
                m_leftward.Add(staff[pass]);
                took = true;
            }
        }
        if (!took) break;
    }
    for (std::size_t pass = 0;; ++pass) {
        bool took = false;
        for (auto staff = byStaff.rbegin(); staff != byStaff.rend(); ++staff) {
            if (pass < staff->size()) {
                // Counting from the list's end makes pass 0 take the staff's last chord; a shorter
                // list simply drops out of later passes.
                m_rightward.Add((*staff)[staff->size() - 1 - pass]);
                took = true;
            }
        }
        if (!took) break;
    }
}

void CViewDragTool::Refresh() {
    for (int i = 0; i < m_items.GetSize(); ++i) {
        ViewDragItem& item = m_items[i];
        if (!SeekItemStaff(item.staff)) continue;
        item.currentBox = BoxAt(0, item.offset);
        if (item.partner >= 0) {
            const StaffRecordRef& partner = m_partners[item.partner];
            // The scratch row is first set to the edit row's system, then sent to the partner's
            // staff, so row 0 stays on the item's staff.
            m_score->SyncRow(kScratchRow, kEditRow, layout::kDepthSystem);
            if (m_score->SeekStaff(kScratchRow, partner.staff)) {
                item.partnerCurrentBox = BoxAt(kScratchRow, partner.offset);
            }
        }
    }
    m_score->SeekStaff(0, m_keptStaff);
}

void CViewDragTool::PutBack(const ViewDragItem& item, Box which) {
    const CShortRect& box = which == Box::Press ? item.pressBox : item.currentBox;
    CScoreElement record(m_score, 0, item.offset);
    const std::uint8_t* bytes = record.GetData();
    if (!bytes) return;
    if (!gdrag::IsChord(RecordTag(bytes))) {
        RECT r{};
        // The value GetRect returns is handed back to SetRect, so that only the rectangle changes.
        const int extra = record.GetRect(&r);
        box.ToRect(&r);
        record.SetRect(r, extra);
        return;
    }
    // MoveChord takes a distance, so the way back is the kept left edge minus the present one:
    // kept 100 and now 130 gives -30. Only x is restored, as the group moves sideways only.
    MoveChord(*m_score, 0, item.offset, box.left - RecordBoxRect(bytes).left, 0, nullptr);
    if (item.partner < 0) return;
    const StaffRecordRef& partner = m_partners[item.partner];
    const CShortRect& partnerBox = which == Box::Press ? item.partnerPressBox : item.partnerCurrentBox;
    CSavedCursor saved;
    // The partner is moved through row 0 as well, so the cursor is saved first and the caller
    // finds row 0 on the item's staff again.
    saved.Save(m_score, 0, true);
    if (m_score->SeekStaff(0, partner.staff)) {
        const std::uint8_t* other = CScoreElement(m_score, 0, partner.offset).GetData();
        if (other) MoveChord(*m_score, 0, partner.offset, partnerBox.left - RecordBoxRect(other).left, 0, nullptr);
    }
    saved.Restore();
}

void CViewDragTool::PutBackAll(Box which) {
    for (const ViewDragItem& item : m_items) {
        if (SeekItemStaff(item.staff)) PutBack(item, which);
    }
    m_score->SeekStaff(0, m_keptStaff);
}

bool CViewDragTool::OnMouseMove(CEMFEditScore* score, int x, int /*y*/, RECT* redraw,
                                const CStaffGeometry* geometry) {
    if (x == m_lastX) return false;
    m_score = score;
    score->SelectContext();
    m_keptStaff = score->GetCurStaff(0);
    // These boxes are the state before this step, which PutBackAll(Box::Current) returns to if the
    // step fails.
    Refresh();
    const GrowableArray<std::int32_t>& order = x < m_lastX ? m_leftward : m_rightward;
    if (m_items.IsEmpty()) {
        m_lastX = x;
    } else {
        bool corrected = false;
        for (std::int32_t index : order) {
            const ViewDragItem& item = m_items[index];
            if (!SeekItemStaff(item.staff)) continue;
            score->m_nDragState = gdrag::kDragging;
            // The single-object step reads its drag from the score, so the fields are set anew for
            // each item. Starting at the last accepted x makes each item travel x - m_lastX, and
            // m_lastY keeps the press height.
            score->m_ptDragStart = POINT{m_lastX, m_lastY};
            score->m_nDragRecord = item.offset;
            score->m_nDragTool = item.tool;
            score->m_dragSavedBox = {item.pressBox.left, item.pressBox.top, item.pressBox.right, item.pressBox.bottom};
            CSavedCursor saved;
            saved.Save(score, 0, true);
            RECT local{};
            bool limited = false;
            // A chord that could not move at all holds the group back as one held short does.
            const int moved = ToolDragMove(*score, x, m_lastY, &local, geometry ? *geometry : CStaffGeometry{}, &limited);
            corrected = corrected || limited || moved == 0;
            saved.Restore();
            gdrag::Join(redraw, local);
        }
        if (corrected) {
            // m_lastX is not advanced here, so the next move is measured from the last accepted
            // place: with 200 accepted and 210 refused, a move to 205 tries 5, not -5.
            PutBackAll(Box::Current);
        } else {
            m_lastX = x;
        }
    }
    score->m_nDragRecord = -1;
    score->SeekStaff(0, m_keptStaff);
    m_score = nullptr;
    return true;
}

// Ranks start at 1 and follow stream order. Partners are passed over just as on the press, so that
// ranks and items count the same chords.
int CViewDragTool::RankedChord(int rank) const {
    const int staff = m_score->GetCurStaff(0);
    const StaffStreamView view = RowStream(*m_score, 0);
    int count = 0;
    for (int at = 0; view && at >= 0 && at != view.SendOffset(); at = view.NextRecord(at)) {
        if (!gdrag::IsSelectedChord(view, at)) continue;
        if (IsPartner(staff, at)) continue;
        if (++count == rank) return at;
    }
    return -1;
}

void CViewDragTool::OnLButtonUp(CEMFEditScore* score, int x, int /*y*/, RECT* redraw, const ZoomRatio* view) {
    m_score = score;
    score->SelectContext();
    m_keptStaff = score->GetCurStaff(0);
    if (!m_items.IsEmpty()) {
        Refresh();
        // All chords go back to their press position first, so each commit below starts from
        // there, with the items later in the order still unmoved.
        PutBackAll(Box::Press);
        const bool leftward = x < m_pressX;
        const GrowableArray<std::int32_t>& order = leftward ? m_leftward : m_rightward;
        // One rank counter per staff, matching the order chosen. For three items on a staff,
        // leftward commits ranks 1, 2, 3 and rightward starts at the item count and runs 3, 2, 1.
        // A release at the press x counts as rightward.
        std::vector<int> counters(static_cast<std::size_t>(m_highest - m_lowest + 1), 1);
        if (!leftward) {
            std::fill(counters.begin(), counters.end(), 0);
            for (const ViewDragItem& item : m_items) ++counters[static_cast<std::size_t>(item.staff - m_lowest)];
        }
        for (std::int32_t index : order) {
            const ViewDragItem& item = m_items[index];
            if (!SeekItemStaff(item.staff)) continue;
            gdrag::Join(redraw, gdrag::PageBox(*score, 0, item.pressBox));
            // The chord gets its dragged position back just before its own commit.
            PutBack(item, Box::Current);
            int& counter = counters[static_cast<std::size_t>(item.staff - m_lowest)];
            score->m_nDragState = gdrag::kDragging;
            score->m_nDragTool = item.tool;
            score->m_nDragRecord = RankedChord(counter);
            CSavedCursor saved;
            saved.Save(score, 0, true);
            RECT local{};
            ToolDragEnd(*score, &local, 1, view);
            saved.Restore();
            gdrag::Join(redraw, local);
            counter += leftward ? 1 : -1;
        }
        score->m_nDragRecord = -1;
        score->m_nDragState = gdrag::kArmed;
        // The lists are emptied only after the loop, since `order` refers to one of them.
        // EndUndoStep then closes the step opened by the press, as changed.
        Reset();
        score->EndUndoStep(1);
    }
    score->SeekStaff(0, m_keptStaff);
    m_score = nullptr;
}

void CViewDragTool::Reset() {
    m_items.RemoveAll();
    m_partners.RemoveAll();
    m_leftward.RemoveAll();
    m_rightward.RemoveAll();
    // The limits return to their sentinels so that the first staff of the next press replaces both
    // through min and max.
    m_lowest = kNoLowest;
    m_highest = kNoHighest;
}

}  // namespace lyr
