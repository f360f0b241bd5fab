// The time of a position: when it starts, seen from the lane ends of the
// position before it, and when each lane's latest note ends, seen from it.

#include <algorithm>
#include <climits>

#include "midi/playback/render/LaneStems.h"
#include "midi/playback/render/TimePositions.h"

namespace lyr {

namespace {

using lanes::HasStem;
using lanes::IsGrace;
using lanes::kLaneCount;

int NeighbourBefore(const ScoreMidiWork& work, int position, bool skipGraces) {
    return skipGraces ? lanes::EarlierMain(work, position) : position - 1;
}

std::int32_t StartOf(const ScoreMidiWork& work, int position, bool skipGraces) {
    const int before = NeighbourBefore(work, position, skipGraces);
    if (before < 0) return 0;
    const WorkPosition& now = work.positions[position];
    const WorkPosition& p = work.positions[before];
    // The lanes that go on here pick up where they ended; a position whose
    // lanes were all silent starts when the next other lane ends.
    std::int32_t continued = INT_MIN;
    std::int32_t other = INT_MAX;
    for (int lane = 0; lane < kLaneCount; ++lane) {
        const std::int32_t end = p.slots[lane].laneEnd;
        if (HasStem(now.slots[lane])) {
            continued = std::max(continued, end);
        } else if (end > p.start) {
            other = std::min(other, end);
        }
    }
    if (continued > p.start) return continued;
    return other != INT_MAX ? other : p.start;
}

void SetEnds(ScoreMidiWork& work, int position, bool skipGraces) {
    WorkPosition& now = work.positions[position];
    std::int32_t earliest = INT_MAX;
    std::int32_t latest = INT_MIN;
    int atEarliest = 0;
    int ended = 0;
    for (int lane = 0; lane < kLaneCount; ++lane) {
        int k = position;
        while (k >= 0 && !HasStem(work.positions[k].slots[lane])) k = NeighbourBefore(work, k, skipGraces);
        if (k < 0) {
            now.slots[lane].laneEnd = 0;
            continue;
        }
        const WorkPosition& from = work.positions[k];
        const WorkSlot& slot = from.slots[lane];
        std::int32_t end = from.start + TimeValue(slot.duration);
        // A rest that fills the measure only counts where the measure starts.
        if ((slot.flags & kSlotMeasureRest) != 0 && from.start != 0) end = 0;
        now.slots[lane].laneEnd = end;
        if (end <= now.start) {
            ++ended;
            continue;
        }
        latest = std::max(latest, end);
        if (end < earliest) {
            earliest = end;
            atEarliest = 1;
        } else if (end == earliest) {
            ++atEarliest;
        }
    }
    now.earliestEnd = earliest == INT_MAX ? now.start : earliest;
    now.latestEnd = latest == INT_MIN ? now.start : latest;
    now.earliestCount = static_cast<std::int16_t>(atEarliest);
    now.endedCount = static_cast<std::int16_t>(ended);
}

}  // namespace

void ScoreMidi_PositionTimes(int position, ScoreMidiWork& work, int setStart, int setEnds, int skipGraces) {
    if (position < 0 || position >= std::min<int>(work.positionCount, kWorkPositions)) return;
    if (skipGraces && IsGrace(work.positions[position])) return;
    if (setStart) work.positions[position].start = StartOf(work, position, skipGraces != 0);
    if (setEnds) SetEnds(work, position, skipGraces != 0);
}

}  // namespace lyr
