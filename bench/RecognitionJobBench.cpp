// The recognition job over a 10-page TIFF file of 300-dpi A4 piano pages
// (six systems of two staves each), as the score document runs it: one
// group, every page loaded from the file through the image interface layer,
// recognised by the page entry, fitted to the paper, and the staves of the
// part assigned to parts at the end. The pages are slightly skewed: each is
// handed back once and recognised again turned level. Symbol recognition is
// the program's own (the localizer and its page driver); with Text on (the
// argument 1) every page is read for English text first by the program's
// text-recognition driver.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/A4MusicPage.h"
#include "imaging/interface/ImageBuffer.h"
#include "imaging/library/DibConversion.h"
#include "imaging/library/DibHeader.h"
#include "imaging/library/ImageObject.h"
#include "imaging/library/ImagingEntryPoints.h"
#include "ocr/TextRecognitionContext.h"
#include "ocr/TextRecognitionDriver.h"
#include "ocr/engine/Dictionary.h"
#include "recognition/ImageFileRecognition.h"
#include "recognition/analysis/PageRecognitionHooks.h"
#include "recognition/analysis/RecognitionPageList.h"
#include "recognition/analysis/RecognitionPageSource.h"
#include "recognition/RecognitionInstall.h"
#include "store/blocks/LevelEdits.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/cursor/ScoreCursor.h"
#include "store/undo/UndoRing.h"

namespace {

constexpr int kPages = 10;

// The document's walk over its page list, loading each page when its turn comes.
class FilePages : public lyr::RecognitionPageSource {
public:
    FilePages(lyr::RecognitionPageList& list, bool text) : m_list(list), m_text(text) {}
    int FirstPage(lyr::RecognitionJob& job) override { return Fetch(job, m_list.First()); }
    int NextPage(lyr::RecognitionJob& job) override {
        if (lyr::RecognitionPageItem* item = m_list.Current()) item->image.Free();
        return Fetch(job, m_list.Next());
    }
    // The page turned level by its skew, as the document turns it.
    int RotatePage(lyr::RecognitionJob& job, int skew) override {
        lyr::RecognitionPageItem* item = m_list.Current();
        if (item == nullptr || item->image.Image() == nullptr || skew == 0) return lyr::kPageSourceEnd;
        item->image.Rotate(-std::atan(1.0 / skew) * 57.29577950560105, false);
        job.pageDib = lyr::ImgGetDib(item->image.Image()).Bytes();
        return lyr::kPageSourcePage;
    }
    void KeepResult(const lyr::RecognitionJob&) override {}

private:
    int Fetch(lyr::RecognitionJob& job, lyr::RecognitionPageItem* item) const {
        if (item == nullptr) return lyr::kPageSourceEnd;
        job.imagePath = item->path;
        job.textOn = m_text ? 1 : 0;
        job.language = m_text ? lyr::kLanguageEnglish : lyr::kLanguageNone;
        job.paperWidth = 8.27;
        job.paperHeight = 11.69;
        if (item->IsGroup()) return lyr::kPageSourceScorePart;
        if (!item->LoadBilevel(lyr::kMiddleGreyLevel)) return lyr::kPageSourceEnd;
        job.pageDib = lyr::ImgGetDib(item->image.Image()).Bytes();
        job.pageNumber = item->page;
        return lyr::kPageSourcePage;
    }
    lyr::RecognitionPageList& m_list;
    bool m_text;
};

// The ten pages as one G4 TIFF file in the temporary folder.
std::filesystem::path WriteTenPages() {
    const lyr::bench::A4MusicPage page(true);
    const lyr::BitmapInfoHeader info = lyr::bench::A4MusicPage::DibInfo();
    // The library's polarity: a set bit is black.
    const std::uint8_t palette[8] = {255, 255, 255, 0, 0, 0, 0, 0};
    std::vector<std::uint8_t> bits(page.bits);
    for (std::uint8_t& byte : bits) byte = static_cast<std::uint8_t>(~byte);
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("lyr-job-bench-" + std::to_string(getpid()) + ".tif");
    lyr::ImageBuffer image;
    image.Adopt(lyr::ImgFromDib(info, palette, bits));
    // The holder keeps its images in the interface layer's polarity.
    image.ToDisplayPolarity();
    for (int i = 0; i < kPages; ++i) image.SaveToFile(path, lyr::kFormatTiffG4, i > 0);
    return path;
}

void BM_RecognizeTenPageTiff(benchmark::State& state) {
    const std::filesystem::path path = WriteTenPages();
    const bool text = state.range(0) != 0;
    lyr::SymbolLocalizerHooks* previous = lyr::InstallRecognition();
    lyr::TextRecognitionHooks* previousText = lyr::InstallTextRecognition();
    lyr::SetTextDictionaryFolder(LYR_OCR_DICTIONARY_DIR);
    int result = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const lyr::ScoreHeader header = lyr::EmfAllocScoreHeader();
        const lyr::ScoreData data = lyr::EmfInitScoreHeader(header);
        lyr::RecognitionPageList list;
        list.AddGroup("Piano");
        for (int page = 1; page <= kPages; ++page) list.AddPage(path.string(), page);
        FilePages source(list, text);
        state.ResumeTiming();
        result = lyr::RecognizeImageFiles(header, source);
        state.PauseTiming();
        lyr::EmfResetCursor(data, lyr::kEditRow);
        lyr::EmfFreeAllParts(header, data);
        lyr::EmfFreeScoreHeader(header);
        state.ResumeTiming();
    }
    state.counters["pages"] = result;
    lyr::SymbolLocalizerSlot().Set(previous);
    lyr::TextRecognitionSlot().Set(previousText);
    std::filesystem::remove(path);
}
BENCHMARK(BM_RecognizeTenPageTiff)->ArgName("text")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
