/*
 * Puts one page's analysis state and localizer in use for as long as the page object lives, then
 * puts the former ones back. Page objects nest through m_pPrevious, so they have to be destroyed
 * in the reverse order of their making.
 */
#include "recognition/PageRecognition.h"

#include "recognition/localizer/Localizer.h"

namespace lyr {
namespace {
PageRecognition* g_pCurrentPage = nullptr;  // user-interface thread only, like the job
}  // namespace

PageRecognition::PageRecognition(ScoreHeader header, ScoreData data, RecognitionJob& job)
    : m_header(header),
      m_data(data),
      m_job(&job),
      m_analysis(std::make_unique<AnalysisPage>()),
      m_localizer(std::make_unique<CLocalizer>()),
      m_pPreviousAnalysis(UseAnalysisPage(m_analysis.get())),
      m_pPreviousLocalizer(UseLocalizer(m_localizer.get())),
      m_pPrevious(g_pCurrentPage) {
    m_buffers.emplace(*m_analysis);
    g_pCurrentPage = this;
}

PageRecognition::PageRecognition(ScoreData data) : m_data(data), m_pPrevious(g_pCurrentPage) {
    g_pCurrentPage = this;
}

PageRecognition::~PageRecognition() {
    // The driver was given the buffers' tables, the analysis and the localizer to work on, so it
    // goes first and the buffers next, while the page's own state is still in use.
    m_driver.reset();
    m_buffers.reset();
    // An object made from the score data alone put nothing in use, so it has nothing to put back.
    if (m_localizer) UseLocalizer(m_pPreviousLocalizer);
    if (m_analysis) UseAnalysisPage(m_pPreviousAnalysis);
    g_pCurrentPage = m_pPrevious;
}

PageRecognition* PageRecognition::Current() { return g_pCurrentPage; }

AnalysisPage& PageRecognition::Runs() { return m_analysis ? *m_analysis : CurrentAnalysisPage(); }

CLocalizer& PageRecognition::Localizer() { return m_localizer ? *m_localizer : TheLocalizer(); }

void PageRecognition::StartDriver(PageStaveTable& staves, BarlineTable& barlines, RecPageContext& context) {
    m_driver.emplace(m_data, staves, barlines, context, Runs(), Localizer());
    // A page read with no retry left is the one handed back and turned level.
    Localizer().ZoneScanner().m_bLevelledPage = m_job != nullptr && m_job->retryAllowed == 0;
}

}  // namespace lyr
