// Shifting lanes: the slots of a lane range move up together in a range of
// positions, passing over the lanes that stay.

#include <algorithm>
#include <array>

#include "midi/playback/render/LaneAssignment.h"
#include "midi/playback/render/LaneStems.h"

namespace lyr {

namespace {

using lanes::HasStem;
using lanes::kLaneCount;

// The lanes from `firstLane` up that move, in order; the slots of the lanes
// up to `lastLane` move along this list by the shift.
struct ShiftPlan {
    std::array<int, kLaneCount> lanes{};
    int count = 0;
    int moving = 0;  // lanes[0 .. moving - 1] lie in the range
};

ShiftPlan PlanShift(const ScoreMidiWork& work, int firstLane, int lastLane, int reference, std::uint32_t stay) {
    ShiftPlan plan;
    for (int lane = firstLane; lane < kLaneCount; ++lane) {
        if (reference >= 0 && (work.positions[reference].slots[lane].flags & stay) != 0) continue;
        plan.lanes[static_cast<std::size_t>(plan.count++)] = lane;
        if (lane <= lastLane) plan.moving = plan.count;
    }
    return plan;
}

// Whether every stem of the range finds a place `by` steps up in one position.
bool Fits(const WorkPosition& position, const ShiftPlan& plan, int by, int lastLane, int cap) {
    for (int i = 0; i < plan.moving; ++i) {
        if (!HasStem(position.slots[plan.lanes[static_cast<std::size_t>(i)]])) continue;
        if (i + by >= plan.count) return false;
        const int target = plan.lanes[static_cast<std::size_t>(i + by)];
        if (target >= cap) return false;
        if (target > lastLane && HasStem(position.slots[target])) return false;
    }
    return true;
}

void Move(WorkPosition& position, const ShiftPlan& plan, int by, int lastLane) {
    const auto before = position.slots;
    for (int i = 0; i < plan.moving; ++i) position.slots[plan.lanes[static_cast<std::size_t>(i)]] = WorkSlot{};
    for (int i = 0; i < plan.moving && i + by < plan.count; ++i) {
        const WorkSlot& slot = before[plan.lanes[static_cast<std::size_t>(i)]];
        const int target = plan.lanes[static_cast<std::size_t>(i + by)];
        // A slot without a stem carries only its lane's end: it never
        // replaces a stem that stays above the range.
        if (target > lastLane && !HasStem(slot) && HasStem(before[target])) continue;
        position.slots[target] = slot;
    }
}

}  // namespace

int ScoreMidi_ShiftLanes(ScoreMidiWork& work, int firstLane, int lastLane, int count, int firstPosition,
                         int lastPosition, int reference, int limit, std::uint32_t stay) {
    firstLane = std::max(firstLane, 0);
    lastLane = std::min(lastLane, kLaneCount - 1);
    firstPosition = std::max(firstPosition, 0);
    lastPosition = std::min(lastPosition, kWorkPositions - 1);
    if (count <= 0 || firstLane > lastLane || firstPosition > lastPosition) return 0;
    const int cap = std::clamp(limit, 1, kLaneCount);
    const ShiftPlan plan = PlanShift(work, firstLane, lastLane, reference, stay);
    int by = count;
    for (; by > 0; --by) {
        bool fits = true;
        for (int k = firstPosition; k <= lastPosition && fits; ++k) fits = Fits(work.positions[k], plan, by, lastLane, cap);
        if (fits) break;
    }
    if (by == 0) return 0;
    for (int k = firstPosition; k <= lastPosition; ++k) {
        WorkPosition& position = work.positions[k];
        Move(position, plan, by, lastLane);
        position.laneCount = static_cast<std::uint8_t>(std::max<int>(position.laneCount, lanes::UsedLanes(position)));
        work.laneCount = static_cast<std::int16_t>(std::max<int>(work.laneCount, position.laneCount));
    }
    return by;
}

}  // namespace lyr
