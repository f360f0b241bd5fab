#pragma once
// Measures built through the store, laid out in a work area and timed: the
// stems of each chord in the lanes the collection gives them, then the lane
// assignment and times. Helpers tell where a stem ended up and when
// positions start, in score units.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "midi/playback/render/LaneAssignment.h"
#include "midi/playback/render/TimePositions.h"
#include "tests/midi/playback/render/MeasureFixture.h"

namespace lyr::test {

class TimesFixture : public MeasureFixture {
protected:
    void SetUp() override {
        MeasureFixture::SetUp();
        ScoreMidi_ClearLaneConflict();
    }
    void TearDown() override {
        ScoreMidi_ClearLaneConflict();
        MeasureFixture::TearDown();
    }

    // Lays out the measure that the record at `opening` opens, as the
    // collection does for the stems: each chord a position, each stem the
    // next lane (an explicit voice its own), its duration with dots and
    // tuplets, a whole or multi-measure rest alone filling the measure.
    void LayOut(int opening = 0, int beats = 4, int exponent = 2) {
        work = std::make_unique<ScoreMidiWork>();
        const StaffStreamView view(Block());
        WorkPosition* position = nullptr;
        WorkSlot* slot = nullptr;
        int used = -1;
        for (int at = view.NextRecord(opening); at >= 0; at = view.NextRecord(at)) {
            const std::uint32_t tag = view.TagAt(at);
            if (tag == tag::kBarl || tag == tag::kSend) break;
            if (tag == tag::kVrte || tag == tag::kGrcn) {
                position = &work->positions[static_cast<std::size_t>(work->positionCount++)];
                position->chord = static_cast<std::uint16_t>(at);
                position->grace = tag == tag::kGrcn ? 1 : 0;
                position->beats = static_cast<std::uint8_t>(beats);
                position->exponent = static_cast<std::uint8_t>(exponent);
                used = -1;
            } else if (tag == tag::kStem && position) {
                const auto stem = Record(at);
                int lane = used + 1;
                if ((stem[19] & rec::stem::kExplicitVoice) != 0) lane = stem[19] & 0x07;
                slot = &position->slots[static_cast<std::size_t>(lane)];
                used = lane;
                slot->stem = static_cast<std::uint16_t>(at);
                slot->flags = StemFlags(stem);
                slot->code = stem[16] & 0x0F;
                slot->duration = Duration(stem, beats, exponent, slot->flags);
                position->laneCount = static_cast<std::uint8_t>(std::max(position->laneCount + 0, lane + 1));
                work->laneCount = static_cast<std::int16_t>(std::max<int>(work->laneCount, position->laneCount));
            } else if ((tag == tag::kTupl || tag == tag::kTupMember) && slot) {
                const auto tuplet = Record(at);
                const bool record = tag == tag::kTupl;
                WorkTuplet& entry = slot->tuplets[slot->tupletCount++];
                entry.id = static_cast<std::uint16_t>(GetField(tuplet, record ? rec::tupl::kTupletId : rec::tupMember::kTupletId));
                const int actual = record ? tuplet[24] : tuplet[12];
                const int normal = record ? tuplet[25] : tuplet[13];
                const bool closing = record ? tuplet[18] == 1 : tuplet[11] >= tuplet[10] - 1;
                entry.kind = static_cast<std::uint8_t>((record ? kTupletRecord : 0) | (closing ? kTupletClosing : 0));
                slot->duration = (slot->duration * normal + actual / 2) / actual;
            }
        }
    }

    int Times(int laneLimit = 4, bool lock = false) {
        ScoreMidiContext ctx = Context();
        ctx.laneLimit = laneLimit;
        ctx.lockToTimeSignature = lock;
        return ScoreMidi_ComputeTimes(ctx, *work, kEditRow, Block());
    }

    // The lane of the stem record at the offset, -1 when no position holds it.
    int LaneOf(int stem) const {
        for (int k = 0; k < work->positionCount; ++k) {
            for (int lane = 0; lane < kWorkLanes; ++lane) {
                if (work->positions[k].slots[lane].stem == stem) return lane;
            }
        }
        return -1;
    }
    const WorkSlot& SlotOf(int stem) const { return work->positions[PositionOf(stem)].slots[LaneOf(stem)]; }
    int PositionOf(int stem) const {
        for (int k = 0; k < work->positionCount; ++k) {
            for (const WorkSlot& slot : work->positions[k].slots) {
                if (slot.stem == stem) return k;
            }
        }
        return -1;
    }
    // Position starts in score units.
    std::vector<int> Starts() const {
        std::vector<int> starts;
        for (int k = 0; k < work->positionCount; ++k) starts.push_back(work->positions[k].start / kRenderUnit);
        return starts;
    }
    int EndValue() const { return TimeValue(work->measureEnd) / kRenderUnit; }
    std::uint32_t EndFlags() const { return TimeFlags(work->measureEnd); }
    // The stems of row 0's staff, in stream order.
    std::vector<int> Stems() const { return All(tag::kStem); }
    void MakeExplicit(int stem, int voice) const { Bytes(stem)[19] = static_cast<std::uint8_t>(rec::stem::kExplicitVoice | voice); }

    std::unique_ptr<ScoreMidiWork> work;

private:
    static std::uint32_t StemFlags(std::span<const std::uint8_t> stem) {
        std::uint32_t flags = (stem[19] & rec::stem::kExplicitVoice) != 0 ? kSlotExplicitVoice : 0;
        const bool turned = (stem[29] & rec::stem::kFlagSideBit) != 0;
        if (stem[18] <= 15) return flags | kSlotRest;
        if ((stem[18] & rec::stem::kStemUp) != 0) return flags | kSlotStemUp | (turned ? kSlotSideDown : kSlotSideUp);
        if ((stem[18] & rec::stem::kStemDown) != 0) return flags | kSlotStemDown | (turned ? kSlotSideUp : kSlotSideDown);
        return flags;
    }
    static std::int32_t Duration(std::span<const std::uint8_t> stem, int beats, int exponent, std::uint32_t& flags) {
        const int measure = beats * (1536 >> (exponent + 2));
        if ((stem[16] & rec::stem::kMultiMeasureRest) != 0) {
            flags |= kSlotMeasureRest;
            return (stem[16] & 0x7F) * measure * kRenderUnit;
        }
        const int code = stem[16] & 0x0F;
        if (stem[18] <= 15 && code == 2 && (1 << exponent) >= beats) {
            flags |= kSlotMeasureRest;
            return measure * kRenderUnit;
        }
        const std::int32_t value = (1536 >> code) * kRenderUnit;
        std::int32_t duration = 0;
        for (int dot = 0; dot <= (stem[17] & 0x0F); ++dot) duration += value >> dot;
        return duration;
    }
};

}  // namespace lyr::test
