#pragma once
// Whether the voices of one measure fill its time signature: the durations
// of each voice's stems added up (grace chords left out), and what the
// check reports about a measure that fails.

#include <array>
#include <string>

#include "model/score/Rational.h"
#include "tools/check/MeasureWalk.h"

namespace lyr {

class CEMFScore;

// The check's messages.
inline constexpr int kVoicesTooLongMessage = 57352;
inline constexpr int kIncompleteMeasureMessage = 57353;
inline constexpr int kCheckFinishedMessage = 57354;

// What a failed measure shows.
struct MeasureFault {
    int scorePart = 0;       // from 1
    int staff = 0;           // within its system, from 1
    std::string measure;     // the number the user sees; empty when the measure has none
    std::string voices;      // the voices at fault, from 1, joined by ", "
    int message = 0;         // kVoicesTooLongMessage or kIncompleteMeasureMessage
};

// The sums of the stems of voices 0 to 3 between the two record offsets of
// the row's staff, each stem's duration measured in the time signature.
std::array<CRational, 4> ErrorCheckVoiceDurations(CEMFScore& score, int row, int start, int end,
                                                  const MeterFraction& meter);

// True when the measure between the two offsets is right: a multi-measure
// rest in it, or every voice with notes filling the time signature exactly.
// Else false, with `fault` filled (voices too long win over incomplete ones).
bool CheckMeasure(CEMFScore& score, int row, int start, int end, const MeterFraction& meter, MeasureFault& fault);

}  // namespace lyr
