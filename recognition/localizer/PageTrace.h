#pragma once
// An optional record of what the page driver did: each step by its name as
// it starts, and the per-staff calls it made ("FindStartClef 2"). Tests and
// diagnostics install one; with none installed nothing is recorded.

#include <string>
#include <string_view>
#include <vector>

namespace lyr {

struct PageTrace {
    std::vector<std::string> m_events;
};

// Installs `trace` (nullptr: none) and answers the one it replaces.
PageTrace* SetPageTrace(PageTrace* trace);
void TraceStep(std::string_view step);
void TraceCall(std::string_view call, int staff);

}  // namespace lyr
