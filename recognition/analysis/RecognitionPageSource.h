#pragma once
// What the recognition job asks of the page source (the score document,
// over its RecognitionPageList) while it builds a score from page images.
// Each fetch fills the job record and answers what it found.

#include "recognition/analysis/PageAnalysisEntry.h"

namespace lyr {

// Answers of the fetches.
inline constexpr int kPageSourceEnd = 0;        // no further item, or its image could not be loaded
inline constexpr int kPageSourceScorePart = 1;  // a group: the job holds the score part's name only
inline constexpr int kPageSourcePage = 2;       // a page: its bitmap and number are in the job

class RecognitionPageSource {
public:
    virtual ~RecognitionPageSource() = default;
    virtual int FirstPage(RecognitionJob& job) = 0;
    virtual int NextPage(RecognitionJob& job) = 0;
    // The current page again, turned by -atan(1 / skew).
    virtual int RotatePage(RecognitionJob& job, int skew) = 0;
    // Keeps what the localizer left in the job for the source.
    virtual void KeepResult(const RecognitionJob& job) = 0;
};

}  // namespace lyr
