#pragma once
// The recognition job: every page image of the page source becomes a page of
// a new score, one score part per group of pages, under the progress dialog
// (Cancel is read at every progress call). A skewed page is recognised once
// more, turned by its skew; after a failed page the user chooses to go on or
// stop. Runs on the user-interface thread: the score store's current score
// and the page-analysis state are process-wide.

#include <functional>
#include <string>
#include <string_view>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

class RecognitionPageSource;
struct RecognitionJob;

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

}  // namespace lyr
