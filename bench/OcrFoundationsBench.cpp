// The ground of text recognition: labelling a 300-dpi A4 page of text,
// loading the French dictionary, and dictionary lookups and suggestions.
// Goals: labelling ≤ 30 ms, the load ≤ 50 ms, a million lookups ≤ 0.5 s.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "imaging/library/ImageObject.h"
#include "ocr/engine/Blobify.h"
#include "ocr/engine/Dictionary.h"
#include "ocr/engine/DictionaryBuilder.h"

namespace {

// A4 is 210 x 297 mm, and 210 / 25.4 x 300 is about 2480 pixels; 297 mm gives 3508.
constexpr int kWidth = 2480;
constexpr int kHeight = 3508;

// A pixel is one bit, the leftmost in the highest: x = 10 is byte 1, mask 0x20. The OR keeps the
// other seven pixels. x and y must lie on the page, as nothing checks them here.
void SetBlack(lyr::ImageObject& image, int x, int y) {
    std::uint8_t* row = lyr::ImgGetRow(&image, y);
    row[x / 8] = static_cast<std::uint8_t>(row[x / 8] | 0x80 >> (x % 8));
}

// Letters of 10-point text at 300 dpi: 60 lines of 90 glyphs 20 × 30 pixels,
// each a bar, a ring, an arch or a bar with a dot, in 3-pixel strokes.
struct TextPage {
    lyr::ImageObject image;
    int glyphs = 0;
    TextPage() {
        lyr::ImgAlloc(&image, kHeight, kWidth, lyr::kImgBilevel);
        // SetBlack can only turn bits on, so every row has to start out cleared.
        for (int y = 0; y < kHeight; ++y) std::memset(lyr::ImgGetRow(&image, y), 0, static_cast<std::size_t>(image.m_nBytesPerLine));
        // The fixed seed gives the same page on each run, which keeps timings comparable.
        std::mt19937 random(11);
        for (int line = 0; line < 60; ++line) {
            const int top = 150 + line * 52;
            int x = 150;
            // Without gaps the 90th glyph starts at x = 2286. A single earlier gap moves it to
            // 2300, which ends the line at 89, so most lines hold fewer than 90.
            for (int k = 0; k < 90 && x < kWidth - 180; ++k) {
                if (random() % 7 == 0) x += 14;  // a word gap
                Glyph(static_cast<int>(random() % 4), x, top);
                // Glyphs are 20 pixels wide, so a step of 24 leaves 4 white columns and neighbours
                // never join into one shape.
                x += 24;
                ++glyphs;
            }
        }
    }
    ~TextPage() { lyr::ImgFreeData(&image); }
    void Glyph(int kind, int left, int top) {
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 20; ++x) {
                const bool stem = x < 3;
                const bool ring = (x < 3 || x >= 17 || y < 3 || y >= 27) && y >= 8;
                const bool arch = (x < 3 || x >= 17 || (y >= 8 && y < 11));
                // Rows 3 to 7 stay white, so the dot and the stem are two unconnected areas and
                // this glyph can count as more than one shape.
                const bool dotted = x >= 8 && x < 11 && (y < 3 || y >= 8);
                const bool black = kind == 0 ? stem : kind == 1 ? ring : kind == 2 ? arch && y >= 8 : dotted;
                if (black) SetBlack(image, left + x, top + y);
            }
        }
    }
};

void BM_LabelTextPage(benchmark::State& state) {
    // Static, because the library may call this function several times while it settles the
    // iteration count; the page is drawn once, outside the timed loop.
    static const TextPage page;
    std::size_t shapes = 0;
    for (auto _ : state) {
        lyr::ShapeList* list = lyr::Blobify(&page.image);
        // A null list counts as no shapes. The list is freed in every round, so the time includes
        // the freeing.
        shapes = list ? list->items.size() : 0;
        lyr::FreeShapeList(list);
    }
    state.counters["shapes"] = static_cast<double>(shapes);
}
BENCHMARK(BM_LabelTextPage)->Unit(benchmark::kMillisecond);

void BM_LoadFrenchDictionary(benchmark::State& state) {
    for (auto _ : state) {
        lyr::OcrLoadDictionary(lyr::kLanguageNone, nullptr);  // forget it, so that it is read again
        lyr::OcrLoadDictionary(lyr::kLanguageFrench, LYR_OCR_DICTIONARY_DIR);
    }
    // Checked after the loop because the load itself is what is timed; a root of 0 is taken to
    // mean that nothing was loaded.
    if (lyr::DictRoot() == 0) state.SkipWithError("french.wdc not built");
    state.counters["records"] = lyr::DictRoot();
}
BENCHMARK(BM_LoadFrenchDictionary)->Unit(benchmark::kMillisecond);

// Words of the English list, some capitalised or with punctuation, and noise.
std::vector<std::string> LookupWords() {
    // Stays empty when the word list can't be opened, which the callers report as an error.
    std::vector<std::string> words;
    std::ifstream list(LYR_AMERICAN_WORDS);
    std::mt19937 random(7);
    int line = 0;
    for (std::string text; std::getline(list, text);) {
        if (++line % 97 != 0) continue;
        auto word = lyr::DictionaryWordFromUtf8(text, lyr::kLanguageEnglish);
        if (!word) continue;
        switch (random() % 4) {
            case 0: words.push_back(*word); break;
            case 1: words.push_back(*word + ","); break;
            case 2: {
                std::string capital = *word;
                // Lower-case ASCII letters lie 32 above their capitals: 'b' (98) becomes 'B' (66).
                // Other first characters stay as they are.
                if (capital[0] >= 'a' && capital[0] <= 'z') capital[0] = static_cast<char>(capital[0] - 32);
                words.push_back(capital);
                break;
            }
            default: {
                std::string noise = *word;
                // Replaces the middle letter, so "house" becomes "hoqse".
                noise[noise.size() / 2] = 'q';
                words.push_back(noise);
            }
        }
    }
    return words;
}

void BM_MillionLookups(benchmark::State& state) {
    // Drops whatever dictionary an earlier benchmark left loaded.
    lyr::OcrLoadDictionary(lyr::kLanguageNone, nullptr);
    lyr::OcrLoadDictionary(lyr::kLanguageEnglish, LYR_OCR_DICTIONARY_DIR);
    const std::vector<std::string> words = LookupWords();
    // There is no return here: after SkipWithError the loop below runs no rounds, so the modulo by
    // words.size() is never reached with an empty list.
    if (words.empty() || lyr::DictRoot() == 0) state.SkipWithError("english.wdc or its list missing");
    int known = 0;
    for (auto _ : state) {
        // Reset each round, so the counter shows one pass of a million lookups and not the sum of
        // all rounds.
        known = 0;
        // The sample is reused in a circle: with 900 words, lookup 900 takes word 0 again.
        for (int k = 0; k < 1000000; ++k) known += lyr::IsInDict(words[static_cast<std::size_t>(k) % words.size()], 0);
    }
    state.counters["known"] = known;
}
BENCHMARK(BM_MillionLookups)->Unit(benchmark::kMillisecond);

void BM_ThousandSuggestions(benchmark::State& state) {
    lyr::OcrLoadDictionary(lyr::kLanguageNone, nullptr);
    lyr::OcrLoadDictionary(lyr::kLanguageEnglish, LYR_OCR_DICTIONARY_DIR);
    const std::vector<std::string> words = LookupWords();
    if (words.empty() || lyr::DictRoot() == 0) state.SkipWithError("english.wdc or its list missing");
    std::size_t suggested = 0;
    for (auto _ : state) {
        suggested = 0;
        for (std::size_t k = 0; k < 1000; ++k) {
            // A fresh list for each word keeps earlier suggestions out of the next call; its
            // allocation is part of the measured time.
            std::vector<std::string> list;
            suggested += static_cast<std::size_t>(lyr::SuggestApprox(words[k % words.size()], list));
        }
    }
    state.counters["suggested"] = static_cast<double>(suggested);
}
BENCHMARK(BM_ThousandSuggestions)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
