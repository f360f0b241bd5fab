#pragma once
// What page analysis keeps of one page besides its tables: the run images
// by rows and by columns, and the segment list of the barline tests. The page
// object (recognition/PageRecognition.h) holds one for the page it works on
// and puts it in use while it lives; RowRunImage(), ColumnRunImage() and
// AnalysisSegmentList() answer from the one in use, and between pages (and
// in tests that analyse without a page object) from a stand-in.

#include "recognition/analysis/ProfileSegments.h"
#include "recognition/analysis/RlePageImage.h"

namespace lyr {

struct AnalysisPage {
    AnalysisPage() = default;
    ~AnalysisPage();  // frees the run images
    AnalysisPage(const AnalysisPage&) = delete;
    AnalysisPage& operator=(const AnalysisPage&) = delete;

    RlePageImage rowRuns;
    RlePageImage columnRuns;
    BarSegmentList segments;
};

// The page in use: the page object's, or the stand-in.
AnalysisPage& CurrentAnalysisPage();
// Puts `page` in use (null: the stand-in); answers the one before.
AnalysisPage* UseAnalysisPage(AnalysisPage* page);

}  // namespace lyr
