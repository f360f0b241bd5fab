// Text recognition of a page through the page entry (OcrRunOnImage): the
// engraved 300-dpi song page of the recognition tests (title, composer,
// tempo, instrument names, two verses), and a 300-dpi A4 music page holding
// that song twice (titles, lyrics, four systems). Goal: ≤ 0.3 s a page.
// The same A4 page through the text-recognition driver as a job with Text
// on reads it before its music (Prepare + FindTextZones: the page copied,
// read into words, their boxes handed to symbol recognition).
// Beside them, rendered title, tempo and lyric lines in the held-out face,
// one line a page: time per line and the share of words read right, ours and,
// when the build found it, Tesseract's (English, single-line mode, its set-up
// and the lines' gray copies made outside the timing).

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

#ifdef LYR_BENCH_TESSERACT
#include <tesseract/baseapi.h>

#include <memory>
#endif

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

std::vector<std::string> WordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text + " ") {
        if (c != ' ' && c != '\n') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

// The words of the truth read right, each at its place in the line.
int WordsRight(const std::string& read, const std::vector<std::string>& want) {
    const std::vector<std::string> words = WordsOf(read);
    int right = 0;
    for (std::size_t w = 0; w < want.size(); ++w) right += w < words.size() && words[w] == want[w] ? 1 : 0;
    return right;
}

// The rendered lines and the share of their words read right and the time a
// line, for the reader `read` (a line's image to its text).
template <typename Read>
void ReadLines(benchmark::State& state, const std::vector<lyr::OwnedImage>& lines, Read read) {
    int right = 0;
    int total = 0;
    for (auto _ : state) {
        right = total = 0;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const std::string text = lines[k] ? read(k) : std::string();
            right += WordsRight(text, kLines[k]);
            total += static_cast<int>(kLines[k].size());
        }
    }
    state.counters["words_right_pct"] = total ? 100.0 * right / total : 0.0;
    state.counters["ms_per_line"] = benchmark::Counter(static_cast<double>(lines.size()),
                                                       benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                                                       benchmark::Counter::kIs1000);
}

std::vector<lyr::OwnedImage> RenderedLines(lyr::GlyphRenderer& renderer) {
    std::vector<lyr::OwnedImage> lines;
    for (const auto& words : kLines) lines.emplace_back(lyr::RenderWordLine(renderer, words, 12, 300));
    return lines;
}

void ScoreTextLines(benchmark::State& state) {
    lyr::GlyphRenderer renderer;
    if (!renderer.Open(lyr::UprightHeldOutFace().path) ||
        lyr::OcrLoadDictionary(lyr::kLanguageEnglish, LYR_OCR_DICTIONARY_DIR) != 0) {
        state.SkipWithError("the faces or the dictionaries are missing");
        return;
    }
    const std::vector<lyr::OwnedImage> lines = RenderedLines(renderer);
    const Receivers receivers;
    ReadLines(state, lines, [&](std::size_t k) {
        g_text.clear();
        lyr::ResetWordOcr();
        lyr::OcrRunOnImage(lines[k].get(), 0);
        return g_text;
    });
}

#ifdef LYR_BENCH_TESSERACT
// A line as Tesseract takes it: 8-bit gray, black ink on white.
std::vector<unsigned char> GrayCopy(const lyr::ImageObject& line) {
    const int width = lyr::ImgGetWidth(&line);
    const int height = lyr::ImgGetHeight(&line);
    std::vector<unsigned char> gray(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 255);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = lyr::ImgGetRow(&line, y);
        for (int x = 0; x < width; ++x) {
            if (row[x / 8] & (0x80 >> (x % 8))) gray[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = 0;
        }
    }
    return gray;
}

void TesseractScoreTextLines(benchmark::State& state) {
    lyr::GlyphRenderer renderer;
    tesseract::TessBaseAPI tesseract;
    if (!renderer.Open(lyr::UprightHeldOutFace().path) || tesseract.Init(nullptr, "eng") != 0) {
        state.SkipWithError("the faces or Tesseract's English data are missing");
        return;
    }
    tesseract.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    const std::vector<lyr::OwnedImage> lines = RenderedLines(renderer);
    std::vector<std::vector<unsigned char>> grays;
    for (const lyr::OwnedImage& line : lines) grays.push_back(line ? GrayCopy(*line) : std::vector<unsigned char>());
    ReadLines(state, lines, [&](std::size_t k) {
        const int width = lyr::ImgGetWidth(lines[k].get());
        tesseract.SetImage(grays[k].data(), width, lyr::ImgGetHeight(lines[k].get()), 1, width);
        tesseract.SetSourceResolution(300);
        const std::unique_ptr<char[]> text(tesseract.GetUTF8Text());
        return std::string(text ? text.get() : "");
    });
    tesseract.End();
}
#endif

}  // namespace

BENCHMARK(SongTextPage)->Unit(benchmark::kMillisecond);
BENCHMARK(A4MusicPageWithTitleAndLyrics)->Unit(benchmark::kMillisecond);
BENCHMARK(A4MusicPageTextPass)->Unit(benchmark::kMillisecond);
BENCHMARK(ScoreTextLines)->Unit(benchmark::kMillisecond);
#ifdef LYR_BENCH_TESSERACT
BENCHMARK(TesseractScoreTextLines)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK_MAIN();
