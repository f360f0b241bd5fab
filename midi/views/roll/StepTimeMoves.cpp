/*
 * Looks up step lengths and computes where a beat or measure move lands. StepMoveTarget finds the
 * measure at the position, then snaps to that measure's beats, downwards for a move back and
 * upwards for a move forward. A position already on a beat moves by a whole one.
 */
#include "midi/views/roll/StepTimeMoves.h"

#include <array>

#include "midi/sequencer/MeasureTable.h"
#include "midi/views/roll/RollCommandIds.h"

namespace lyr {

namespace {

// 310 to 322: 2/12 a half-note triplet, 3/8 a dotted quarter, 1/1 a whole note...
constexpr std::array<StepFraction, 13> kLengths = {{
    {2, 12}, {2, 24}, {2, 48}, {3, 4}, {3, 8}, {3, 16}, {1, 1}, {1, 2}, {1, 4}, {1, 8}, {1, 16}, {1, 32}, {1, 64},
}};

// A measure's beat in ticks; 0 for a measure without beats.
std::int32_t BeatOf(const CMeasureTable& measures, int index) {
    const std::int32_t beats = measures.GetMeasureBeats(index);
    return beats > 0 ? measures.GetMeasureLength(index) / beats : 0;
}

// The last whole beat from s at or below p.
std::int32_t BeatFloor(std::int32_t s, std::int32_t p, std::int32_t beat) {
    // With s 1920, beat 480 and p 2500 this gives 2400; without beats it falls back to s.
    return beat > 0 ? s + beat * ((p - s) / beat) : s;
}

}  // namespace

StepFraction StepFractionOf(UINT command) {
    if (command < kStepFirstLengthCommand || command > kStepLastLengthCommand) return {0, 0};
    return kLengths[command - kStepFirstLengthCommand];
}

std::int32_t StepMoveTarget(const CMeasureTable& measures, UINT command, std::int32_t position) {
    const int measure = measures.FindMeasure(position);
    if (measure < 0) return position;
    const std::int32_t beat = BeatOf(measures, measure);
    switch (command) {
        case kStepBeatBackCommand:
        case kStepMeasureBackCommand: {
            // At a measure's start the move goes into the measure before.
            int back = measure;
            std::int32_t start = measures.GetMeasureStart(back);
            // Without this step a position on a bar line would find its own measure's start and
            // never move back.
            if (start == position && back > 0) start = measures.GetMeasureStart(--back);
            if (command == kStepMeasureBackCommand) return start;
            std::int32_t target = BeatFloor(start, position, beat);
            // From 2400 with a beat of 480 the floor is 2400 itself, so one more beat is taken
            // off; the second test keeps the result from going below 0.
            if (target == position && target >= beat) target -= beat;
            return target;
        }
        case kStepBeatForwardCommand:
        case kStepMeasureForwardCommand: {
            std::int32_t end = measures.GetMeasureEnd(measure);
            if (end == position) {
                // After the last measure the song is taken to go on with measures of the same
                // length.
                end = measure + 1 < measures.GetCount() ? measures.GetMeasureEnd(measure + 1)
                                                        : end + measures.GetMeasureLength(measure);
            }
            if (command == kStepMeasureForwardCommand) return end;
            // Beats are counted back from the measure's end, which rounds up: end 3840, beat 480
            // and position 2500 give 2880.
            std::int32_t target = beat > 0 ? end - beat * ((end - position) / beat) : end;
            if (target == position) target += beat;
            return target;
        }
        default: return position;
    }
}

}  // namespace lyr
