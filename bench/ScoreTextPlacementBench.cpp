// The placement of a page's words into its score (RecognizeScoreText) on a
// page of 300 words: two title lines above the first staff, a lyric line under
// every staff's chords and a line of remarks in every system; the users' goal
// is 20 ms a page. The score, the words and the run images are made anew
// outside the timing for every page, since placement consumes the words.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bench/A4MusicPage.h"
#include "bench/BenchScore.h"
#include "model/score/EditScore.h"
#include "notation/layout/StaffGeometry.h"
#include "ocr/TextRecognitionContext.h"
#include "ocr/placement/LyricPlacement.h"
#include "ocr/placement/ScoreTextPlacement.h"
#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/RunImageBuild.h"
#include "store/blocks/PageScale.h"
#include "store/cursor/ScoreCursor.h"

namespace {

using lyr::RECT;
using lyr::bench::A4MusicPage;

// Times one call of RecognizeScoreText per iteration on a freshly made one-page score. LayWords
// derives the word boxes from the staff geometry of that score and AddWord appends them to the
// shared text recognition context, so the context must be given its page before any word is laid.
// The words still in the context after the call are the unplaced ones, from which the counters are
// worked out. The blank bitmap and the run images are made once, before the loop.
constexpr int kWordsOnPage = 300;
constexpr int kTitleWords = 12;

std::vector<std::uint8_t> BlankDib() {
    const lyr::BitmapInfoHeader info = A4MusicPage::DibInfo();
    // Rows of one bit a pixel are padded to whole 32-bit words: a width of 33 pixels takes 8
    // bytes.
    const std::size_t stride = (A4MusicPage::kWidth + 31) / 32 * 4;
    std::vector<std::uint8_t> dib(lyr::BitmapInfoHeader::kSize + 8 + stride * A4MusicPage::kHeight, 0);
    lyr::WriteInfoHeader(dib, info);
    // Entry 0 is white and entry 1 black, so the zero-filled pixels make a white page.
    const std::uint8_t palette[8] = {255, 255, 255, 0, 0, 0, 0, 0};
    std::memcpy(dib.data() + lyr::BitmapInfoHeader::kSize, palette, sizeof palette);
    return dib;
}

void AddWord(std::string text, RECT box, int marks, std::int16_t style = 0) {
    lyr::TextWord word;
    word.text = std::move(text);
    word.box = box;
    word.lineMarks = static_cast<std::int16_t>(marks);
    word.confidence = 85;
    word.size = 12;
    word.style = style;
    word.baseline = static_cast<std::int16_t>(box.bottom);
    lyr::TextRecContext()->Words().push_back(word);
}

// The page's words: titles above the first staff, then under every staff a
// syllable at each chord and, in each system's last gap, a line of remarks.
int LayWords(lyr::bench::BenchScore& bench) {
    int words = 0;
    std::vector<RECT> staves;
    for (int system = 0; system < bench.systemsPerPage; ++system) {
        for (int staff = 0; staff < bench.stavesPerSystem; ++staff) {
            // Moves the score's cursor to the staff, from which the geometry below is read; a
            // staff that cannot be reached gets no words.
            if (!bench.On(0, 0, system, staff)) continue;
            lyr::CStaffGeometry g;
            g.Init(bench.score.get(), lyr::kEditRow, nullptr);
            staves.push_back(RECT{g.m_nLeft, g.m_nTop, g.m_nLeft + g.m_nWidth, g.m_nTop + g.m_nHeight});
        }
    }
    if (staves.empty()) return 0;
    const RECT first = staves.front();
    for (int line = 0; line < 2; ++line) {
        // The lines start at a quarter of the first staff's top and 50 further down: with the
        // staff at 400, at 100 and 150. Boxes 40 high leave a gap of 10 between them.
        const int top = first.top / 4 + line * 50;
        for (int i = 0; i < kTitleWords / 2; ++i, ++words) {
            const int left = first.left + 300 + i * 180;
            AddWord("Title" + std::to_string(i), RECT{left, top, left + 150, top + 40},
                    (i == 0 ? lyr::kFirstOfLine : 0) | (i == kTitleWords / 2 - 1 ? lyr::kLastOfLine : 0),
                    lyr::kWordSerif);
        }
    }
    // Four fifths of the words left after the titles become lyrics, shared evenly among the
    // staves. With 16 staves in 4 systems, 288 * 4 / 5 is 230, so each staff gets 14.
    const int lyricWords = (kWordsOnPage - kTitleWords) * 4 / 5 / static_cast<int>(staves.size());
    const int remarkLines = bench.systemsPerPage;
    // The remarks take up what the rounding above left over: in the same example 288 - 224 = 64
    // words, 16 a system. Other layouts may round to slightly fewer than 300, which is why the
    // words are counted as they are laid.
    const int remarkWords = (kWordsOnPage - kTitleWords - lyricWords * static_cast<int>(staves.size())) / remarkLines;
    for (std::size_t s = 0; s < staves.size(); ++s) {
        const RECT& staff = staves[s];
        const int top = staff.bottom + 8;
        for (int i = 0; i < lyricWords; ++i, ++words) {
            // Four syllables go to a measure: i = 5 asks for chord 1 of measure 1, both counted
            // from 0.
            const int x = staff.left + lyr::bench::ChordX(i / 4, i % 4);
            AddWord(i % 3 == 0 ? "sing-" : "song", RECT{x - 12, top, x + 30, top + 18},
                    (i == 0 ? lyr::kFirstOfLine : 0) | (i == lyricWords - 1 ? lyr::kLastOfLine : 0));
        }
        // Only the last staff of a system goes on to the remarks, with four staves those at s = 3,
        // 7 and so on. This counts on no staff having been skipped above.
        if ((s + 1) % static_cast<std::size_t>(bench.stavesPerSystem) != 0) continue;
        for (int i = 0; i < remarkWords; ++i, ++words) {
            const int left = staff.left + 100 + i * 90;
            // Starts 6 below the lyric boxes, which end at top + 18, so the two lines do not
            // overlap.
            AddWord("remark", RECT{left, top + 24, left + 80, top + 40},
                    (i == 0 ? lyr::kFirstOfLine : 0) | (i == remarkWords - 1 ? lyr::kLastOfLine : 0));
        }
    }
    return words;
}

void BM_RecognizeScoreText(benchmark::State& state) {
    const std::vector<std::uint8_t> dib = BlankDib();
    const A4MusicPage music(false);
    lyr::EmfSetPageResolution(300);
    // Built once and used by every iteration; without them there is nothing to place against, so
    // the benchmark stops here.
    if (lyr::RebuildRunImages(music.header, music.bits, lyr::CurrentAnalysisPage()) != 1) {
        state.SkipWithError("run images");
        return;
    }
    int words = 0, left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            // The inner block makes the score and its edit scope end while the timer is still
            // paused.
            lyr::bench::BenchScore bench;
            bench.AddPart(1);
            lyr::CEMFEditScore open(bench.header, bench.data);
            lyr::TextRecSetPage(dib, 0, nullptr);
            words = LayWords(bench);
            // LayWords leaves the cursor on the last staff it visited, so the page is released and
            // sought again to start placement from page 0.
            lyr::EmfReleasePage(bench.data, lyr::kEditRow);
            lyr::EmfSeekPage(bench.data, lyr::kEditRow, 0);
            state.ResumeTiming();
            benchmark::DoNotOptimize(lyr::RecognizeScoreText(bench.data, lyr::kEditRow, lyr::CurrentAnalysisPage().rowRuns));
            state.PauseTiming();
            // Has to be read before TextRecEnd closes the recognition.
            left = static_cast<int>(lyr::TextRecContext()->Words().size());
            lyr::TextRecEnd();
        }
        state.ResumeTiming();
    }
    // The counters describe the last iteration, not a sum over all of them.
    state.counters["words"] = words;
    state.counters["placed"] = words - left;
    state.counters["syllables"] = lyr::PageLyricStatistics().syllables;
}
BENCHMARK(BM_RecognizeScoreText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
