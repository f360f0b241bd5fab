#pragma once
// The group drag of the selected chords of a system in Edit Shape mode: every
// selected chord and grace chord of the edit cursor's system moves sideways
// by the same distance, one chord at a time through the single-object drag
// step, so that each is held back by its neighbours as when dragged alone; a
// step one chord cannot make in full is taken back for all. A chord joined
// to one on the neighbouring staff by a cross-staff arpeggio takes that
// chord along. The release commits chord by chord in one undo step.

#include <cstdint>

#include "platform/core/Geometry.h"
#include "platform/core/GrowableArray.h"
#include "store/records/Rect16.h"

namespace lyr {

class CEMFEditScore;
class CStaffGeometry;
struct ZoomRatio;

// A record of a staff of the current system.
struct StaffRecordRef {
    std::int32_t staff = -1;
    std::int32_t offset = -1;
    friend bool operator==(const StaffRecordRef&, const StaffRecordRef&) = default;
};

struct ViewDragItem {
    std::int32_t staff = -1;
    std::int32_t offset = -1;
    CShortRect pressBox{};
    CShortRect partnerPressBox{};
    CShortRect currentBox{};
    CShortRect partnerCurrentBox{};
    std::int32_t tool = -1;     // a chord's drag tool id, -1 for a record never taken
    std::int32_t partner = -1;  // index of its arpeggio partner in the partner list, -1 none
};

class CViewDragTool {
public:
    static constexpr std::int32_t kNoLowest = 0x7FFFFFFF;
    static constexpr std::int32_t kNoHighest = -0x7FFFFFFF - 1;

    // Page units. Takes the selected chords of row 0's system: true when
    // any; `redraw` (may be null) receives their boxes.
    bool OnLButtonDown(CEMFEditScore* score, int x, int y, RECT* redraw);
    // One step of the group to x (y is not used); false when x did not change.
    bool OnMouseMove(CEMFEditScore* score, int x, int y, RECT* redraw, const CStaffGeometry* geometry);
    // Commits the move and empties the tool; `view` goes to each chord's commit.
    void OnLButtonUp(CEMFEditScore* score, int x, int y, RECT* redraw, const ZoomRatio* view);
    // Empties the items, the partner list and both orders.
    void Reset();

    int ItemCount() const { return m_items.GetSize(); }
    const GrowableArray<ViewDragItem>& Items() const { return m_items; }
    const GrowableArray<StaffRecordRef>& Partners() const { return m_partners; }
    const GrowableArray<std::int32_t>& LeftwardOrder() const { return m_leftward; }
    const GrowableArray<std::int32_t>& RightwardOrder() const { return m_rightward; }
    std::int32_t LowestStaff() const { return m_lowest; }
    std::int32_t HighestStaff() const { return m_highest; }
    POINT LastPoint() const { return {m_lastX, m_lastY}; }

private:
    enum class Box { Press, Current };
    void BuildOrders();
    void Refresh();
    void PutBack(const ViewDragItem& item, Box which);
    void PutBackAll(Box which);
    bool SeekItemStaff(int staff);
    bool IsPartner(int staff, int offset) const;
    // The offset of the n-th selected chord of row 0's staff that is no partner; -1.
    int RankedChord(int rank) const;
    CShortRect BoxAt(int row, int offset) const;

    GrowableArray<StaffRecordRef> m_partners{StaffRecordRef{}};
    std::int32_t m_lowest = kNoLowest;
    std::int32_t m_highest = kNoHighest;
    std::int32_t m_lastX = 0, m_lastY = 0;
    std::int32_t m_pressX = 0, m_pressY = 0;
    GrowableArray<std::int32_t> m_leftward;
    GrowableArray<std::int32_t> m_rightward;
    GrowableArray<ViewDragItem> m_items{ViewDragItem{}};
    CEMFEditScore* m_score = nullptr;
    int m_keptStaff = -1;
};

}  // namespace lyr
