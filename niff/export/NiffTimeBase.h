#pragma once
// The musical time of an exported part: where each chord and measure starts,
// as fractions of a whole note. One state per part of a score part, kept
// across its systems and pages.

#include <cstdint>
#include <span>

#include "model/score/Rational.h"

namespace lyr {

struct NiffTimeState {
    CRational measureLength{4, 4};
    CRational event{0, 1};     // the duration of the stem being converted
    CRational last{0, 1};      // the previous stem's at this chord position
    CRational shortest{0, 1};  // the shortest since the last advance, unless shortestUnset
    bool shortestUnset = true;
    CRational inMeasure{0, 1};     // the current event's start in its measure
    CRational measureStart{0, 1};  // the measure's start in the score part
    int lastMeasure = 1;
    CRational endingStart{0, 1};
    CRational endingEnd{0, 1};
    bool firstEvent = true;

    // Folds the last duration into the shortest one.
    void TakeLastIntoShortest();
    // A stem of `duration` outside a grace group.
    void Stem(const CRational& duration);
    // Moves on to the next event: by the shortest duration (measure 0), or to
    // the start of measure `measure` counted from the last measure number.
    void Advance(int measure);
    // A barline with measure number `measure` and ending byte `endings`.
    void Barline(int measure, int endings);
};

// A stem's duration in a measure of `measureLength`: a multi-measure rest
// takes its measures, a breve two measures, a whole-measure rest one, other
// codes 1/2^(code - 2) (a code of 0 counts as a quarter); then its dots.
CRational NiffStemDuration(std::span<const std::uint8_t> stem, const CRational& measureLength, bool hasNotes);
// A stem's nominal value without dots: 1/2^(code - 2), a code below 2 a whole.
CRational NiffNominalValue(int code);

bool RationalLess(const CRational& a, const CRational& b);
CRational RationalSum(const CRational& a, const CRational& b);
CRational Reduced(CRational value);

}  // namespace lyr
