// The page driver's memory, its short steps and how a page ends; the order
// of the steps is recognition/RecognitionSteps.cpp's.

#include "recognition/localizer/PageDriver.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <span>
#include <string_view>

#include "platform/core/MessageSink.h"
#include "platform/core/Progress.h"
#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/RlePageImage.h"
#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/BarlineRow.h"
#include "recognition/localizer/MetronomeMarks.h"
#include "recognition/localizer/PageRun.h"
#include "recognition/localizer/PageStages.h"
#include "recognition/localizer/PageTrace.h"
#include "recognition/localizer/RecognitionHooks.h"
#include "store/blocks/PageScale.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/MeasureNumbers.h"

namespace lyr {
namespace {

constexpr std::string_view kSignsNoMemory = "RecognizeSigns: Not enough memory.";
constexpr std::string_view kChordsNoMemory = "RecognizeChords: Not enough memory.";

void ShowNoMemory(std::string_view text) { EngineMessageBox(text, kCaptionError, MsgIcon::Stop); }

}  // namespace

void ShowPageDriverNoMemory() { ShowNoMemory(kChordsNoMemory); }

bool PageRun::End() {
    ResetLocalizer();
    m_memory.Free();
    return true;
}

// Walks the page's systems in order and records each one's first staff and staff count. Staves are
// numbered through the whole page, so systems of 2, 3 and 2 staves give first staves 0, 2 and 5.
bool PageRun::Count() {
    m_header = AnalysisPageHeader();
    m_nUnit = EmfPageScale().snapDistance;
    m_nStaves = 0;
    m_nMeasures = 0;
    m_firstStaves.clear();
    m_systemSizes.clear();
    const int tableStaves = std::clamp(m_staves.m_nStaves, 0, kMaxPageStaves);
    for (int system = 0; EmfSeekSystem(m_data, kEditRow, system == 0 ? 0 : kSeekNext) > 0; ++system) {
        // Caps the system at the staves the table still has: with 5 in the table and systems of 2,
        // 2 and 2, the last one counts 1. A count of zero or less ends the walk, so later systems
        // get no entry.
        const int count = std::min(EmfStaffCount(m_data, kEditRow), tableStaves - m_nStaves);
        if (count <= 0) break;
        m_firstStaves.push_back(m_nStaves);
        m_systemSizes.push_back(count);
        // Must run before m_nStaves grows: here it still indexes this system's first staff, the
        // only one whose barlines count toward the maximum.
        m_nMeasures = std::max(m_nMeasures, LastEntry(m_nStaves));
        m_nStaves += count;
    }
    EmfReleaseSystem(m_data, kEditRow);
    return true;
}

bool PageRun::Allocate() {
    // Slot 0 holds the staff starts and slot k barline entry k, so there must be more slots than
    // barline entries; 10 entries give 13 slots.
    switch (m_memory.Allocate(m_nMeasures + 3, m_header.width, m_header.height, m_nStaves)) {
    case PageMemory::Result::Ok: return true;
    case PageMemory::Result::NoSignatures: ShowNoMemory(kSignsNoMemory); return false;
    case PageMemory::Result::NoBuffer: ShowNoMemory(kChordsNoMemory); return false;
    }
    return false;
}

bool PageRun::CancelPoint() {
    EmptyTestLists();
    return true;
}

bool PageRun::Dynamics() {
    LocRecognizeDynamics(m_localizer, m_runs, m_page, m_staves);
    return true;
}

bool PageRun::PrepareStems() {
    LocMarkSystemStaves(m_localizer, m_data, 0);
    LocPrepareStems(m_localizer);
    TraceStems(m_localizer);
    return true;
}

bool PageRun::StemStage() {
    LocStemStage(m_localizer);
    TraceChords(m_localizer);
    return true;
}

bool PageRun::MetronomeMarks() {
    const std::vector<MetronomeMark> marks = TakeMetronomeMarks(m_localizer, m_runs, m_page.m_dib, m_firstStaves);
    for (const MetronomeMark& mark : marks) RecognitionCalls().ForgetWordsOn(mark.box);
    // The first mark sets the page tempo, and only while none is set, though the words on every
    // mark are forgotten.
    if (!marks.empty() && m_page.m_nTempoBpm == 0) {
        m_page.m_nTempoUnit = marks.front().beatUnit;
        m_page.m_nTempoBpm = marks.front().bpm;
    }
    return true;
}

bool PageRun::MatchStage() {
    m_page.m_nMeanOpenHeadWidth = LocMeanOpenHeadWidth(m_localizer);
    LocMatchStage(m_localizer, m_runs, m_page, m_staves);
    return true;
}

bool PageRun::SignStage() {
    LocSignStage(m_localizer, m_runs, m_page, m_staves);
    return true;
}

bool PageRun::CurveStage() {
    LocCurveStage(m_localizer, m_runs, m_page, m_staves, m_memory.Transfer());
    return true;
}

bool PageRun::WriteStage() {
    LocWriteStage(m_localizer, m_runs, m_data, 0);
    EmfNumberMeasures(m_data, EmfCurPart(m_data, kEditRow));
    return true;
}

bool PageRun::PageText() {
    RecognitionCalls().RecognizePageText(m_data, 0, m_runs.rowRuns);
    return true;
}

// The index is clamped, not rejected: k = 0 yields entry 1, so a caller asking for the entry
// before the first gets the first itself.
BarlineRecord& PageRun::BarEntry(int s, int k) { return Row(s).Record(std::clamp(k, 1, kBarlineSlotRecords)); }

int PageRun::LastEntry(int s) { return LastBarlineEntry(Row(s)); }

// Neighbours are taken from the page, not the system: the previous staff may belong to the system
// before, and only the page's first and last staves have a null side. The height and pointers go
// stale when the loop moves on, so call this again for each staff.
void PageRun::SetContext(int s) {
    m_staves.m_nCurrent = s;
    m_context.m_pPrevious = s > 0 ? &Entry(s - 1) : nullptr;
    m_context.m_pCurrent = &Entry(s);
    m_context.m_pNext = s + 1 < m_nStaves ? &Entry(s + 1) : nullptr;
    m_context.m_nHeight = StaffBottom(s) - StaffTop(s);
    m_context.m_pRuns = &m_runs;
}

void PageRun::SetSampleX(int x) { m_lines[0].m_nX = m_lines[1].m_nX = x; }

// Empties the lists from `from` up to 3; passing 1 keeps list 0, as the stem search does after its
// measure scan.
void PageRun::EmptyTestLists(int from) {
    for (int i = from; i < 4; ++i) m_memory.EmptyList(i);
}

void LocStartPage() { ResetLocalizer(); }

}  // namespace lyr
