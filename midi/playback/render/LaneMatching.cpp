// Matching the stems of a position to the lanes of the position before it.
// When the lanes that end first are exactly as many as the new stems and
// each stem continues its partner, one pass pairs them by their ends (the
// direct mode); otherwise the stems that continue a beam are matched first,
// from the top lane down, then the others from lane 0 up, each to the first
// lane it continues within its room.

#include <algorithm>
#include <array>
#include <vector>

#include "midi/playback/render/LaneAssignment.h"
#include "midi/playback/render/LaneStems.h"
#include "store/records/RecordLayouts.h"

namespace lyr::lanes {

namespace {

enum class MatchPass { kByEnds, kBeams, kOthers };

class PositionMatcher : PositionLanes {
public:
    using PositionLanes::PositionLanes;

    void Run() {
        if (p < 0) return;
        for (WorkSlot& slot : Now().slots) slot.flags &= ~kSlotMatched;
        const int lanes = UsedLanes(Now());
        if (DirectMode()) {
            RunPass(MatchPass::kByEnds);
        } else {
            RunPass(MatchPass::kBeams);
            RunPass(MatchPass::kOthers);
        }
        work.laneCount = static_cast<std::int16_t>(
            std::max({static_cast<int>(work.laneCount), lanes, static_cast<int>(Now().laneCount)}));
    }

private:
    bool EndsFirst(int lane) { return Before().slots[lane].laneEnd == Before().earliestEnd; }

    // The lanes of the position before that end first pair the new stems
    // one by one, and nothing there ended before it started.
    bool DirectMode() {
        const WorkPosition& before = Before();
        const int lanes = UsedLanes(Now());
        if (before.earliestCount != lanes || StemCount(Now()) != lanes || before.endedCount != 0) return false;
        if (before.earliestEnd <= before.start) return false;
        std::vector<int> ending;
        for (int lane = 0; lane < kLaneCount; ++lane) {
            if (EndsFirst(lane)) ending.push_back(lane);
        }
        if (static_cast<int>(ending.size()) != lanes) return false;
        int k = 0;
        for (int lane = 0; lane < kLaneCount; ++lane) {
            if (!HasStem(Now().slots[lane])) continue;
            if (!TestContinuity(work, staff, n, ending[static_cast<std::size_t>(k++)], lane, true).continues)
                return false;
        }
        return true;
    }

    // A stem that carries on a beam from the left with its stem up (or its
    // flags turned) goes in the first pass.
    bool BeamPassStem(const WorkSlot& slot) {
        const StemFacts stem = StemOf(staff, slot);
        return (stem.bits & rec::stem::kBeamFollows) != 0 && (stem.beams >> 4) != 0 && stem.UpSide();
    }

    // The next stem the pass takes: from the top lane down, or from lane 0 up.
    int NextStem(MatchPass pass) {
        const bool upward = pass == MatchPass::kOthers;
        for (int i = 0; i < kLaneCount; ++i) {
            const int lane = upward ? i : kLaneCount - 1 - i;
            const WorkSlot& slot = Now().slots[lane];
            if (!HasStem(slot) || Handled(slot.stem)) continue;
            if (pass == MatchPass::kBeams && !BeamPassStem(slot)) continue;
            return lane;
        }
        return -1;
    }

    bool Handled(int stemRecord) const {
        return std::find(m_handled.begin(), m_handled.begin() + m_handledCount, stemRecord) !=
               m_handled.begin() + m_handledCount;
    }

    void RunPass(MatchPass pass) {
        for (int lane = NextStem(pass); lane >= 0; lane = NextStem(pass)) {
            const int stemRecord = Now().slots[lane].stem;
            m_handled[static_cast<std::size_t>(m_handledCount++)] = stemRecord;
            MatchStem(pass, lane);
            const int now = LaneOfStem(Now(), stemRecord);
            if (now >= 0 && (Now().slots[now].flags & kSlotExplicitVoice) != 0) Fix(work, now);
        }
    }

    struct Range {
        int low = 0;
        int high = -1;
    };

    // From above the nearest matched lane below up to below the nearest
    // matched lane above (the measure's last lane when none), within the
    // room the lane limit leaves the position's stems. A stem finds only
    // lanes the measure has; a new voice gets its lane by the ordering.
    Range RangeOf(int lane) {
        Range range;
        for (int below = lane - 1; below >= 0; --below) {
            if (Matched(below)) {
                range.low = below + 1;
                break;
            }
        }
        int above = work.laneCount;
        for (int higher = lane + 1; higher < kLaneCount; ++higher) {
            if (Matched(higher)) {
                above = higher;
                break;
            }
        }
        range.high = std::min({above - 1, lane + limit - UsedLanes(Now()), kLaneCount - 1});
        return range;
    }

    bool Qualifies(MatchPass pass, int candidate, int lane) {
        if ((Now().slots[lane].flags & kSlotExplicitVoice) != 0) return candidate == lane;
        if (pass == MatchPass::kByEnds) return EndsFirst(candidate);
        return TestContinuity(work, staff, n, candidate, lane, false).continues;
    }

    void MatchStem(MatchPass pass, int lane) {
        const Range range = RangeOf(lane);
        // An explicit voice goes nowhere but its own lane while that lies in range.
        if ((Now().slots[lane].flags & kSlotExplicitVoice) != 0 && range.low <= lane && lane <= range.high) {
            Take(pass, lane, lane, range, true);
            return;
        }
        const bool downward = pass != MatchPass::kOthers;
        int fallback = -1;
        for (int i = 0; i <= range.high - range.low; ++i) {
            const int candidate = downward ? range.high - i : range.low + i;
            if (Qualifies(pass, candidate, lane)) {
                Take(pass, candidate, lane, range, true);
                return;
            }
            if (candidate >= limit - 1 && fallback < 0) {
                // No room left for the stem within the lane limit.
                ScoreMidi_SetLaneConflict();
                const StemFacts stem = StemOf(staff, Now().slots[lane]);
                fallback = std::clamp(stem.DownFirst() ? range.low : limit - 1, range.low, range.high);
            }
        }
        if (fallback >= 0) Take(pass, fallback, lane, range, false);
    }

    // Puts the stem into the lane of the candidate, moving the other lanes
    // so that every earlier lane keeps its partner.
    void Take(MatchPass pass, int candidate, int lane, Range range, bool qualified) {
        const int stemRecord = Now().slots[lane].stem;
        if (qualified) {
            const Continuity link = TestContinuity(work, staff, n, candidate, lane, pass == MatchPass::kByEnds);
            if (link.continues && link.beamFrom >= 0) LinkBeam(work, link.beamFrom, candidate, n, lane);
        }
        Before().slots[candidate].flags |= kSlotMatched;
        if (candidate > lane) {
            const int moved =
                ScoreMidi_ShiftLanes(work, lane, kLaneCount - 1, candidate - lane, n, n, n, limit,
                                     kSlotExplicitVoice);
            if (moved > 0) {
                ScoreMidi_ShiftLanes(work, range.high + 1, kLaneCount - 1, moved, first, p, first, limit,
                                     kSlotFixedLane);
            }
        } else if (candidate < lane && IsFixed(work, candidate)) {
            MoveDownInto(candidate, lane);
        } else if (candidate < lane) {
            const int moved = ScoreMidi_ShiftLanes(work, candidate, kLaneCount - 1, lane - candidate, first, p,
                                                   first, limit, kSlotFixedLane);
            if (moved > 0) {
                ScoreMidi_ShiftLanes(work, std::max(range.high, lane) + 1, kLaneCount - 1, moved, n, n, n,
                                     limit, kSlotExplicitVoice);
            }
        }
        const int now = LaneOfStem(Now(), stemRecord);
        if (now >= 0) Now().slots[now].flags |= kSlotMatched;
    }

    // A fixed lane below: the stem goes down into it and the lanes between
    // move up one, unless a stem that stays holds the lane.
    void MoveDownInto(int target, int lane) {
        const WorkSlot& held = Now().slots[target];
        if (HasStem(held) && (held.flags & kSlotExplicitVoice) != 0) return;
        const WorkSlot stem = Now().slots[lane];
        Now().slots[lane] = WorkSlot{};
        ScoreMidi_ShiftLanes(work, target, lane - 1, 1, n, n, n, kLaneCount, kSlotExplicitVoice);
        if (!HasStem(Now().slots[target])) {
            Now().slots[target] = stem;
        } else {
            Now().slots[lane] = stem;
        }
    }

    std::array<int, kLaneCount> m_handled{};
    int m_handledCount = 0;
};

}  // namespace

void MatchLanes(ScoreMidiWork& work, std::span<const std::uint8_t> staff, int position, int limit) {
    PositionMatcher(work, staff, position, limit).Run();
}

}  // namespace lyr::lanes
