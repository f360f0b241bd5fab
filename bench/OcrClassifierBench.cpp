// The character classifier over a rendered page: 1,500 characters of running
// text drawn from the held-out face and a trained one at 10 to 12 pt and
// 300 dpi, each classified with ClassifyCharacter, its shape's image made
// afresh each time as on a page read for the first time.
// Goals: ≤ 20 µs a shape, the page's characters in ≤ 30 ms.

#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

#include "ocr/engine/CharClassifier.h"
#include "ocr/engine/OcrAlphabet.h"
#include "ocr/train/GlyphRenderer.h"
#include "ocr/train/TrainingFaces.h"

namespace {

constexpr int kCharacters = 1500;

struct RenderedPage {
    std::vector<lyr::RenderedGlyph> glyphs;
    RenderedPage() {
        constexpr std::string_view kText =
            "Allegro moderato, con brio: the second time slower (ritenuto) & softer; repeat 3 times? "
            "Tempo I. Chorus 2 - Verse 1: \"la donna \xE8 mobile\" qual piuma al vento, muta d'accento.";
        const lyr::FaceFile faces[] = {lyr::UprightHeldOutFace(), lyr::UprightTrainingFaces()[0]};
        lyr::GlyphRenderer renderer;
        std::size_t next = 0;
        for (int face = 0; glyphs.size() < kCharacters; face = 1 - face) {
            if (!renderer.Open(faces[face].path)) return;
            for (int k = 0; k < 150; ++k) {
                const char symbol = kText[next++ % kText.size()];
                if (lyr::OcrSymbolIndex(static_cast<std::uint8_t>(symbol)) == 255) continue;
                lyr::GlyphVariation variation;
                variation.points = 10 + static_cast<int>(next % 3);
                lyr::RenderedGlyph glyph;
                if (renderer.Render(static_cast<std::uint8_t>(symbol), variation, glyph)) glyphs.push_back(std::move(glyph));
            }
        }
        glyphs.resize(kCharacters);
    }
};

const RenderedPage& Page() {
    static const RenderedPage page;
    return page;
}

void ClassifyPage(benchmark::State& state) {
    const RenderedPage& page = Page();
    if (page.glyphs.size() != kCharacters) {
        state.SkipWithError("the faces are not installed");
        return;
    }
    for (auto _ : state) {
        for (const lyr::RenderedGlyph& glyph : page.glyphs) {
            glyph.shape->image.reset();
            double top = glyph.top;
            double bottom = glyph.bottom;
            lyr::ClassifyCharacter(glyph.shape.get(), &top, &bottom, 0, 0.55 * (bottom - top));
            benchmark::DoNotOptimize(glyph.shape->result->symbol);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
    // Seconds a shape, shown with its unit prefix (u for µs).
    state.counters["per_shape"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCharacters,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ClassifyPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
