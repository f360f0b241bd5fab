#pragma once
// Measures built through the store, collected into a work area and timed:
// the lane assignment and times. Helpers tell where a stem ended up and when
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

    // Collects the measure that the record at `opening` opens.
    void Gather(int opening = 0) {
        work = std::make_unique<ScoreMidiWork>();
        ASSERT_EQ(Collect(*work, opening), 1);
    }

    int Times(int laneLimit = 4, bool lock = false, bool graceBeforeBeat = false) {
        ScoreMidiContext ctx = Context();
        ctx.graceBeforeBeat = graceBeforeBeat;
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
    // The stem's voice given explicitly (the store's voice calls keep the bit as it is).
    void MakeExplicit(int stem, int voice) const {
        Set(stem, rec::stem::kVoice, rec::stem::kExplicitVoice | voice);
    }
    // Explicit voices for the stems in stream order (the same count).
    void MakeExplicit(const std::vector<int>& voices) const {
        const std::vector<int> stems = Stems();
        ASSERT_EQ(stems.size(), voices.size());
        for (std::size_t i = 0; i < stems.size(); ++i) MakeExplicit(stems[i], voices[i]);
    }

    std::unique_ptr<ScoreMidiWork> work;

};

}  // namespace lyr::test
