#pragma once
// Score-wide operations on notes: the duration of a stem, the velocity
// commands of the graphical controllers, the test for signature changes and
// the refresh of an arpeggio.

#include <cstdint>

namespace lyr {

class CEMFScore;

// A duration as numerator / denominator of a whole note.
struct NoteDuration {
    std::int32_t numerator = 0;
    std::int32_t denominator = 1;
};

// The duration of the stem at the offset of the row in a measure of a/m:
// its value (a multi-measure rest lasts its count of measures, a whole rest
// the measure), lengthened by its dots and scaled by the tuplets that follow it.
NoteDuration StemDuration(CEMFScore& score, int row, int stem, int measureNumerator, int measureDenominator);
// Every note of the score gets the velocity 85 in both its bytes; the staves
// that changed are rendered again. Row 0 is left at the walk's end. 1 when a
// note changed.
int ResetVelocities(CEMFScore& score);
// Pulls every note's velocity towards the middle of the score's range by
// the factor (strictly between 0 and 1; any other factor does nothing).
// Row 0 is left at the walk's end. 1 when a note changed.
int NormalizeVelocities(CEMFScore& score, double factor);
// 1 when the score changes its time or key signature anywhere, else 0. Row 3 is put back.
int HasSignatureChanges(CEMFScore& score);
// The arpeggio at the offset of row 0 applied again to the chords it spans
// (its style kept); row 0 is put back. The arpeggio's answer; -1 for a
// negative offset.
int UpdateArpeggioAt(CEMFScore& score, int offset);

}  // namespace lyr
