/*
 * Takes a page from a job's DIB to stave and barline tables and a new page in the score.
 * ReadJobBitmap yields views into the DIB, InsertAnalysisPage turns their values into the page
 * header and frame record, and AnalysePage builds run images under that header before the staff
 * pass and barline finder run. Their results sit in one PageAnalysisBuffers, whose tables the
 * process-wide accessors also point to, so AllocateTables must succeed before anything asks for a
 * table.
 */
#include "recognition/analysis/PageAnalysisEntry.h"

#include <new>
#include <optional>

#include "imaging/library/DibHeader.h"
#include "platform/core/MessageSink.h"
#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/BarlineFinder.h"
#include "recognition/analysis/BarlineStore.h"
#include "recognition/analysis/BarlineTables.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageRecognitionHooks.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/RlePageImage.h"
#include "recognition/analysis/RunImageBuild.h"
#include "recognition/analysis/StaffFinder.h"
#include "recognition/analysis/StaveStore.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/MeasureNumbers.h"

namespace lyr {

namespace {

constexpr int kLargestSide = 65535;
constexpr int kPaletteBytes = 8;  // two colour table entries
// The frame record of a new page, after its resolution: the sixth word, then
// four offset words of 100.
constexpr std::int16_t kFrameWordSix = 4;
constexpr std::int16_t kFrameOffset = 100;
constexpr std::int16_t kFrameUnitPixels = 3;
constexpr std::int16_t kFramePaperClass = 4;

void FreeRunImages(AnalysisPage& runs) {
    FreeRunImage(runs.rowRuns);
    FreeRunImage(runs.columnRuns);
}

// The returned rows are a view into `dib`, not a copy, so the DIB must outlive the page.
std::optional<PageBitmap> ReadPageBitmap(std::span<const std::uint8_t> dib) {
    const auto info = ReadInfoHeader(dib);
    // A negative height marks a top-down DIB, so only bottom-up pages pass. Positive sides also
    // keep the size_t casts below from turning into huge values.
    if (!info || info->biBitCount != 1 || info->biWidth <= 0 || info->biHeight <= 0 ||
        info->biSize < BitmapInfoHeader::kSize) {
        return std::nullopt;
    }
    PageBitmap page;
    page.info = *info;
    const std::size_t start = std::size_t{info->biSize} + kPaletteBytes;
    // Rows are padded to whole 4-byte groups: 33 pixels give 64 >> 3 = 8 bytes, 100 pixels give
    // 131 >> 3 = 16.
    const std::size_t bytesPerLine = ((static_cast<std::size_t>(info->biWidth) + 31) >> 3) & ~std::size_t{3};
    const std::size_t size = bytesPerLine * static_cast<std::size_t>(info->biHeight);
    // The start is tested first because the unsigned subtraction would wrap for a DIB that ends
    // before its rows.
    if (dib.size() < start || dib.size() - start < size) return std::nullopt;
    page.rows = dib.subspan(start, size);
    page.polarity = DibPolarity(dib, info->biSize);
    return page;
}

void SetNewPageFrame(std::span<std::uint8_t> frameRecord, const PageBitmap& page) {
    const std::int16_t words[12] = {1,
                                    kFramePaperClass,
                                    0,
                                    kFrameUnitPixels,
                                    EmfPageScale().resolution,
                                    kFrameWordSix,
                                    static_cast<std::int16_t>(page.info.biWidth),
                                    static_cast<std::int16_t>(page.info.biHeight),
                                    kFrameOffset,
                                    kFrameOffset,
                                    kFrameOffset,
                                    kFrameOffset};
    // The twelve words fill bytes 0 to 23, the resolution at byte 8 and the width at byte 12; the
    // caller checks the record's size beforehand.
    for (std::size_t w = 0; w < 12; ++w) fld::SetI16(frameRecord, 2 * w, words[w]);
}

}  // namespace

void HandBarlinesToLocalizer(PageAnalysisBuffers& buffers) {
    SymbolLocalizerHooks& localizer = *SymbolLocalizerSlot().Get();
    const int near = 2 * EmfPageScale().snapDistance;
    const PageStaveTable& table = buffers.Staves();
    for (int i = 0; i < table.m_nStaves && i < kMaxPageStaves; ++i) {
        const BarlineSlot& bars = buffers.PageBarLines().m_aSlots[i];
        const BarlineSlot& gaps = buffers.SpaceBarLines().m_aSlots[i];
        for (int k = 1; k < bars.Count(); ++k) {
            const BarlineRecord& bar = bars.Record(k);
            CShortRect box{};
            box.Set(bar.m_nLeft, bar.m_nTop, bar.m_nRight, bar.m_nBottom);
            localizer.AddSortedResult(i, kLocatedBarline, box);
            for (int j = 1; j < gaps.Count(); ++j) {
                const BarlineRecord& gap = gaps.Record(j);
                // Stopping here relies on gap records ordered by left edge. With a snapDistance of
                // 10, a bar at 500 takes segments from 480 to 520: 479 is skipped and 521 ends the
                // scan. The scan restarts for each bar, so a segment near two bars is handed over
                // with both.
                if (gap.m_nLeft > bar.m_nLeft + near) break;
                if (std::abs(gap.m_nLeft - bar.m_nLeft) > near) continue;
                box.Set(gap.m_nLeft, gap.m_nTop, gap.m_nRight, gap.m_nBottom);
                localizer.AddSortedResult(i, kLocatedGapSegment, box);
            }
        }
    }
}

struct PageAnalysisBuffers::Tables {
    PageStaveTable staves;
    BarlineTable pageBarLines;
    BarlineTable spaceBarLines;
};

PageAnalysisBuffers::PageAnalysisBuffers(AnalysisPage& runs) : m_runs(runs) {}

// The accessors are reset while the tables still exist, since m_pTables releases them only after
// this body. The run images are freed even when no tables were allocated, but the AnalysisPage
// itself belongs to the caller.
PageAnalysisBuffers::~PageAnalysisBuffers() {
    if (m_pTables) {
        UseAnalysisStaveTable(nullptr);
        UseAnalysisBarlineTables(nullptr, nullptr);
    }
    FreeRunImages(m_runs);
}

PageStaveTable& PageAnalysisBuffers::Staves() { return m_pTables->staves; }
BarlineTable& PageAnalysisBuffers::PageBarLines() { return m_pTables->pageBarLines; }
BarlineTable& PageAnalysisBuffers::SpaceBarLines() { return m_pTables->spaceBarLines; }

bool PageAnalysisBuffers::AllocateTables() {
    if (!m_pTables) {
        m_pTables.reset(new (std::nothrow) Tables());
        if (!m_pTables) {
            EngineMessageBox(kAnalysisMemoryText, "", MsgIcon::Stop);
            return false;
        }
        UseAnalysisStaveTable(&m_pTables->staves);
        UseAnalysisBarlineTables(&m_pTables->pageBarLines, &m_pTables->spaceBarLines);
    }
    // Reached on every successful call: a repeated call keeps the tables' addresses, and so the
    // installed pointers, but drops their contents.
    m_pTables->staves = PageStaveTable{};
    ClearBarlineTables();
    return true;
}

// Each step uses what the one before left, so the first failure answers 0 and skips the rest;
// whatever was built stays in `buffers` until its destructor.
int AnalysePage(PageAnalysisBuffers& buffers, std::span<const std::uint8_t> bits, ScoreData data) {
    if (RebuildRunImages(AnalysisPageHeader(), bits, buffers.Runs()) == 0) return 0;
    if (!buffers.AllocateTables()) return 0;
    if (RunStaffPass(buffers.Staves(), buffers.Runs()) != 1) return 0;
    return GetBarlines(buffers, data);
}

bool ReadJobBitmap(const RecognitionJob& job, PageBitmap& page, AnalysisPage& runs) {
    FreeRunImages(runs);  // left from the page before
    // The page header keeps 16-bit sides.
    const auto info = ReadInfoHeader(job.pageDib);
    // Tested before the full read so that an oversized page gets its own message; an unreadable
    // header falls through to the general one below.
    if (info && (info->biWidth > kLargestSide || info->biHeight > kLargestSide)) {
        EngineMessageBox(kPageTooLargeText, kCaptionMessage, MsgIcon::Stop);
        return false;
    }
    const std::optional<PageBitmap> read = ReadPageBitmap(job.pageDib);
    if (!read) {
        EngineMessageBox(kPageBitmapText, kCaptionMessage, MsgIcon::Stop);
        return false;
    }
    page = *read;
    return true;
}

void PrepareTextRecognition(const RecognitionJob& job) {
    TextRecognitionHooks& text = *TextRecognitionSlot().Get();
    // The default hook's Prepare answers 0, so no zones are sought until a stage is installed.
    if (text.Prepare(job.pageDib, job.language) != 0) text.FindTextZones();
}

void EndTextRecognition() { TextRecognitionSlot().Get()->End(); }

bool InsertAnalysisPage(ScoreHeader header, ScoreData data, const RecognitionJob& job, const PageBitmap& page) {
    // After the part's last page.
    if (const int pages = EmfPageCount(data, kEditRow); pages > 0) EmfSeekPage(data, kEditRow, pages - 1);
    if (EmfInsertPage(header, data, kSeekNext) == 0) return false;
    // The casts lose nothing for a page ReadJobBitmap accepted. The header must be set before
    // AnalysePage, which builds the run images from it.
    AnalysisPageHeader() = MakePageHeader(static_cast<std::uint16_t>(page.info.biWidth),
                                          static_cast<std::uint16_t>(page.info.biHeight), page.polarity);
    const auto frameRecord = EmfLevelFrameInfo(data, kEditRow);
    if (frameRecord.size() < layout::frame::kSize) return false;
    SetNewPageFrame(frameRecord, page);
    StoreFixedText(EmfPageImagePath(data, kEditRow), job.imagePath);
    EmfSetPageFlags(data, kEditRow, static_cast<std::uint16_t>(job.pageNumber));
    return true;
}

// True lets the page go on. A zero skew leaves skewOut as it was rather than clearing it.
bool HandBackSkewedPage(RecognitionJob& job, const PageStaveTable& table) {
    if (table.m_nSkew == 0) return true;
    job.skewOut = table.m_nSkew;
    return false;
}

}  // namespace lyr
