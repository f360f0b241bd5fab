// Beam chains: a beamed stem links to the next stem of its lane when it
// shows beams to its right and from the previous one when it shows beams
// to its left; a stem with notes that links neither way closes the chain.

#include "midi/playback/render/BeamGroups.h"

#include <algorithm>

#include "midi/playback/render/StaffRecordBytes.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"

namespace lyr {
namespace {

constexpr std::uint8_t kNoFirst = 255;

struct Chain {
    int position = -1;  // of the first member, -1 while no chain is open
    int lane = 0;
    int previousPosition = -1;
};

WorkSlot& SlotAt(ScoreMidiWork& work, int position, int lane) {
    return work.positions[static_cast<std::size_t>(position)].slots[static_cast<std::size_t>(lane)];
}

void WalkLane(std::span<const std::uint8_t> staffBlock, ScoreMidiWork& work, int lane, bool graces) {
    Chain chain;
    for (int p = work.firstPosition; p < work.positionCount; ++p) {
        const WorkPosition& position = work.positions[static_cast<std::size_t>(p)];
        if ((position.grace != 0) != graces) {
            // In the walk over the grace positions, a main chord breaks every chain.
            if (graces) chain.position = -1;
            continue;
        }
        WorkSlot& slot = SlotAt(work, p, lane);
        if (slot.stem == 0) continue;
        const std::span<const std::uint8_t> stem = StaffRecordBytes(staffBlock, slot.stem);
        if (stem.empty()) continue;

        const int bits = GetField(stem, rec::stem::kStemBits);
        const int counts = GetField(stem, rec::stem::kBeamCounts);
        const bool rest = (slot.flags & kSlotRest) != 0;
        slot.flags &= ~(kSlotBeamToNext | kSlotBeamFromPrevious);
        if (bits & rec::stem::kBeamFollows) {
            if (counts & 0x0F) slot.flags |= kSlotBeamToNext;
            if (counts >= 16) slot.flags |= kSlotBeamFromPrevious;
        }
        slot.beamGroup = 0;
        slot.beamFirst = kNoFirst;
        slot.beamIndex = 0;
        slot.beamPrevious = 0;
        slot.beamNext = 0;

        if (!rest && !(slot.flags & kSlotBeamFromPrevious)) chain.position = -1;
        if (slot.flags & (kSlotBeamToNext | kSlotBeamFromPrevious)) {
            if (chain.position >= 0) {
                WorkSlot& first = SlotAt(work, chain.position, lane);
                WorkSlot& previous = SlotAt(work, chain.previousPosition, lane);
                slot.beamGroup = first.beamGroup;
                slot.beamFirst = static_cast<std::uint8_t>(chain.position);
                slot.beamIndex = first.beamIndex;  // the count so far
                first.beamIndex = static_cast<std::uint8_t>(first.beamIndex + 1);
                first.beamShortest = std::max(first.beamShortest, slot.code);
                slot.beamPrevious = previous.beams;
                previous.beamNext = slot.beams;
            } else {
                slot.beamGroup = EmfNextId();
                slot.beamFirst = static_cast<std::uint8_t>(p);
                slot.beamIndex = 1;
                slot.beamShortest = slot.code;
                chain.position = p;
            }
            chain.previousPosition = p;
        }
        if (!rest && !(slot.flags & kSlotBeamToNext)) chain.position = -1;
    }
}

}  // namespace

void ScoreMidi_BeamGroups(std::span<const std::uint8_t> staffBlock, ScoreMidiWork& work) {
    for (int lane = 0; lane < 8; ++lane) {
        WalkLane(staffBlock, work, lane, false);
        WalkLane(staffBlock, work, lane, true);
    }
}

}  // namespace lyr
