#pragma once
// The page entry's calls, which recognition/RecognitionSteps.cpp runs in
// order for one page image: the bitmap read, a new page of the score made,
// the page analysed (run images, staves and systems, barlines), and the
// barline boxes handed to the symbol localizer. One page is analysed at a
// time; its buffers live in one PageAnalysisBuffers object that the
// process-wide accessors point into while it lives.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/library/DibHeader.h"
#include "recognition/analysis/PageHeader.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/edits/SignatureCarry.h"

namespace lyr {

struct AnalysisPage;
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
    // The score part's first metronome mark read: its beat unit (as a tempo
    // mark's) and beats of that unit per minute; 0 while none was read.
    std::int32_t tempoUnit = 0;
    std::int32_t tempoBpm = 0;
    // The page's staff-start clefs read beyond doubt (page 0: this page).
    std::vector<StaffStartPlace> clearStartClefs;
};

// The page-analysis buffers of one page: the stave table and both barline
// tables, installed as the process-wide ones for the object's lifetime, and
// the run images, freed with it.
class PageAnalysisBuffers {
public:
    // The tables of the page whose run images are `runs`.
    explicit PageAnalysisBuffers(AnalysisPage& runs);
    ~PageAnalysisBuffers();
    PageAnalysisBuffers(const PageAnalysisBuffers&) = delete;
    PageAnalysisBuffers& operator=(const PageAnalysisBuffers&) = delete;

    // Allocates the zeroed tables (once); false after a "Memory" message.
    bool AllocateTables();
    bool HasTables() const { return m_pTables != nullptr; }

    AnalysisPage& Runs() { return m_runs; }
    // The tables, once allocated.
    PageStaveTable& Staves();
    BarlineTable& PageBarLines();
    BarlineTable& SpaceBarLines();

private:
    struct Tables;
    AnalysisPage& m_runs;
    std::unique_ptr<Tables> m_pTables;
};

// The page bitmap: its header, its rows and which bit value is black.
struct PageBitmap {
    BitmapInfoHeader info{};
    std::span<const std::uint8_t> rows;
    std::uint16_t polarity = kSetBitWhite;
};

// Frees the run images `runs` kept of the page before and reads the job's
// bitmap into `page`; false after a message (too large, not black and white).
bool ReadJobBitmap(const RecognitionJob& job, PageBitmap& page, AnalysisPage& runs);
// Prepares the text recognition of the page and finds its text zones; the
// end is EndTextRecognition, due on every path out of the page.
void PrepareTextRecognition(const RecognitionJob& job);
void EndTextRecognition();
// A new page after the last of the score part on cursor row 0, with the
// page header, frame record, image path and page number of the bitmap.
bool InsertAnalysisPage(ScoreHeader header, ScoreData data, const RecognitionJob& job, const PageBitmap& page);
// False, with the skew in the job, when the staves found lie skewed.
bool HandBackSkewedPage(RecognitionJob& job, const PageStaveTable& table);
// Hands the barline boxes of every stave of the page's tables to the
// localizer, each followed by the gap segments that start beside it.
void HandBarlinesToLocalizer(PageAnalysisBuffers& buffers);

// The analysis half over the page under analysis (its header already set):
// run images, tables, staff pass and barline finder. 1 when it ran to its end.
int AnalysePage(PageAnalysisBuffers& buffers, std::span<const std::uint8_t> bits, ScoreData data);

}  // namespace lyr
