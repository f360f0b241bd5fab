#pragma once
// The recognition job: every page image of the page source becomes a page of
// a new score, one score part per group of pages, under the progress dialog
// (Cancel is read at every progress call). A skewed page is recognised once
// more, turned by its skew; after a failed page the user chooses to go on or
// stop. Runs on the user-interface thread: the score store's current score
// and the page-analysis state are process-wide.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "recognition/analysis/PageAnalysisEntry.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

class RecognitionPageSource;

// The recognition of one page into the score (RecognizePageImage).
using PageRecognizer = std::function<int(ScoreHeader, ScoreData, RecognitionJob&)>;

inline constexpr std::string_view kRecognitionProgressText = "Recognition process, please wait...";
inline constexpr std::string_view kPageFailedText = "Recognition failed for this page";

// The progress text of a page: "Recognition of file: \n", the file name,
// ", p.N" for pages after the first of their file, "\nPlease wait...".
std::string PageProgressText(const std::string& path, int page);

// The pages recognised; 0 when the score has no active score data; −1 when
// nothing was recognised (also when the job was cancelled or stopped before
// its first page). A job stopped later keeps the pages recognised so far.
int RecognizeImageFiles(ScoreHeader header, RecognitionPageSource& source);
// The same with another recognition of a page (tests script it).
int RecognizeImageFiles(ScoreHeader header, RecognitionPageSource& source, const PageRecognizer& recognizePage);

// The job over one score: its rows (the job's rows of RecognitionSteps.cpp)
// run once for each score part the page source gives.
class ImageFileJob {
public:
    ImageFileJob(ScoreHeader header, ScoreData data, RecognitionPageSource& source, const PageRecognizer& recognizePage);

    int Run();

    // A new score part for the group, its name the group's; false (the
    // parts' pages freed) when it cannot be made.
    bool StartPart();
    // The pages of the part, each through the page recognizer; a page the
    // user stopped on ends the job after this part.
    bool RecognizePages();
    // The part's frame, staves and signatures; false when the job ends with
    // nothing recognised.
    bool FinishPart();

private:
    // One page in the job; false when the user stopped the job.
    bool RecognizePage();
    // After a page that failed for good: go on (true) or stop.
    bool AskGoOn();
    // True while the progress dialog has not been cancelled.
    static bool ProgressGoesOn();
    void FreeFailedPage(int pagesBefore);
    // Every page of the score parts this job made freed; the parts stay, and
    // so does every part the score had before the job.
    void FreeRecognizedPages();

    ScoreHeader m_header;
    ScoreData m_data;
    RecognitionPageSource& m_source;
    const PageRecognizer& m_recognizePage;
    RecognitionJob m_job;
    int m_nFetched = 0;
    int m_nPages = 0;
    int m_nPartPages = 0;
    // The score parts this job made, one after the other from the first.
    int m_nFirstPart = -1;
    int m_nPartsMade = 0;
    bool m_bRetry = false;
    bool m_bStopped = false;
    // The first metronome mark a recognised page of the job gave.
    struct {
        int bpm = 0;
        int unit = 0;
    } m_readTempo;
    std::array<std::uint8_t, layout::frame::kSize> m_lastFrame{};
    // The staff-start clefs the part's pages read beyond doubt, which the
    // clefs carried from system to system leave as read.
    std::vector<StaffStartPlace> m_clearStartClefs;
};

}  // namespace lyr
