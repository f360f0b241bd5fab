// Text recognition of a page through the page entry (OcrRunOnImage): the
// engraved 300-dpi song page of the recognition tests (title, composer,
// tempo, instrument names, two verses), and a 300-dpi A4 music page holding
// that song twice (titles, lyrics, four systems). Goal: ≤ 0.3 s a page.
// The same A4 page through the text-recognition driver as a job with Text
// on reads it before its music (Prepare + FindTextZones: the page copied,
// read into words, their boxes handed to symbol recognition).
// Beside them, rendered title, tempo and lyric lines in the held-out face,
// one line a page: time per line and the share of words read right.

#include <benchmark/benchmark.h>

#include <span>
#include <string>
#include <vector>

#include "imaging/library/ImageEdits.h"
#include "imaging/library/ImageObject.h"
#include "imaging/library/TiffFiles.h"
#include "ocr/TextRecognitionContext.h"
#include "ocr/TextRecognitionDriver.h"
#include "ocr/engine/Dictionary.h"
#include "ocr/engine/OcrEntryPoints.h"
#include "ocr/engine/OcrOutput.h"
#include "ocr/engine/WordRecognition.h"
#include "ocr/train/RenderedWords.h"
#include "ocr/train/TrainingFaces.h"
#include "recognition/localizer/Localizer.h"

namespace {

std::string g_text;

void Keep(int kind, std::intptr_t value) {
    if (kind == lyr::kOcrCharacter) g_text += static_cast<char>(value);
    if (kind == lyr::kOcrLineEnd || kind == lyr::kOcrParagraphLine) g_text += ' ';
}

struct Receivers {
    Receivers() : mode(lyr::OcrSetOutputMode(lyr::kOcrOutputFull)), notes(lyr::OcrSetCharCallback(&Keep)) {}
    ~Receivers() {
        lyr::OcrSetOutputMode(mode);
        lyr::OcrSetCharCallback(notes);
    }
    int mode;
    lyr::OcrCharReceiver notes;
};

lyr::ImageObject SongPage() {
    lyr::ImageObject page;
    const std::string path = std::string(LYR_SOURCE_DIR) + "/tests/data/recognition/score_texts.tif";
    if (lyr::ImgLoadTiffFile(path, &page) != 0) return lyr::ImageObject{};
    return page;
}

// The song twice, one above the other, on an A4 page at 300 dpi.
lyr::ImageObject A4Page(const lyr::ImageObject& song) {
    lyr::ImageObject page;
    if (!song.m_pBits || lyr::ImgAlloc(&page, 3508, 2480, lyr::kImgBilevel) != 0) return lyr::ImageObject{};
    lyr::ImgSetXDpi(&page, 300);
    lyr::ImgSetYDpi(&page, 300);
    lyr::ImgPasteBilevel(&page, &song, 160, 100);
    lyr::ImgPasteBilevel(&page, &song, 160, 100 + lyr::ImgGetHeight(&song) + 80);
    return page;
}

void ReadPage(benchmark::State& state, lyr::ImageObject page) {
    if (!page.m_pBits || lyr::OcrLoadDictionary(lyr::kLanguageEnglish, LYR_OCR_DICTIONARY_DIR) != 0) {
        state.SkipWithError("the page or the dictionaries are missing");
        lyr::ImgFreeData(&page);
        return;
    }
    const Receivers receivers;
    std::size_t characters = 0;
    for (auto _ : state) {
        g_text.clear();
        lyr::ResetWordOcr();
        lyr::OcrRunOnImage(&page, 0);
        characters = g_text.size();
    }
    state.counters["characters"] = static_cast<double>(characters);
    lyr::ImgFreeData(&page);
}

void SongTextPage(benchmark::State& state) { ReadPage(state, SongPage()); }

void A4MusicPageWithTitleAndLyrics(benchmark::State& state) {
    lyr::ImageObject song = SongPage();
    lyr::ImageObject page = A4Page(song);
    lyr::ImgFreeData(&song);
    ReadPage(state, page);
}

void A4MusicPageTextPass(benchmark::State& state) {
    lyr::ImageObject song = SongPage();
    lyr::ImageObject page = A4Page(song);
    lyr::ImgFreeData(&song);
    if (!page.m_pBits) {
        state.SkipWithError("the page is missing");
        return;
    }
    lyr::SetTextDictionaryFolder(LYR_OCR_DICTIONARY_DIR);
    const std::span<const std::uint8_t> dib = lyr::ImgGetDib(&page).Bytes();
    lyr::TextRecognitionHooks& driver = lyr::TextRecognitionDriverHooks();
    std::size_t words = 0;
    for (auto _ : state) {
        if (driver.Prepare(dib, lyr::kLanguageEnglish) != 0) driver.FindTextZones();
        state.PauseTiming();
        words = lyr::TextRecContext() != nullptr ? lyr::TextRecContext()->Words().size() : 0;
        driver.End();
        lyr::TheLocalizer().TextZones().RemoveAll();
        state.ResumeTiming();
    }
    state.counters["words"] = static_cast<double>(words);
    lyr::ImgFreeData(&page);
}

const std::vector<std::vector<std::string>> kLines = {
    {"Evening", "Song"}, {"Sonata", "in", "G"}, {"Allegretto"}, {"Andante", "cantabile"},
    {"The", "sun", "goes", "down", "on", "hill", "and", "tree"}, {"the", "birds", "are", "still", "and", "so", "are", "we"},
    {"Twin-", "kle", "twin-", "kle", "lit-", "tle", "star"}, {"D.C.", "al", "Fine"},
};

void ScoreTextLines(benchmark::State& state) {
    lyr::GlyphRenderer renderer;
    if (!renderer.Open(lyr::UprightHeldOutFace().path) ||
        lyr::OcrLoadDictionary(lyr::kLanguageEnglish, LYR_OCR_DICTIONARY_DIR) != 0) {
        state.SkipWithError("the faces or the dictionaries are missing");
        return;
    }
    std::vector<lyr::OwnedImage> lines;
    std::vector<std::string> truths;
    for (const auto& words : kLines) {
        lines.emplace_back(lyr::RenderWordLine(renderer, words, 12, 300));
        std::string truth;
        for (const std::string& word : words) truth += (truth.empty() ? "" : " ") + word;
        truths.push_back(truth);
    }
    const Receivers receivers;
    int right = 0;
    int total = 0;
    for (auto _ : state) {
        right = total = 0;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            g_text.clear();
            lyr::ResetWordOcr();
            if (lines[k]) lyr::OcrRunOnImage(lines[k].get(), 0);
            std::vector<std::string> read, want;
            for (std::string* text : {&g_text, &truths[k]}) {
                std::vector<std::string>& into = text == &g_text ? read : want;
                std::string word;
                for (const char c : *text + " ") {
                    if (c != ' ') {
                        word += c;
                    } else if (!word.empty()) {
                        into.push_back(word);
                        word.clear();
                    }
                }
            }
            for (std::size_t w = 0; w < want.size(); ++w) right += w < read.size() && read[w] == want[w] ? 1 : 0;
            total += static_cast<int>(want.size());
        }
    }
    state.counters["words_right_pct"] = total ? 100.0 * right / total : 0.0;
    state.counters["ms_per_line"] = benchmark::Counter(static_cast<double>(lines.size()),
                                                       benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                                                       benchmark::Counter::kIs1000);
}

}  // namespace

BENCHMARK(SongTextPage)->Unit(benchmark::kMillisecond);
BENCHMARK(A4MusicPageWithTitleAndLyrics)->Unit(benchmark::kMillisecond);
BENCHMARK(A4MusicPageTextPass)->Unit(benchmark::kMillisecond);
BENCHMARK(ScoreTextLines)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
