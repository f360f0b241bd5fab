#pragma once
// The recognition of one page image: a new page of the score is made, the
// page is analysed (run images, staves and systems, barlines), the staves,
// barlines and measures are written into the page, and the page goes on to
// the symbol localizer. One page is analysed at a time; its buffers live in
// one PageAnalysisBuffers object that the process-wide accessors point into
// while it lives.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

struct PageStaveTable;
struct BarlineTable;

inline constexpr std::string_view kPageTooLargeText =
    "The page image is too large to be recognised: at most 65,535 pixels a side.";
inline constexpr std::string_view kPageBitmapText = "The page image is not a black and white bitmap.";
inline constexpr std::string_view kAnalysisMemoryText = "Memory";

// One page of a recognition job; the page source fills it, the page entry
// reads it and writes the skew and localizer words.
struct RecognitionJob {
    std::string imagePath;                  // the page's image file
    std::int32_t pageNumber = 1;            // within its file, from 1
    std::span<const std::uint8_t> pageDib;  // info header, two-entry colour table, 1-bit rows bottom-up
    void* pageSource = nullptr;             // handed on to the localizer unchanged
    std::int16_t paperClass = 0;
    std::int16_t orientation = 0;
    double paperWidth = 0.0;                // inches
    double paperHeight = 0.0;
    std::int32_t runKind = 0;
    std::int32_t language = 0;
    std::int32_t textOn = 0;
    std::int32_t triplets = 0;
    std::int32_t endings = 0;
    std::int32_t retryAllowed = 0;
    std::int32_t skewOut = 0;               // the skew when the page was handed back for a retry
    std::int32_t localizerOut = 0;
};

// The page-analysis buffers of one page: the stave table and both barline
// tables, installed as the process-wide ones for the object's lifetime, and
// the run images, freed with it.
class PageAnalysisBuffers {
public:
    PageAnalysisBuffers();
    ~PageAnalysisBuffers();
    PageAnalysisBuffers(const PageAnalysisBuffers&) = delete;
    PageAnalysisBuffers& operator=(const PageAnalysisBuffers&) = delete;

    // Allocates the zeroed tables (once); false after a "Memory" message.
    bool AllocateTables();
    bool HasTables() const { return m_pTables != nullptr; }

private:
    struct Tables;
    std::unique_ptr<Tables> m_pTables;
};

// Recognises the page of the job into a new page at the end of the score
// part on which cursor row 0 stands. 1 when the page was recognised, else 0
// (also when the page is handed back for a deskewed retry: then the job's
// skew word holds the measure).
int RecognizePageImage(ScoreHeader header, ScoreData data, RecognitionJob& job);

// The analysis half over the page under analysis (its header already set):
// run images, tables, staff pass and barline finder. 1 when it ran to its end.
int AnalysePage(PageAnalysisBuffers& buffers, std::span<const std::uint8_t> bits, ScoreData data);

}  // namespace lyr
