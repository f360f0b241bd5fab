#pragma once
// An optional record of what recognition did: each row of the step table by
// its name as it starts, with the seconds it took, and the per-staff calls
// the page driver made ("FindStartClef 2"). Tests and diagnostics install
// one; with none installed nothing is recorded.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Geometry.h"

namespace lyr {

class CLocalizer;

struct TracedStem {
    RECT m_rcStem{};
    bool m_bShared = false;
};

struct TracedHead {
    int m_nStep = 0;
    bool m_bBlack = false;
    bool m_bLeft = false;
};

// A stem after the stem stage: its heads in step order (highest first), and
// per end the beam piece traced there and the beams counted on each side.
struct TracedChord {
    RECT m_rcStem{};
    bool m_bShared = false;
    bool m_bDown = false;
    std::vector<TracedHead> m_heads;
    bool m_bPart[2] = {false, false};
    int m_nPartBeams[2] = {0, 0};
    int m_nBeamsLeft[2] = {0, 0};
    int m_nBeamsRight[2] = {0, 0};
};

// A clef candidate the clef search scored: its staff, the matcher ('F', 'G'
// or 'C'), whether at the staff start, the trimmed glyph box, the score and
// the clef code it would be reported with.
struct TracedClefScore {
    int m_nStaff = 0;
    char m_cFamily = 0;
    bool m_bStart = false;
    RECT m_rcBox{};
    double m_dScore = 0.0;
    int m_nCode = 0;
};

struct PageTrace {
    std::vector<std::string> m_events;
    // Per row run (TraceStep), in the order the rows started, its name and
    // the seconds it took (-1 until it has run; a row that runs others counts
    // their time too):
    // where a slow page spends its time.
    std::vector<std::pair<std::string, double>> m_stepTimes;
    // Per staff, the stems the stem search left once they were shared.
    std::vector<std::vector<TracedStem>> m_stems;
    std::vector<int> m_staffLeft;  // per staff, its left x
    // Per staff, the stems left by the stem stage with their chords.
    std::vector<std::vector<TracedChord>> m_chords;
    // Every clef candidate that scored above 0.
    std::vector<TracedClefScore> m_clefScores;
    // Called once the stems' ends are traced, before the stem stage: a test
    // can stand in there for stages that are not built yet.
    std::function<void()> m_afterStemEnds;
};

// Installs `trace` (nullptr: none) and answers the one it replaces.
PageTrace* SetPageTrace(PageTrace* trace);
// Records the row `step` as it starts; answers the place of its time, for
// TraceStepSeconds once it has run.
std::size_t TraceStep(std::string_view step);
void TraceStepSeconds(std::size_t at, double seconds);
void TraceCall(std::string_view call, int staff);
void TraceClefScore(const TracedClefScore& score);
// Copies the stem arrays of the page's localizer into the trace, then runs the
// trace's m_afterStemEnds.
void TraceStems(CLocalizer& localizer);
// Copies the chords the stem stage left into the trace.
void TraceChords(CLocalizer& localizer);

}  // namespace lyr
