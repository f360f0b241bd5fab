#pragma once
// The velocities of a staff's chords as a curve: one point a chord x (the
// stems of several voices at one x make one point), valued the rounded mean
// of the notes' velocities; and an edited curve written back into the note
// records, each chord's notes moved together towards the point's value.

#include <cstdint>
#include <vector>

#include "midi/views/controllers/GrCtCurve.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// The notes of one chord x: their record offsets in the staff's stream.
struct VelocityGroup {
    int x = 0;
    std::vector<int> notes;
};

// The groups of the staff cursor row `row` stands on, in stream order.
std::vector<VelocityGroup> ReadVelocityGroups(ScoreData data, int row);

// Empties the curve and puts a user point a group (x, rounded mean of the
// velocity bytes); the curve is left unmodified.
void ReadStaffVelocities(ScoreData data, int row, CGrCtCurve& curve);

// The velocities of one chord moved to show `target` as their rounded mean:
// all by the same amount while every one stays within 0..127, else the one
// that would leave the range is pinned at its end and the others aim for
// what is left of the target.
std::vector<int> SpreadVelocity(const std::vector<int>& velocities, int target);

// Writes the curve's points into the chords at their x: the velocity byte
// takes the new value, the second velocity byte (the one playback reads)
// moves by the same amount. True when a byte changed.
bool WriteStaffVelocities(ScoreData data, int row, const CGrCtCurve& curve);

}  // namespace lyr
