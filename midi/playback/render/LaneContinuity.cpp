// The continuity test: does a stem go on with what an earlier lane held?
// Tuplets, stem sides, beams and the height of the stems decide.

#include <algorithm>

#include "midi/playback/render/LaneAssignment.h"
#include "midi/playback/render/LaneStems.h"

namespace lyr {

namespace lanes {

namespace {

constexpr std::uint32_t kStemmedNotes = kSlotStemUp | kSlotStemDown;

bool HasTuplet(const WorkSlot& slot, std::uint16_t id) {
    const int count = std::min<int>(slot.tupletCount, kSlotTuplets);
    for (int i = 0; i < count; ++i) {
        if (slot.tuplets[i].id == id) return true;
    }
    return false;
}

// Every tuplet the stem is a member of was open at the earlier stem, and
// every tuplet open there and not closed goes on here.
bool SameTuplets(const WorkSlot& now, const WorkSlot& earlier) {
    for (int i = 0; i < std::min<int>(now.tupletCount, kSlotTuplets); ++i) {
        const WorkTuplet& entry = now.tuplets[i];
        if ((entry.kind & kTupletRecord) == 0 && !HasTuplet(earlier, entry.id)) return false;
    }
    for (int i = 0; i < std::min<int>(earlier.tupletCount, kSlotTuplets); ++i) {
        const WorkTuplet& entry = earlier.tuplets[i];
        if ((entry.kind & kTupletClosing) == 0 && !HasTuplet(now, entry.id)) return false;
    }
    return true;
}

bool SidesDiffer(const WorkSlot& one, const WorkSlot& other) {
    const std::uint32_t a = SideOf(one);
    const std::uint32_t b = SideOf(other);
    return a != 0 && b != 0 && a != b;
}

// The boxes share at least a quarter of the smaller height.
bool Overlap(const StemFacts& one, const StemFacts& other) {
    const int shared = std::min(one.bottom, other.bottom) - std::max(one.top, other.top);
    return shared * 4 >= std::min(one.Height(), other.Height());
}

}  // namespace

Continuity TestContinuity(const ScoreMidiWork& work, std::span<const std::uint8_t> staff, int position,
                          int previousLane, int lane, bool direct) {
    const WorkPosition& now = work.positions[position];
    const WorkSlot& slot = now.slots[lane];
    if (!HasStem(slot)) return {};
    const StemFacts stem = StemOf(staff, slot);
    const LaneHistory history = HistoryOf(work, position, previousLane);
    const WorkSlot* notes =
        history.notesPosition >= 0 ? &work.positions[history.notesPosition].slots[previousLane] : nullptr;
    const StemFacts noteStem = notes ? StemOf(staff, *notes) : StemFacts{};
    const bool beamLink = notes && noteStem.StartsBeam() && stem.ContinuesBeam() && SideOf(*notes) == SideOf(slot);
    const Continuity yes{true, beamLink ? history.notesPosition : -1};

    // An explicit voice keeps its own lane and goes into no other.
    if ((slot.flags & kSlotExplicitVoice) != 0) return previousLane == lane ? yes : Continuity{};
    if (history.slotPosition < 0) return {true, -1};
    const WorkSlot& earlier = work.positions[history.slotPosition].slots[previousLane];
    if (!SameTuplets(slot, earlier)) return {};

    const int before = EarlierOfKind(work, position);
    const bool oneLane = direct ? before >= 0 && work.positions[before].earliestCount < 2
                                : work.laneCount <= 1 && now.laneCount <= 1;
    const bool hasNotes = HasNotes(slot);
    if (hasNotes && notes && SidesDiffer(slot, *notes)) {
        if (!oneLane || noteStem.StartsBeam() || stem.ContinuesBeam()) return {};
    }
    const bool loose = !direct && !oneLane;
    if (loose && (history.slotPosition != history.notesPosition || !hasNotes) && SidesDiffer(slot, earlier)) return {};

    if (hasNotes) {
        // A beam goes on only from a stem it left.
        if (!notes) {
            if (stem.ContinuesBeam()) return {};
        } else if (noteStem.StartsBeam() != stem.ContinuesBeam()) {
            return {};
        }
    }

    if (loose && !stem.ContinuesBeam() &&
        ((earlier.flags & kStemmedNotes) == 0 || (slot.flags & kStemmedNotes) == 0)) {
        const StemFacts earlierStem = StemOf(staff, earlier);
        if (earlierStem.Height() > 0 && stem.Height() > 0 && !Overlap(stem, earlierStem)) return {};
    }
    return yes;
}

void LinkBeam(ScoreMidiWork& work, int from, int previousLane, int position, int lane) {
    work.positions[from].slots[previousLane].flags |= kSlotBeamToNext;
    work.positions[position].slots[lane].flags |= kSlotBeamFromPrevious;
}

}  // namespace lanes

}  // namespace lyr
