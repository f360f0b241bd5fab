/*
 * Pulls score parts and page images from a page source and builds them into a score. m_nFetched
 * holds what the source gave last and steers two loops: Run goes on while it is a score part,
 * RecognizePages while it is a page. For each part RunJobSteps calls back StartPart,
 * RecognizePages and FinishPart in that order, and they share the score's edit cursor row. A stop
 * by the user travels in m_bStopped, so the part in hand is still finished with the pages already
 * read.
 */
#include "recognition/ImageFileRecognition.h"

#include <array>
#include <cstdio>

#include "model/score/InstrumentTable.h"
#include "model/setup/InstrumentTemplates.h"
#include "platform/core/MessageSink.h"
#include "platform/core/Progress.h"
#include "recognition/analysis/PageAnalysisEntry.h"
#include "recognition/analysis/RecognitionPageSource.h"
#include "recognition/analysis/RecognizedPartLayout.h"
#include "recognition/RecognitionSteps.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/SignatureCarry.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

using namespace layout;

constexpr int kProgressEnd = 1000;
// A score part made by recognition.
constexpr std::uint8_t kRecognizedPartFlags = 8;
constexpr std::uint8_t kRecognizedPartMode = 0x80;
constexpr std::uint8_t kRecognizedPartMark = 4;

// Some score part has a page, and so records.
bool AnyPartHasPages(ScoreData data) {
    EmfResetCursor(data, kScratchRow);
    bool pages = false;
    for (int part = 0; !pages && EmfSeekPart(data, kScratchRow, part); ++part) pages = EmfPageCount(data, kScratchRow) > 0;
    EmfResetCursor(data, kScratchRow);
    return pages;
}

// The record ids of a job (the links of slurs, ties, beams, hairpins…):
// into a score without pages they are numbered from 1, so that a page reads
// into the same records whatever the process read before; the process-wide
// counter goes on above every id it had given and the job gave.
class JobRecordIds {
public:
    explicit JobRecordIds(ScoreData data) : m_before(EmfCurrentId()) {
        if (!AnyPartHasPages(data)) EmfSetCurrentId(0);
    }
    // With the counter at 500 before the job, a job that numbered from 1 up to 120 puts 500 back;
    // one that reached 700 leaves 700.
    ~JobRecordIds() {
        if (EmfCurrentId() < m_before) EmfSetCurrentId(m_before);
    }
    JobRecordIds(const JobRecordIds&) = delete;
    JobRecordIds& operator=(const JobRecordIds&) = delete;

private:
    std::uint16_t m_before;
};

// Score-to-MIDI synchronisation off for the job, on again on every way out,
// and the progress dialog closed.
class JobScope {
public:
    JobScope() {
        ScoreMidiCalls().EnableSync(0);
        // A cancelled job stops at its next step and keeps the pages before.
        ProgressCalls().BeginCancellable(kRecognitionProgressText);
    }
    ~JobScope() {
        ProgressCalls().End();
        ScoreMidiCalls().EnableSync(1);
    }
    JobScope(const JobScope&) = delete;
    JobScope& operator=(const JobScope&) = delete;
};

// Writes the 16-bit value 1 at `at`; a span too short for both bytes is left alone.
void MarkSet(std::span<std::uint8_t> bytes, std::size_t at) {
    if (bytes.size() >= at + 2) fld::SetU16(bytes, at, 1);
}

// Clef, key and time signatures of the row's part made to agree from its first system on.
void UnifySignatures(ScoreData data, std::span<const StaffStartPlace> clearStartClefs) {
    EmfCarryReadClefs(data, clearStartClefs);
    EmfRederiveReadStaffStarts(data);
    EmfRederiveReadTimeSignatures(data);
}

// The reset comes first, so the edit row has lost its former place even when a later seek fails
// and the answer is false.
bool SeekFirstStaff(ScoreData data, int part) {
    EmfResetCursor(data, kEditRow);
    return EmfSeekPart(data, kEditRow, part) != 0 && EmfSeekPage(data, kEditRow, 0) != 0 &&
           EmfSeekSystem(data, kEditRow, 0) != 0 && EmfSeekStaff(data, kEditRow, 0) != 0;
}

}  // namespace

int ImageFileJob::Run() {
    JobScope scope;
    m_nFetched = m_source.FirstPage(m_job);
    while (m_nFetched == kPageSourceScorePart && !m_bStopped) {
        if (!RunJobSteps(*this)) return -1;
    }
    if (m_nPages == 0) {
        FreeRecognizedPages();
        return -1;
    }
    // RecognizeImageFiles cleared both words before the job; a job without pages returns above and
    // leaves them 0.
    EmfSetWord8(m_header, 1);
    EmfSetWord4(m_header, 1);
    if (!SeekFirstStaff(m_data, 0)) return -1;
    EmfCopyCursor(m_data, kEditRow, kSecondRow);
    return m_nPages;
}

bool ImageFileJob::StartPart() {
    // With the part released, the frame reached is the score's own. The row then goes back to the
    // former part, because the insert below takes its place from the row (kSeekNext).
    const int previous = EmfCurPart(m_data, kEditRow);
    EmfReleasePart(m_data, kEditRow);
    MarkSet(EmfLevelFrameInfo(m_data, kEditRow), frame::kSet);
    if (previous >= 0) EmfSeekPart(m_data, kEditRow, previous);
    const std::string name = m_job.imagePath;
    if (EmfInsertPart(m_header, m_data, kSeekNext, "Part: " + name, name) == 0) {
        FreeRecognizedPages();
        return false;
    }
    if (m_nPartsMade++ == 0) m_nFirstPart = EmfCurPart(m_data, kEditRow);
    CursorRow row(m_data, kEditRow);
    auto part = row.LevelBytes(kLevelPart);
    MarkSet(part, part::kFrame + frame::kSet);
    MarkSet(part, part::kStaffTable + stafftable::kInForce);
    fld::SetU8(part, part::kFlags, kRecognizedPartFlags);
    fld::SetU8(part, part::kMode, kRecognizedPartMode);
    fld::SetU8(part, part::kLimit, kRecognizedPartMark);
    StoreFixedText(part.subspan(part::kName, part::kNameSize), name);
    auto bytes = row.DataBytes();
    fld::SetU8(bytes, data::kTitle, 0);
    fld::SetU8(bytes, data::kTitle2, 0);
    // These two start afresh with each part, while m_nPages, m_lastFrame and m_readTempo run on
    // through the whole job.
    m_nPartPages = 0;
    m_clearStartClefs.clear();
    m_nFetched = m_source.NextPage(m_job);
    return true;
}

// Answers true even after a stop, because false would make RunJobSteps skip FinishPart. Cancelled
// on its third page, a first part is still finished with two pages, and Run answers 2.
bool ImageFileJob::RecognizePages() {
    while (m_nFetched == kPageSourcePage && !m_bStopped) m_bStopped = !RecognizePage();
    return true;
}

bool ImageFileJob::RecognizePage() {
    ProgressSink& progress = ProgressCalls();
    progress.SetPos(0);
    if (!progress.SetText(PageProgressText(m_job.imagePath, m_job.pageNumber))) return false;
    m_job.skewOut = 0;
    // m_bRetry is set here just for a page that the previous call had turned. That page gets no
    // second turn, and clearing the flag gives the next page its own chance.
    m_job.retryAllowed = m_bRetry ? 0 : 1;
    m_bRetry = false;
    m_job.clearStartClefs.clear();

    // Serves as the new page's index in the part, counted from 0, and as the count a failed page
    // is cut back to: with 2 pages present the new one has index 2.
    const int pagesBefore = EmfPageCount(m_data, kEditRow);
    const bool recognized = m_recognizePage(m_header, m_data, m_job) != 0;
    if (recognized) {
        for (StaffStartPlace place : m_job.clearStartClefs) {
            place.page = pagesBefore;
            m_clearStartClefs.push_back(place);
        }
        m_source.KeepResult(m_job);
        // A page source may hand every page a fresh request: the first mark
        // the job read is kept here, for the score.
        if (m_readTempo.bpm == 0 && m_job.tempoBpm > 0) m_readTempo = {m_job.tempoBpm, m_job.tempoUnit};
        ++m_nPages;
        ++m_nPartPages;
        FitPageToPaper(m_data, m_job);
        const auto frame = EmfCurrentFrameInfo(m_data, kEditRow);
        // A frame shorter than the buffer is passed over, so the previous page's frame stays for
        // FinishPart.
        if (frame.size() >= m_lastFrame.size()) std::copy_n(frame.begin(), m_lastFrame.size(), m_lastFrame.begin());
        EmfReleaseSystem(m_data, kEditRow);
    } else {
        // The failed page goes before any of the returns below, so neither a stop nor a retry
        // leaves a half-read page in the part.
        FreeFailedPage(pagesBefore);
        // A page cancelled in the progress dialog stops the job.
        if (!ProgressGoesOn()) return false;
        if (m_job.skewOut != 0) {
            m_bRetry = true;
        } else if (!AskGoOn()) {
            return false;
        }
    }
    // Cancel here stops the job after a good page has been counted and kept, or before a skewed
    // page is turned.
    if (!progress.SetPos(kProgressEnd)) return false;

    if (m_bRetry) {
        m_nFetched = m_source.RotatePage(m_job, m_job.skewOut);
        // A turned page that cannot be had is a failed page.
        if (m_nFetched != kPageSourcePage) {
            // Left set, the flag would make the next page count as a turned one and be read
            // without a retry.
            m_bRetry = false;
            if (!AskGoOn()) return false;
            m_nFetched = m_source.NextPage(m_job);
        }
        return true;
    }
    m_nFetched = m_source.NextPage(m_job);
    return true;
}

bool ImageFileJob::ProgressGoesOn() { return ProgressCalls().DeltaPos(0); }

bool ImageFileJob::AskGoOn() {
    return EngineMessageBox(kPageFailedText, kCaptionWarning, MsgIcon::Exclamation, MsgButtons::OkCancel) ==
           MsgAnswer::Ok;
}

// Frees page 0 again and again, as the pages behind it move up. The parts made lie in one run from
// m_nFirstPart: first part 2 with 3 made covers 2, 3 and 4.
void ImageFileJob::FreeRecognizedPages() {
    EmfResetCursor(m_data, kEditRow);
    for (int part = m_nFirstPart; m_nPartsMade > 0 && part < m_nFirstPart + m_nPartsMade; ++part) {
        if (EmfSeekPart(m_data, kEditRow, part) == 0) break;
        while (EmfPageCount(m_data, kEditRow) > 0 && EmfSeekPage(m_data, kEditRow, 0) != 0) EmfFreePage(m_header, m_data);
        EmfReleasePage(m_data, kEditRow);
    }
    EmfResetCursor(m_data, kEditRow);
}

// Works from the last page backwards, so the pages to be kept hold their indices. A failed seek or
// free leaves the loop, since the count would no longer fall.
void ImageFileJob::FreeFailedPage(int pagesBefore) {
    EmfReleasePage(m_data, kEditRow);
    while (EmfPageCount(m_data, kEditRow) > pagesBefore) {
        if (EmfSeekPage(m_data, kEditRow, EmfPageCount(m_data, kEditRow) - 1) == 0 || EmfFreePage(m_header, m_data) == 0)
            break;
    }
    EmfReleasePage(m_data, kEditRow);
}

bool ImageFileJob::FinishPart() {
    EmfReleaseSystem(m_data, kEditRow);
    // The job ends here when it has kept no page so far. A later part that got no pages does not
    // end it while the score holds more than one part.
    if (m_nPages == 0 || (m_nPartPages == 0 && EmfPartCount(m_data, kEditRow) <= 1)) {
        FreeRecognizedPages();
        return false;
    }
    // Taken before the releases below, which lose the part. EmfSetFrameInfo writes at the level
    // the row stands on, so the same call serves the part first and the score next.
    const int part = EmfCurPart(m_data, kEditRow);
    // The last page's frame becomes the part's and the score's.
    EmfReleasePage(m_data, kEditRow);
    EmfSetFrameInfo(m_data, kEditRow, m_lastFrame);
    EmfReleasePart(m_data, kEditRow);
    EmfSetFrameInfo(m_data, kEditRow, m_lastFrame);

    EmfSeekPart(m_data, kEditRow, part);
    AssignStavesToParts(m_data, 0, kRecognizedPartFlags);
    if (SeekFirstStaff(m_data, part)) {
        UnifySignatures(m_data, m_clearStartClefs);
        SeekFirstStaff(m_data, part);
    }
    // After the signatures, whose time gives a beat unit of its own.
    SetTempoOfReadMark(m_data, 0, m_readTempo.bpm, m_readTempo.unit);
    return true;
}

// "/scans/a.png" with page 2 gives "Recognition of file: \na.png, p.2\nPlease wait..."; a path
// without a slash or backslash is shown whole.
std::string PageProgressText(const std::string& path, int page) {
    const std::size_t slash = path.find_last_of("/\\");
    std::string text = "Recognition of file: \n" + (slash == std::string::npos ? path : path.substr(slash + 1));
    if (page > 1) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ", p.%d", page);
        text += suffix;
    }
    return text + "\nPlease wait...";
}

int RecognizeImageFiles(ScoreHeader header, RecognitionPageSource& source) {
    return RecognizeImageFiles(header, source, RecognizePageImage);
}

// The recognizer is held by reference and must outlive the job. The temporary made from
// RecognizePageImage in the two-argument RecognizeImageFiles does, as it lives until that call
// returns.
ImageFileJob::ImageFileJob(ScoreHeader header, ScoreData data, RecognitionPageSource& source,
                           const PageRecognizer& recognizePage)
    : m_header(header), m_data(data), m_source(source), m_recognizePage(recognizePage) {}

int RecognizeImageFiles(ScoreHeader header, RecognitionPageSource& source, const PageRecognizer& recognizePage) {
    SetCurrentScore(header);
    const ScoreData data = EmfActiveScore(header);
    if (!data) return 0;
    LoadInstrumentTable(CInstrumentTable(EmfInstrumentTable(data)));
    EmfSetWord8(header, 0);
    EmfSetWord4(header, 0);
    // Must come before the job inserts anything, since it looks at whether the score has pages; it
    // is also destroyed after the job.
    const JobRecordIds ids(data);
    ImageFileJob job(header, data, source, recognizePage);
    return job.Run();
}

}  // namespace lyr
