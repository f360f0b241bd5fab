#include "recognition/localizer/PageTrace.h"

namespace lyr {
namespace {
PageTrace* g_pTrace = nullptr;  // user-interface thread only, like the driver
}  // namespace

PageTrace* SetPageTrace(PageTrace* trace) {
    PageTrace* previous = g_pTrace;
    g_pTrace = trace;
    return previous;
}

void TraceStep(std::string_view step) {
    if (g_pTrace) g_pTrace->m_events.emplace_back(step);
}

void TraceCall(std::string_view call, int staff) {
    if (g_pTrace) g_pTrace->m_events.push_back(std::string(call) + ' ' + std::to_string(staff));
}

}  // namespace lyr
