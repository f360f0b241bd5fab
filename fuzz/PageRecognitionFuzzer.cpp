// Reads arbitrary bytes as a small bilevel page and recognises it as the
// program recognises a new score's page: the recognition job over one score
// part of one page (every row of the step table, a skewed page turned level
// and read once more as the page list turns it), the tidy-up's slur voices,
// a walk of every staff and the score written in the program's file format.
// Bytes 0–1 give the width and 2–3 the height (1 to 1024 each), byte 4 the
// resolution (its low three bits), how the pixels are given (0x08: run
// lengths, else bits), whether a skewed page may be handed back (0x10), and
// the triplets (0x20) and endings (0x40) options. The rest are the pixels,
// row by row: bits, most significant first, a set bit black; or run lengths,
// one a byte, white and black in turn from white. Past the end the page is
// white. Every run ends, the score can be walked and written, and freeing it
// leaves no block behind.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/EditingHooksInstalled.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzScoreWalk.h"
#include "fuzz/QuietImaging.h"
#include "fuzz/QuietSink.h"
#include "imaging/interface/ImageBuffer.h"
#include "imaging/library/ImageObject.h"
#include "model/score/EditScore.h"
#include "model/vov/VovFile.h"
#include "platform/core/MemBlock.h"
#include "platform/core/MessageSink.h"
#include "recognition/ImageFileRecognition.h"
#include "recognition/RecognitionInstall.h"
#include "recognition/analysis/RecognitionPageSource.h"
#include "recognition/analysis/TurnedPageSkew.h"
#include "recognition/localizer/SlurVoices.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/ScoreCursor.h"
#include "store/undo/UndoRing.h"

using namespace lyr;
using lyr::fuzz::Check;

namespace {

constexpr int kMostSide = 1024;
constexpr std::size_t kHeader = 5;
constexpr int kDpis[8] = {300, 200, 150, 400, 600, 100, 72, 0};

// The page of the input in the imaging library's polarity (a set bit black),
// handed to the holder in the display polarity the page list loads pages in.
bool MakePage(const std::uint8_t* data, std::size_t size, ImageBuffer& holder) {
    const int width = 1 + (data[0] | data[1] << 8) % kMostSide;
    const int height = 1 + (data[2] | data[3] << 8) % kMostSide;
    ImageObject* page = ImgNew();
    if (page == nullptr) return false;
    if (ImgAlloc(page, height, width, kImgBilevel) != 0) {
        ImgDelete(page);
        return false;
    }
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = ImgGetRow(page, y);
        for (int x = 0; x < page->m_nBytesPerLine; ++x) row[x] = 0;
    }
    const auto black = [&](long long pixel) {
        const int y = static_cast<int>(pixel / width);
        const int x = static_cast<int>(pixel % width);
        std::uint8_t* row = ImgGetRow(page, y);
        row[x / 8] = static_cast<std::uint8_t>(row[x / 8] | 0x80 >> (x % 8));
    };
    const long long pixels = static_cast<long long>(width) * height;
    if ((data[4] & 0x08) != 0) {
        long long at = 0;
        bool ink = false;
        for (std::size_t i = kHeader; i < size && at < pixels; ++i, ink = !ink) {
            const long long end = std::min(pixels, at + data[i]);
            for (; at < end; ++at)
                if (ink) black(at);
        }
    } else {
        const long long bits = static_cast<long long>(size - kHeader) * 8;
        for (long long at = 0; at < pixels && at < bits; ++at)
            if (data[kHeader + at / 8] & (0x80 >> (at % 8))) black(at);
    }
    const int dpi = kDpis[data[4] & 7];
    ImgSetXDpi(page, dpi);
    ImgSetYDpi(page, dpi);
    holder.Adopt(page);
    holder.ToDisplayPolarity();
    return true;
}

// One score part of one page, fetched and turned as the score document's
// page list does.
class OnePage final : public RecognitionPageSource {
public:
    OnePage(ImageBuffer& page, int options) : m_page(page), m_options(options) {}
    int FirstPage(RecognitionJob& job) override {
        m_next = 0;
        return Fetch(job);
    }
    int NextPage(RecognitionJob& job) override { return Fetch(job); }
    int RotatePage(RecognitionJob& job, int skew) override {
        if (m_next != 2 || skew == 0) return kPageSourceEnd;
        ++turns;
        if (m_page.Rotate(-SkewLevellingDegrees(skew), false) != 0) return kPageSourceEnd;
        job.pageDib = m_page.Image()->m_hDib.Bytes();
        return kPageSourcePage;
    }
    void KeepResult(const RecognitionJob&) override {}

    int turns = 0;

private:
    int Fetch(RecognitionJob& job) {
        if (m_next >= 2) return kPageSourceEnd;
        job = RecognitionJob{};
        job.imagePath = "page.tif";
        job.paperWidth = 8.27;
        job.paperHeight = 11.69;
        job.retryAllowed = (m_options & 0x10) != 0 ? 1 : 0;
        job.triplets = (m_options & 0x20) != 0 ? 1 : 0;
        job.endings = (m_options & 0x40) != 0 ? 1 : 0;
        if (m_next++ == 0) return kPageSourceScorePart;
        job.pageDib = m_page.Image()->m_hDib.Bytes();
        job.pageNumber = 1;
        return kPageSourcePage;
    }

    ImageBuffer& m_page;
    int m_options;
    int m_next = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeader) return 0;
    fuzz::SilenceImagingReports();
    static SymbolLocalizerHooks* const installed = InstallRecognition();
    (void)installed;
    fuzz::QuietSink quiet;
    const ScopedMessageSink sink(&quiet);
    const fuzz::EditingHooksInstalled editing;

    const std::size_t liveBefore = MemLiveBlockCount();
    {
        ImageBuffer page;
        if (!MakePage(data, size, page)) return 0;
        const ScoreHeader header = EmfAllocScoreHeader();
        const ScoreData scoreData = header ? EmfInitScoreHeader(header) : ScoreData{};
        if (scoreData) {
            CEMFEditScore score(header, scoreData);
            score.SelectContext();
            OnePage source(page, data[4]);
            const int pages = RecognizeImageFiles(header, source);
            Check(pages == 1 || pages == -1);
            Check(source.turns <= 1);
            if (pages == 1) {
                AssignSlurVoices(scoreData, 0);
                fuzz::WalkEveryStaffRecord(scoreData);
                std::vector<std::uint8_t> written;
                Check(WriteScoreBytes(score, nullptr, written) == 1 && !written.empty());
            }
            EmfResetCursor(scoreData, kEditRow);
            EmfFreeAllParts(header, scoreData);
        }
        if (header) EmfFreeScoreHeader(header);
        SetCurrentScore({});
    }
    Check(MemLiveBlockCount() == liveBefore);
    return 0;
}
