#include "recognition/localizer/PageTrace.h"

#include "recognition/analysis/PageStaveTable.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/notes/StemStore.h"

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

void TraceStems() {
    if (!g_pTrace) return;
    CLocalizer& localizer = TheLocalizer();
    g_pTrace->m_stems.clear();
    g_pTrace->m_staffLeft.clear();
    for (int s = 0; s < localizer.CountStaves(); ++s) {
        CLocStemArray& stems = localizer.GetStaffStems(s);
        const PageStaveEntry* stave = stems.Params().m_pStave;
        g_pTrace->m_staffLeft.push_back(stave ? stave->m_nLeftX : 0);
        auto& out = g_pTrace->m_stems.emplace_back();
        for (int i = 0; i < stems.Count(); ++i) out.push_back({stems.GetAt(i).m_rcStem, stems.GetAt(i).m_bShared != 0});
    }
}

}  // namespace lyr
