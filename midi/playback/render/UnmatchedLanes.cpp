// The stems of a position that continue no lane get a lane of their own,
// put among the earlier lanes by the ordering test: the earlier positions
// open a gap there (fixed lanes stay) and the position's own lanes above
// it move up the same way.

#include <algorithm>
#include <utility>

#include "midi/playback/render/LaneAssignment.h"
#include "midi/playback/render/LaneStems.h"

namespace lyr::lanes {

namespace {

class UnmatchedPlacer : PositionLanes {
public:
    using PositionLanes::PositionLanes;

    void Run() {
        if (p < 0) return;
        work.currentPosition = static_cast<std::int16_t>(n);
        // A stem with an explicit voice keeps the lane it was given.
        for (int lane = 0; lane < kLaneCount; ++lane) {
            WorkSlot& slot = Now().slots[lane];
            if (!HasStem(slot) || (slot.flags & kSlotExplicitVoice) == 0) continue;
            slot.flags |= kSlotMatched;
            Fix(work, lane);
        }
        for (int lane = NextStem(); lane >= 0; lane = NextStem()) {
            const int stemRecord = Now().slots[lane].stem;
            if (!EmptyBefore(lane) || IsFixed(work, lane)) Place(lane, TargetOf(lane));
            const int now = LaneOfStem(Now(), stemRecord);
            if (now >= 0) Now().slots[now].flags |= kSlotMatched;
        }
    }

private:
    // The highest stem not placed yet.
    int NextStem() {
        for (int lane = kLaneCount - 1; lane >= 0; --lane) {
            if (HasStem(Now().slots[lane]) && !Matched(lane)) return lane;
        }
        return -1;
    }

    bool EmptyBefore(int lane) const {
        for (int k = first; k >= 0 && k <= p; ++k) {
            if (!IsGrace(work.positions[k]) && HasStem(work.positions[k].slots[lane])) return false;
        }
        return true;
    }

    // Walks down the free lanes below the next placed one: the stem goes
    // just above the first it belongs above, else at the lowest it belongs
    // below; nothing known keeps it where it is. Fixed lanes are passed over.
    int TargetOf(int lane) {
        int top = std::max<int>(work.laneCount, UsedLanes(Now()));
        for (int above = lane + 1; above < kLaneCount; ++above) {
            if (Matched(above)) {
                top = above;
                break;
            }
        }
        int lowest = -1;
        int stop = -1;
        for (int other = std::min(top, kLaneCount) - 1; other >= 0; --other) {
            if ((other != lane && Matched(other)) || IsFixed(work, other)) continue;
            const int order = ScoreMidi_CompareSlots(lane, work, other, staff);
            if (order > 0) {
                stop = other;
                break;
            }
            if (order < 0) lowest = other;
        }
        int target = lane;
        if (stop >= lane || (stop >= 0 && lowest < 0)) {
            target = stop + 1;
        } else if (lowest >= 0) {
            target = lowest;
        }
        while (target < kLaneCount && IsFixed(work, target)) ++target;
        return target;
    }

    void Place(int lane, int target) {
        if (target >= kLaneCount) return;
        WorkPosition& now = Now();
        if (EmptyBefore(target) && (target == lane || !HasStem(now.slots[target]))) {
            std::swap(now.slots[lane], now.slots[target]);
            return;
        }
        // The position's lanes from the target up make room first, then the
        // earlier positions; without room everywhere nothing moves.
        const WorkPosition kept = now;
        const WorkSlot stem = now.slots[lane];
        now.slots[lane] = WorkSlot{};
        const bool roomHere =
            ScoreMidi_ShiftLanes(work, target, kLaneCount - 1, 1, n, n, n, limit, kSlotExplicitVoice) == 1;
        if (!roomHere || HasStem(now.slots[target]) ||
            ScoreMidi_ShiftLanes(work, target, kLaneCount - 1, 1, first, p, first, limit, kSlotFixedLane) != 1) {
            now = kept;
            ScoreMidi_SetLaneConflict();
            return;
        }
        now.slots[target] = stem;
    }
};

}  // namespace

void PlaceUnmatched(ScoreMidiWork& work, std::span<const std::uint8_t> staff, int position, int limit) {
    UnmatchedPlacer(work, staff, position, limit).Run();
}

}  // namespace lyr::lanes
