// The ordering test: where a stem that continues no lane belongs among the
// lanes before it. Lower lanes are higher voices.

#include "midi/playback/render/LaneAssignment.h"
#include "midi/playback/render/LaneStems.h"
#include "store/records/RecordLayouts.h"

namespace lyr {

namespace {

constexpr std::uint32_t kStemmedSlot = kSlotStemUp | kSlotStemDown;

int Sign(int difference) { return difference < 0 ? -1 : (difference > 0 ? 1 : 0); }

}  // namespace

int ScoreMidi_CompareSlots(int lane, ScoreMidiWork& work, int otherLane, std::span<const std::uint8_t> staff) {
    const int position = work.currentPosition;
    if (position < 0 || position >= kWorkPositions || lane < 0 || lane >= lanes::kLaneCount || otherLane < 0 ||
        otherLane >= lanes::kLaneCount) {
        return 0;
    }
    const WorkSlot& slot = work.positions[position].slots[lane];
    if (!lanes::HasStem(slot)) return 0;
    if ((slot.flags & kSlotExplicitVoice) != 0 || lanes::IsFixed(work, otherLane)) return Sign(lane - otherLane);

    const lanes::LaneHistory history = lanes::HistoryOf(work, position, otherLane);
    if (history.slotPosition < 0) return 0;
    const WorkSlot& earlier = work.positions[history.slotPosition].slots[otherLane];
    const lanes::StemFacts stem = lanes::StemOf(staff, slot);
    const lanes::StemFacts earlierStem = lanes::StemOf(staff, earlier);
    // Wholly above or below what the lane held.
    if (stem.bottom < earlierStem.top) return -1;
    if (earlierStem.bottom < stem.top) return 1;
    // A beam the lane started: its stem direction tells the voice.
    if (history.notesPosition >= 0) {
        const lanes::StemFacts beamed =
            lanes::StemOf(staff, work.positions[history.notesPosition].slots[otherLane]);
        if (beamed.StartsBeam()) {
            if (beamed.UpSide()) return 1;
            if ((beamed.bits & rec::stem::kStemDown) != 0) return -1;
        }
    }
    if ((earlier.flags & kStemmedSlot) != 0 && (slot.flags & kStemmedSlot) != 0) {
        const int edge = Sign(stem.Edge() - earlierStem.Edge());
        if (edge != 0) return edge;
    }
    return stem.top + stem.bottom < earlierStem.top + earlierStem.bottom ? -1 : 1;
}

}  // namespace lyr
