// A measure's lanes and times, position by position: the first position
// keeps its lanes, every later one is matched to the one before it and then
// timed.

#include <algorithm>

#include "midi/playback/render/GraceNotes.h"
#include "midi/playback/render/LaneAssignment.h"
#include "midi/playback/render/LaneStems.h"
#include "midi/playback/render/TimePositions.h"

namespace lyr {

namespace {

// A stem beyond the lane limit is a voice the limit has no room for.
void NoteLanesPastLimit(const WorkPosition& position, int limit) {
    if (lanes::UsedLanes(position) > limit) ScoreMidi_SetLaneConflict();
}

}  // namespace

int ScoreMidi_ComputeTimes(const ScoreMidiContext& ctx, ScoreMidiWork& work, int row,
                           std::span<const std::uint8_t> staff) {
    const int limit = std::clamp<int>(ctx.laneLimit, 1, 4);
    work.positionCount = static_cast<std::int16_t>(std::clamp<int>(work.positionCount, 0, kWorkPositions));
    const int first = lanes::FirstMain(work);
    if (first >= 0) {
        WorkPosition& opening = work.positions[first];
        work.laneCount = static_cast<std::int16_t>(
            std::min(std::max<int>(opening.laneCount, lanes::UsedLanes(opening)), lanes::kLaneCount));
        for (int lane = 0; lane < lanes::kLaneCount; ++lane) {
            WorkSlot& slot = opening.slots[lane];
            slot.flags &= ~kSlotMatched;
            if (lanes::HasStem(slot) && (slot.flags & kSlotExplicitVoice) != 0) slot.flags |= kSlotFixedLane;
        }
        work.currentPosition = static_cast<std::int16_t>(first);
        NoteLanesPastLimit(opening, limit);
        ScoreMidi_PositionTimes(first, work, 1, 1, 1);
        for (int n = first + 1; n < work.positionCount; ++n) {
            if (lanes::IsGrace(work.positions[n])) continue;
            const int stems = lanes::StemCount(work.positions[n]);
            work.currentPosition = static_cast<std::int16_t>(n);
            lanes::MatchLanes(work, staff, n, limit);
            lanes::PlaceUnmatched(work, staff, n, limit);
            // Every stem keeps a lane of its own.
            if (lanes::StemCount(work.positions[n]) != stems) return 0;
            NoteLanesPastLimit(work.positions[n], limit);
            ScoreMidi_PositionTimes(n, work, 1, 1, 1);
        }
    }
    // Grace notes on the beat take their main chord's time; before the beat
    // the emission fits them.
    if (!ctx.graceBeforeBeat) ScoreMidi_GraceOnTheBeat(ctx, row, staff, work);
    ScoreMidi_SetMeasureEnd(ctx, work, staff);
    return 1;
}

}  // namespace lyr
