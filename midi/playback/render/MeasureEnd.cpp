// The measure end word: how long the timed measure is, and whether the
// event builder takes its time signature, the previous measure's length or
// the music's own.

#include "midi/playback/render/LaneStems.h"
#include "midi/playback/render/TimePositions.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

constexpr std::uint8_t kWholeRest = 2;

// The one slot of a measure of one position holding a single rest, else null.
WorkSlot* LoneRest(ScoreMidiWork& work) {
    if (work.positionCount != 1) return nullptr;
    WorkPosition& position = work.positions[0];
    if (lanes::StemCount(position) != 1) return nullptr;
    for (WorkSlot& slot : position.slots) {
        if (lanes::HasStem(slot)) return (slot.flags & kSlotRest) != 0 ? &slot : nullptr;
    }
    return nullptr;
}

}  // namespace

void ScoreMidi_SetMeasureEnd(const ScoreMidiContext& ctx, ScoreMidiWork& work, std::span<const std::uint8_t> staff) {
    // Grace notes at the end have no main chord here.
    while (work.positionCount > 0 && lanes::IsGrace(work.positions[work.positionCount - 1])) --work.positionCount;
    std::uint32_t word = static_cast<std::uint32_t>(work.measureEnd);
    if (work.positionCount > 0) {
        word = static_cast<std::uint32_t>(work.positions[work.positionCount - 1].latestEnd);
    } else {
        word &= kTimeRepeatLast;
    }
    if (ctx.lockToTimeSignature && (word & kTimeValueMask) != 0) word |= kTimeFollowsSignature;
    if (WorkSlot* rest = LoneRest(work)) {
        const StaffStreamView view(staff);
        const int code = view.TagAt(rest->stem) == tag::kStem
                             ? view.Stream()[static_cast<std::size_t>(rest->stem) + rec::stem::kDuration.offset]
                             : 0;
        if ((code & rec::stem::kMultiMeasureRest) != 0) {
            word = (word & ~kTimeFollowsSignature) | kTimeMeasureRest;
        } else if ((code & rec::stem::kValueMask) == kWholeRest) {
            word |= kTimeFollowsSignature;
            rest->duration = WithFlags(rest->duration, TimeFlags(rest->duration) | kTimeFollowsSignature);
        }
    }
    work.measureEnd = static_cast<std::int32_t>(word);
}

}  // namespace lyr
