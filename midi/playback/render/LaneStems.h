#pragma once
// What the lane assignment reads of a measure's stems and slots: the stem
// record's beam, direction and box bytes, and the walks back along a lane
// to the nearest earlier slot of the same kind of position.

#include <cstdint>
#include <span>

#include "midi/playback/render/ScoreMidiWork.h"

namespace lyr::lanes {

inline constexpr int kLaneCount = kWorkLanes;

// The bytes of a stem record that order and link lanes.
struct StemFacts {
    std::uint8_t bits = 0;      // byte 18: note count, beam and direction bits
    std::uint8_t beams = 0;     // byte 20: beams on the left (high nibble) and right (low nibble)
    std::uint8_t flagSide = 0;  // byte 29
    std::int16_t top = 0;       // the record's box
    std::int16_t bottom = 0;

    int Height() const { return bottom - top; }
    // A beam leaves it to the right / reaches it from the left.
    bool StartsBeam() const;
    bool ContinuesBeam() const;
    // Its stem goes up, or down with the flags turned: the stem of a voice
    // above the others, as the beam pass and the ordering test read it.
    bool UpSide() const;
    // A down stem, or an up stem whose flags are turned: the range's bottom
    // is its fallback lane.
    bool DownFirst() const;
    // The note end: its bottom for an up stem, else its top.
    int Edge() const;
};

StemFacts StemOf(std::span<const std::uint8_t> staff, const WorkSlot& slot);

inline bool HasStem(const WorkSlot& slot) { return slot.stem != 0; }
inline bool HasNotes(const WorkSlot& slot) { return HasStem(slot) && (slot.flags & kSlotRest) == 0; }
inline bool IsGrace(const WorkPosition& position) { return position.grace != 0; }
inline std::uint32_t SideOf(const WorkSlot& slot) { return slot.flags & kSlotSides; }

// The nearest position before `position` of the same kind (grace or not), -1 when none.
int EarlierOfKind(const ScoreMidiWork& work, int position);
// The nearest non-grace position before `position`, -1 when none.
int EarlierMain(const ScoreMidiWork& work, int position);
// The first non-grace position, -1 when none.
int FirstMain(const ScoreMidiWork& work);

// Looking back from `position` along `lane` over positions of its kind: the
// nearest slot with a stem (rests too), and the nearest stem with notes.
struct LaneHistory {
    int slotPosition = -1;
    int notesPosition = -1;
};
LaneHistory HistoryOf(const ScoreMidiWork& work, int position, int lane);

// A lane is fixed once a stem with an explicit voice took it: the mark
// stays on the lane's slot of the measure's first position.
bool IsFixed(const ScoreMidiWork& work, int lane);
void Fix(ScoreMidiWork& work, int lane);

// The highest stem's lane + 1 of a position.
int UsedLanes(const WorkPosition& position);
int StemCount(const WorkPosition& position);

// The continuity test without its side effect: whether the stem continues
// the earlier lane, and the position of the stem whose beam it continues
// (-1 when the two make no beam link).
struct Continuity {
    bool continues = false;
    int beamFrom = -1;
};
Continuity TestContinuity(const ScoreMidiWork& work, std::span<const std::uint8_t> staff, int position,
                          int previousLane, int lane, bool direct);
// Marks the beam link between the stem at (from, previousLane) and the one at (position, lane).
void LinkBeam(ScoreMidiWork& work, int from, int previousLane, int position, int lane);

// One position being given its lanes, with the positions before it: the
// position before (-1 none) and the measure's first (both non-grace).
struct PositionLanes {
    PositionLanes(ScoreMidiWork& work, std::span<const std::uint8_t> staff, int position, int limit)
        : work(work), staff(staff), n(position), p(EarlierMain(work, position)), first(FirstMain(work)), limit(limit) {}

    WorkPosition& Now() const { return work.positions[n]; }
    WorkPosition& Before() const { return work.positions[p]; }
    bool Matched(int lane) const { return (Now().slots[lane].flags & kSlotMatched) != 0; }

    ScoreMidiWork& work;
    std::span<const std::uint8_t> staff;
    int n;
    int p;
    int first;
    int limit;
};

// The lane that holds the stem record at `stemRecord` in a position, -1 when none.
int LaneOfStem(const WorkPosition& position, int stemRecord);

// The matching of one position against the position before it: the direct
// pass or the two passes with their fallbacks, then the placement of the
// stems that matched nothing. The lane limit is 1 to 4.
void MatchLanes(ScoreMidiWork& work, std::span<const std::uint8_t> staff, int position, int limit);
void PlaceUnmatched(ScoreMidiWork& work, std::span<const std::uint8_t> staff, int position, int limit);

}  // namespace lyr::lanes
