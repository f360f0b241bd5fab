#pragma once
// The page object: everything the recognition of one page works on, made
// by the page entry for the page the job is at and handed to every row of
// the step table (RecognitionSteps.h): the job's record of the page, the
// bitmap, page analysis' run images, segment list and tables, the
// localizer, and the page driver's run. While it lives it is the current
// page object, and the process-wide accessors of page analysis
// (RowRunImage(), ColumnRunImage(), AnalysisSegmentList(),
// AnalysisStaveTable(), AnalysisPageBarLines(), AnalysisSpaceBarLines())
// and of the localizer (TheLocalizer()) answer from it.

#include <memory>
#include <optional>

#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/PageAnalysisEntry.h"
#include "recognition/localizer/PageRun.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

class CLocalizer;

class PageRecognition {
public:
    // A page of a job, to become a new page of the score part on cursor row 0:
    // its analysis and its localizer are put in use.
    PageRecognition(ScoreHeader header, ScoreData data, RecognitionJob& job);
    // The page driver alone, over the tables, run images and localizer
    // already in use (tests and benchmarks fill them).
    explicit PageRecognition(ScoreData data);
    ~PageRecognition();
    PageRecognition(const PageRecognition&) = delete;
    PageRecognition& operator=(const PageRecognition&) = delete;

    // The innermost page object alive; null between pages.
    static PageRecognition* Current();

    ScoreHeader Header() const { return m_header; }
    ScoreData Data() const { return m_data; }
    // The job's record of the page; only a page of a job has one.
    RecognitionJob& Job() { return *m_job; }
    const RecognitionJob& Job() const { return *m_job; }
    PageBitmap& Bitmap() { return m_bitmap; }
    // Page analysis' tables and run images (a page of a job only).
    PageAnalysisBuffers& Buffers() { return *m_buffers; }
    // The run images and the localizer the page's rows work on: the page's
    // own, or those in use for the page driver alone.
    AnalysisPage& Runs();
    CLocalizer& Localizer();

    // The page driver's run over the page's tables, from StartDriver on.
    void StartDriver(PageStaveTable& staves, BarlineTable& barlines, RecPageContext& context);
    PageRun& Driver() { return *m_driver; }
    void EndDriver() { m_driver.reset(); }

    // What the localizer answered for the page's symbols.
    bool m_bSymbolsRecognised = false;

private:
    ScoreHeader m_header{};
    ScoreData m_data{};
    RecognitionJob* m_job = nullptr;
    PageBitmap m_bitmap;
    // Page analysis' and the localizer's state of the page, and what was in
    // use before (a page of a job only).
    std::unique_ptr<AnalysisPage> m_analysis;
    std::unique_ptr<CLocalizer> m_localizer;
    AnalysisPage* m_pPreviousAnalysis = nullptr;
    CLocalizer* m_pPreviousLocalizer = nullptr;
    // The tables, put in use by the page analysis row (a page of a job only).
    std::optional<PageAnalysisBuffers> m_buffers;
    std::optional<PageRun> m_driver;
    PageRecognition* m_pPrevious = nullptr;
};

}  // namespace lyr
