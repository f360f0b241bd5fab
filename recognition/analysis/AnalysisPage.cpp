/*
 * Tracks which page's run images analysis reads, and frees those images when the page goes.
 */
#include "recognition/analysis/AnalysisPage.h"

#include <utility>

namespace lyr {
namespace {
AnalysisPage* g_pAnalysisPage = nullptr;  // user-interface thread only, like the job
}  // namespace

AnalysisPage::~AnalysisPage() {
    FreeRunImage(rowRuns);
    FreeRunImage(columnRuns);
}

AnalysisPage& CurrentAnalysisPage() {
    // A single static object, so its contents carry over between calls.
    static AnalysisPage standIn;
    return g_pAnalysisPage != nullptr ? *g_pAnalysisPage : standIn;
}

AnalysisPage* UseAnalysisPage(AnalysisPage* page) { return std::exchange(g_pAnalysisPage, page); }

}  // namespace lyr
