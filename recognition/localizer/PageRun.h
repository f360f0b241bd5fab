#pragma once
// One run of the page driver: the page's tables, its memory and the state
// the steps hand on to each other. Internal to the driver.

#include <vector>

#include "recognition/analysis/BarlineTables.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/localizer/PageMemory.h"
#include "recognition/localizer/RecPageContext.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

struct AnalysisPage;
class CLocalizer;

class PageRun {
public:
    // The run over the page's tables, run images and localizer.
    PageRun(ScoreData data, PageStaveTable& staves, BarlineTable& barlines, RecPageContext& page, AnalysisPage& runs,
            CLocalizer& localizer)
        : m_data(data), m_staves(staves), m_barlines(barlines), m_page(page), m_runs(runs), m_localizer(localizer) {}

    // The steps, in the order recognition/RecognitionSteps.cpp runs them; a
    // step answering false ends the page at End.
    bool Count();
    bool Allocate();
    bool StartClefs();
    bool StartKeys();
    void ReadLoneStartKeys();
    bool StartTimes();
    bool StartOfMusic();
    bool MeasurePassSetup();
    bool MeasurePasses();
    bool BarlineTimes();
    bool StaffZoneBuffers();
    bool StaffZones();
    bool CancelPoint();
    bool Dynamics();
    bool Stems();
    // The stages after the stem search: the stems of each staff prepared,
    // then the stem, match, sign, curve and write stages, the page's text.
    bool PrepareStems();
    bool StemStage();
    // Metronome marks over the staves leave the stems; the first is the page's tempo.
    bool MetronomeMarks();
    bool MatchStage();
    bool SignStage();
    bool CurveStage();
    bool WriteStage();
    bool PageText();
    bool End();

private:
    PageStaveEntry& Entry(int s) { return m_staves.m_aEntries[s]; }
    BarlineSlot& Row(int s) { return m_barlines.m_aSlots[s]; }
    // Barline entry k of staff s, k clamped into the row.
    BarlineRecord& BarEntry(int s, int k);
    int LastEntry(int s);
    // Makes s the current stave and sets the stave context.
    void SetContext(int s);
    void SetSampleX(int x);
    void EmptyTestLists(int from = 0);
    int StaffTop(int s) { return Entry(s).m_aSamples[0].m_aY[0]; }
    int StaffBottom(int s) { return Entry(s).m_aSamples[0].m_aY[4]; }
    void NumberSystemStaffTable(int system);

    ScoreData m_data;
    PageStaveTable& m_staves;
    BarlineTable& m_barlines;
    RecPageContext& m_page;
    AnalysisPage& m_runs;
    CLocalizer& m_localizer;
    PageMemory m_memory;
    PageHeader m_header{};
    int m_nUnit = 4;
    int m_nStaves = 0;
    int m_nMeasures = 0;                // M: the most barline entries of a system's first staff
    std::vector<int> m_firstStaves;     // per system: its first page-wide staff
    std::vector<int> m_systemSizes;     // per system: its staff count
    StaveContext m_context;
    StaveSample m_lines[2]{};
    MeasureZoneSet m_zones;
};

}  // namespace lyr
