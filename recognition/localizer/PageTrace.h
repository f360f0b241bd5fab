#pragma once
// An optional record of what the page driver did: each step by its name as
// it starts, and the per-staff calls it made ("FindStartClef 2"). Tests and
// diagnostics install one; with none installed nothing is recorded.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Geometry.h"

namespace lyr {

struct TracedStem {
    RECT m_rcStem{};
    bool m_bShared = false;
};

struct PageTrace {
    std::vector<std::string> m_events;
    // Per staff, the stems the stem search left once they were shared.
    std::vector<std::vector<TracedStem>> m_stems;
    std::vector<int> m_staffLeft;  // per staff, its left x
};

// Installs `trace` (nullptr: none) and answers the one it replaces.
PageTrace* SetPageTrace(PageTrace* trace);
void TraceStep(std::string_view step);
void TraceCall(std::string_view call, int staff);
// Copies the stem arrays of the localizer into the trace.
void TraceStems();

}  // namespace lyr
