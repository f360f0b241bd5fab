// Word reading: WordOcr on words of 3 to 12 letters set in the held-out face
// at 10 to 12 pt and 300 dpi, their shapes classified once as the line
// reading does, each word read from a fresh copy with the English dictionary.
// Goal: ≤ 0.5 ms a word (a page of 300 words adds ≤ 0.15 s).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ocr/engine/Dictionary.h"
#include "ocr/engine/WordRecognition.h"
#include "ocr/train/RenderedWords.h"
#include "ocr/train/TrainingFaces.h"

namespace {

const std::vector<std::vector<std::string>> kLines = {
    {"the", "Allegro", "moderato", "tempo", "ritenuto", "crescendo"},
    {"Sonata", "Symphony", "Concerto", "Prelude", "Nocturne", "Variations"},
    {"twinkle", "little", "star", "how", "wonder", "what"},
    {"accelerando", "diminuendo", "Allegretto", "expressive", "softly", "together"},
    {"repeat", "ending", "chorus", "verse", "singing", "accompaniment"},
};

struct ReadyWords {
    std::vector<lyr::OwnedShapeList> words;
    std::vector<int> pitches;
    std::vector<int> heights;
    ReadyWords() {
        lyr::GlyphRenderer renderer;
        if (!renderer.Open(lyr::UprightHeldOutFace().path)) return;
        for (int points = 10; points <= 12; ++points) {
            for (const auto& line : kLines) {
                lyr::OwnedImage image(lyr::RenderWordLine(renderer, line, points, 300));
                lyr::PreparedLine prepared;
                if (!image || !lyr::PrepareWordLine(image.get(), prepared)) continue;
                for (lyr::OwnedShapeList& word : prepared.words) {
                    words.push_back(std::move(word));
                    pitches.push_back(prepared.pitch);
                    heights.push_back(prepared.height);
                }
            }
        }
    }
};

const ReadyWords& Words() {
    static const ReadyWords words;
    return words;
}

void ReadWords(benchmark::State& state) {
    const ReadyWords& ready = Words();
    if (ready.words.empty() || lyr::OcrLoadDictionary(lyr::kLanguageEnglish, LYR_OCR_DICTIONARY_DIR) != 0) {
        state.SkipWithError("the faces or the dictionaries are missing");
        return;
    }
    std::vector<lyr::OwnedShapeList> copies(ready.words.size());
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t k = 0; k < ready.words.size(); ++k) copies[k].reset(lyr::CloneShapeList(ready.words[k].get()));
        state.ResumeTiming();
        for (std::size_t k = 0; k < copies.size(); ++k) {
            lyr::WordOcrRecord record;
            record.word = copies[k].get();
            record.pitch = ready.pitches[k];
            record.height = ready.heights[k];
            benchmark::DoNotOptimize(lyr::WordOcr(record));
        }
    }
    const auto words = static_cast<double>(ready.words.size());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * ready.words.size()));
    // Seconds a word, shown with its unit prefix (u for µs).
    state.counters["per_word"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * words, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ReadWords)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
