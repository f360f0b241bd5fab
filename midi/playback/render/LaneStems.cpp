/*
 * Decodes the stem records that slots point to and searches a measure's positions and lanes for
 * the lane matching. StemOf turns a slot's record offset into a few bytes and a box, and the
 * StemFacts tests work on that copy alone. The history walk steps back through positions of one
 * kind, so grace and main notes never continue each other. Fix and IsFixed share one flag on the
 * first non-grace position, which makes a mark count for the whole measure.
 */
#include "midi/playback/render/LaneStems.h"

#include <algorithm>

#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr::lanes {

namespace {

constexpr std::uint8_t kFlagSideTurned = rec::stem::kFlagSideBit;

}  // namespace

bool StemFacts::StartsBeam() const { return (bits & rec::stem::kBeamFollows) != 0 && (beams & 0x0F) != 0; }

// At least 16 means the high nibble is non-zero: 0x21 has two beams on the left and one on the
// right, so the stem both continues and starts a beam.
bool StemFacts::ContinuesBeam() const { return (bits & rec::stem::kBeamFollows) != 0 && beams >= 16; }

bool StemFacts::UpSide() const {
    return (bits & rec::stem::kStemUp) != 0 ||
           ((bits & rec::stem::kStemDown) != 0 && (flagSide & kFlagSideTurned) != 0);
}

// Not the opposite of UpSide: with the flags turned, both hold for either stem direction.
bool StemFacts::DownFirst() const {
    return (bits & rec::stem::kStemDown) != 0 ||
           ((bits & rec::stem::kStemUp) != 0 && (flagSide & kFlagSideTurned) != 0);
}

int StemFacts::Edge() const { return (bits & rec::stem::kStemUp) != 0 ? bottom : top; }

StemFacts StemOf(std::span<const std::uint8_t> staff, const WorkSlot& slot) {
    StemFacts facts;
    if (!HasStem(slot)) return facts;
    const StaffStreamView view(staff);
    const int offset = slot.stem;
    // The flag side is the furthest byte read, so this length check covers the other two; a
    // refused record yields zero facts, with height 0.
    if (view.TagAt(offset) != tag::kStem || view.LengthAt(offset) <= rec::stem::kFlagSide.offset) return facts;
    const auto record = view.Stream().subspan(static_cast<std::size_t>(offset));
    facts.bits = record[rec::stem::kStemBits.offset];
    facts.beams = record[rec::stem::kBeamCounts.offset];
    facts.flagSide = record[rec::stem::kFlagSide.offset];
    const CShortRect box = view.BoxAt(offset);
    facts.top = box.top;
    facts.bottom = box.bottom;
    return facts;
}

int EarlierOfKind(const ScoreMidiWork& work, int position) {
    const bool grace = IsGrace(work.positions[position]);
    for (int k = position - 1; k >= 0; --k) {
        if (IsGrace(work.positions[k]) == grace) return k;
    }
    return -1;
}

int EarlierMain(const ScoreMidiWork& work, int position) {
    for (int k = position - 1; k >= 0; --k) {
        if (!IsGrace(work.positions[k])) return k;
    }
    return -1;
}

int FirstMain(const ScoreMidiWork& work) {
    for (int k = 0; k < work.positionCount; ++k) {
        if (!IsGrace(work.positions[k])) return k;
    }
    return -1;
}

LaneHistory HistoryOf(const ScoreMidiWork& work, int position, int lane) {
    LaneHistory found;
    for (int k = EarlierOfKind(work, position); k >= 0; k = EarlierOfKind(work, k)) {
        const WorkSlot& slot = work.positions[k].slots[lane];
        if (!HasStem(slot)) continue;
        // Only the nearest stem sets this. With a rest at position 3 and notes at 1, the result is
        // slot 3, notes 1.
        if (found.slotPosition < 0) found.slotPosition = k;
        if (HasNotes(slot)) {
            found.notesPosition = k;
            break;
        }
    }
    return found;
}

bool IsFixed(const ScoreMidiWork& work, int lane) {
    const int first = FirstMain(work);
    return first >= 0 && (work.positions[first].slots[lane].flags & kSlotFixedLane) != 0;
}

void Fix(ScoreMidiWork& work, int lane) {
    const int first = FirstMain(work);
    if (first >= 0) work.positions[first].slots[lane].flags |= kSlotFixedLane;
}

// Gaps count: stems in lanes 0 and 2 give 3, while StemCount gives 2.
int UsedLanes(const WorkPosition& position) {
    for (int lane = kLaneCount - 1; lane >= 0; --lane) {
        if (HasStem(position.slots[lane])) return lane + 1;
    }
    return 0;
}

int LaneOfStem(const WorkPosition& position, int stemRecord) {
    for (int lane = 0; lane < kLaneCount; ++lane) {
        if (HasStem(position.slots[lane]) && position.slots[lane].stem == stemRecord) return lane;
    }
    return -1;
}

int StemCount(const WorkPosition& position) {
    return static_cast<int>(std::count_if(std::begin(position.slots), std::end(position.slots),
                                          [](const WorkSlot& slot) { return HasStem(slot); }));
}

}  // namespace lyr::lanes
