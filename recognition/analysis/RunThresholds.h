#pragma once
// Thresholds of the run-image measures, from the process-wide resolution
// values of the page under analysis.

#include "recognition/analysis/PageHeader.h"

namespace lyr {

// T: three quarters of a sixth of an inch, the least length of a run that a
// line trace steps onto.
inline int TraceStepLength() {
    const int r6 = EmfPageScale().largeUnit;
    return r6 - (r6 >> 2);
}

// B: twice resolution / 64, the least length that counts as a line.
inline int TraceBreakLength() { return 2 * EmfPageScale().snapDistance; }

}  // namespace lyr
