// Stems are visited from the measure's end backwards so that an inserted or
// removed record moves only offsets that were already dealt with or that the
// offset shift keeps in step.

#include "midi/playback/render/StemBeamRecords.h"

#include <algorithm>
#include <vector>

#include "midi/playback/render/RelayoutMarks.h"
#include "midi/playback/render/StaffRecordBytes.h"
#include "midi/playback/render/WorkOffsets.h"
#include "store/edits/BeamRecords.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {
namespace {

constexpr int kStoreFailed = 0xFFFF;
constexpr std::uint8_t kNoChain = 255;

WorkSlot& SlotOf(ScoreMidiWork& work, int position, int lane) {
    return work.positions[static_cast<std::size_t>(position)].slots[static_cast<std::size_t>(lane)];
}

std::span<std::uint8_t> StemBytes(const ScoreMidiContext& ctx, int row, int offset) {
    const std::span<std::uint8_t> stem = StaffRecordBytes(EmfCurrentStaffBlock(ctx.data, row), offset);
    if (stem.empty() || static_cast<std::uint32_t>(GetField(stem, rec::hdr::kTag)) != tag::kStem) return {};
    return stem;
}

// The chains (their ids) with a stem marked as running across a barline.
std::vector<std::uint16_t> CrossingChains(const ScoreMidiContext& ctx, int row, ScoreMidiWork& work) {
    std::vector<std::uint16_t> found;
    for (int p = work.firstPosition; p < work.positionCount; ++p) {
        for (int lane = 0; lane < kWorkLanes; ++lane) {
            const WorkSlot& slot = SlotOf(work, p, lane);
            if (slot.stem == 0 || slot.beamFirst == kNoChain) continue;
            const std::span<std::uint8_t> stem = StemBytes(ctx, row, slot.stem);
            if (!stem.empty() && GetField(stem, rec::stem::kBeamAcrossBar) != 0) found.push_back(slot.beamGroup);
        }
    }
    return found;
}

int ExistingRecord(const WorkSlot& slot) {
    if (slot.flags & kSlotBeamRecord) return kTypeBeam;
    if (slot.flags & kSlotBeamMember) return kTypeBeaMember;
    return 0;
}

// Puts a record of the wanted kind behind the stem in place of the one it
// has; false, changing nothing, when the store has no room.
bool ReplaceRecord(const ScoreMidiContext& ctx, int row, ScoreMidiWork& work, ScoreMidiWork* neighbour, int position,
                   WorkSlot& slot, int existing, int wanted) {
    const int added = EmfAddBeamOrTuplet(ctx.data, row, slot.stem, wanted, 0, 0, 0, 3);
    if (added == kStoreFailed) return false;
    ScoreMidi_ShiftOffsets(ctx, row, work, neighbour, added, position, false);
    work.recordsChanged = true;
    // Its beam is drawn from the new record: the chord is laid out again.
    ScoreMidi_MarkStemForRelayout(StemBytes(ctx, row, slot.stem));
    if (existing) {
        const int old = slot.stem + slot.beamRecord + TypeSize(wanted);
        ScoreMidi_ShiftOffsets(ctx, row, work, neighbour, old, position, true);
        if (EmfRemoveBeamOrTuplet(ctx.data, row, slot.stem, old, existing)) {
            // The store clears the beamed bit with the old record; the new one keeps it.
            const std::span<std::uint8_t> stem = StemBytes(ctx, row, slot.stem);
            if (!stem.empty()) {
                SetField(stem, rec::stem::kStemBits, GetField(stem, rec::stem::kStemBits) | rec::stem::kBeamFollows);
            }
        } else {
            ScoreMidi_ShiftOffsets(ctx, row, work, neighbour, old, position, false);
        }
    }
    slot.flags &= ~(kSlotBeamRecord | kSlotBeamMember);
    slot.flags |= wanted == kTypeBeam ? kSlotBeamRecord : kSlotBeamMember;
    slot.beamRecord = static_cast<std::uint8_t>(TypeSize(kTypeStem));
    return true;
}

void WriteSlot(const ScoreMidiContext& ctx, int row, ScoreMidiWork& work, ScoreMidiWork* neighbour, int position,
               int lane, const std::vector<std::uint16_t>& crossing) {
    WorkSlot& slot = SlotOf(work, position, lane);
    if (slot.stem == 0 || StemBytes(ctx, row, slot.stem).empty()) return;
    const bool inChain = slot.beamFirst != kNoChain;
    if (inChain && std::find(crossing.begin(), crossing.end(), slot.beamGroup) != crossing.end()) return;

    const int existing = ExistingRecord(slot);
    int wanted = existing ? kTypeBeam : 0;
    if (inChain) wanted = slot.beamFirst == position ? kTypeBeam : kTypeBeaMember;
    if (wanted == 0) return;
    if (existing != wanted && !ReplaceRecord(ctx, row, work, neighbour, position, slot, existing, wanted)) return;

    if (slot.beamGroup == 0) slot.beamGroup = EmfNextId();
    int count = 1;
    int shortest = slot.code;
    if (inChain) {
        const WorkSlot& first = SlotOf(work, slot.beamFirst, lane);
        count = first.beamIndex;
        shortest = first.beamShortest;
    }
    const int index = wanted == kTypeBeam ? 0 : std::max<int>(slot.beamIndex, 1);
    EmfUpdateBeamOrTuplet(ctx.data, row, slot.stem + slot.beamRecord, wanted, slot.beamGroup, count, index, shortest);
}

}  // namespace

void ScoreMidi_WriteBeamRecords(const ScoreMidiContext& ctx, int row, ScoreMidiWork& work, ScoreMidiWork* neighbour) {
    const std::vector<std::uint16_t> crossing = CrossingChains(ctx, row, work);
    for (int p = work.positionCount - 1; p >= work.firstPosition; --p) {
        for (int lane = kWorkLanes - 1; lane >= 0; --lane) WriteSlot(ctx, row, work, neighbour, p, lane, crossing);
    }
}

}  // namespace lyr
