/*
 * Records what recognition did into one installed trace, and does nothing while none is installed.
 * A step is logged by two calls: TraceStep appends its name with a time of -1 and answers the
 * index, which TraceStepSeconds later uses to fill in the seconds. The stem and chord copies start
 * their lists anew on each call, with one inner list per staff, whereas events, times and clef
 * scores accumulate.
 */
#include "recognition/localizer/PageTrace.h"

#include <utility>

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

std::size_t TraceStep(std::string_view step) {
    // 0 is also the index of a real first step, so the answer does not tell whether a trace is
    // installed.
    if (!g_pTrace) return 0;
    g_pTrace->m_events.emplace_back(step);
    g_pTrace->m_stepTimes.emplace_back(std::string(step), -1.0);
    return g_pTrace->m_stepTimes.size() - 1;
}

void TraceStepSeconds(std::size_t at, double seconds) {
    // Checked again because the trace may have been removed, or replaced by one with fewer steps,
    // since TraceStep answered the index.
    if (g_pTrace && at < g_pTrace->m_stepTimes.size()) g_pTrace->m_stepTimes[at].second = seconds;
}

void TraceCall(std::string_view call, int staff) {
    if (g_pTrace) g_pTrace->m_events.push_back(std::string(call) + ' ' + std::to_string(staff));
}

void TraceClefScore(const TracedClefScore& score) {
    if (g_pTrace) g_pTrace->m_clefScores.push_back(score);
}

void TraceStems(CLocalizer& localizer) {
    if (!g_pTrace) return;
    g_pTrace->m_stems.clear();
    g_pTrace->m_staffLeft.clear();
    for (int s = 0; s < localizer.CountStaves(); ++s) {
        CLocStemArray& stems = localizer.GetStaffStems(s);
        const PageStaveEntry* stave = stems.Params().m_pStave;
        // A staff without a stave entry still gets a 0, so that m_staffLeft and m_stems keep the
        // same staff index.
        g_pTrace->m_staffLeft.push_back(stave ? stave->m_nLeftX : 0);
        auto& out = g_pTrace->m_stems.emplace_back();
        for (int i = 0; i < stems.Count(); ++i) out.push_back({stems.GetAt(i).m_rcStem, stems.GetAt(i).m_bShared != 0});
    }
    // Runs last, so that the callback finds the stems of all staves already copied.
    if (g_pTrace->m_afterStemEnds) g_pTrace->m_afterStemEnds();
}

void TraceChords(CLocalizer& localizer) {
    if (!g_pTrace) return;
    g_pTrace->m_chords.clear();
    for (int s = 0; s < localizer.CountStaves(); ++s) {
        CLocStemArray& stems = localizer.GetStaffStems(s);
        auto& out = g_pTrace->m_chords.emplace_back();
        for (int i = 0; i < stems.Count(); ++i) {
            CLocStem& stem = stems.GetAt(i);
            // Must come before the loop over the heads, which reads them through m_pSorted. It
            // works on the localizer's own stem, not on a copy.
            stem.SortNotes();
            TracedChord chord;
            chord.m_rcStem = stem.m_rcStem;
            chord.m_bShared = stem.m_bShared != 0;
            chord.m_bDown = stem.m_bDown != 0;
            for (int k = 0; k < stem.m_nNotes; ++k) {
                const CLocNote& note = *stem.m_pSorted[static_cast<std::size_t>(k)];
                chord.m_heads.push_back({note.m_nStep, note.m_bBlack != 0, note.m_bLeft != 0});
            }
            for (int end = 0; end < 2; ++end) {
                chord.m_bPart[end] = stem.IsPartUsed(end) != 0;
                chord.m_nPartBeams[end] = stem.m_parts[static_cast<std::size_t>(end)].m_nBeams;
                chord.m_nBeamsLeft[end] = stem.m_ends[static_cast<std::size_t>(end)].m_nBeamsLeft;
                chord.m_nBeamsRight[end] = stem.m_ends[static_cast<std::size_t>(end)].m_nBeamsRight;
            }
            out.push_back(std::move(chord));
        }
    }
}

}  // namespace lyr
