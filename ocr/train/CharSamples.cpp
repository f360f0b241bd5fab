#include "ocr/train/CharSamples.h"

#include <cmath>

#include "ocr/engine/OcrAlphabet.h"
#include "ocr/train/GlyphRenderer.h"
#include "ocr/train/TrainRandom.h"

namespace lyr {

namespace {

GlyphVariation Vary(const SampleRecipe& recipe, TrainRandom& random) {
    GlyphVariation variation;
    variation.points = recipe.smallestPoints + random.Below(recipe.largestPoints - recipe.smallestPoints + 1);
    variation.dpi = recipe.dpis[static_cast<std::size_t>(random.Below(static_cast<int>(recipe.dpis.size())))];
    variation.phaseX = random.Below(4);
    variation.phaseY = random.Below(4);
    variation.seed = random.Next();
    if (recipe.damage) {
        variation.threshold = random.Between(0.3, 0.7);
        variation.degrees = random.Between(-2.0, 2.0);
        variation.speckle = random.Between(0.0, 0.004);
        variation.topShift = random.Between(-0.7, 0.7);
        variation.bottomShift = random.Between(-0.7, 0.7);
    }
    if (recipe.reshape) {
        variation.stretch = std::exp(random.Between(std::log(0.8), std::log(1.25)));
        variation.slant = random.Between(-0.1, 0.1);
    }
    return variation;
}

}  // namespace

bool MakeCharSamples(const SampleRecipe& recipe, std::vector<CharSample>& out, std::string* error) {
    TrainRandom random(recipe.seed);
    GlyphRenderer renderer;
    for (const FaceFile& face : recipe.faces) {
        if (!renderer.Open(face.path, error)) {
            if (error) *error += " (Debian: " + std::string(face.package) + ")";
            return false;
        }
        for (const char symbol : recipe.symbols) {
            const auto code = static_cast<std::uint8_t>(symbol);
            for (int n = 0; n < recipe.perSymbol; ++n) {
                RenderedGlyph glyph;
                if (!renderer.Render(code, Vary(recipe, random), glyph)) continue;
                CharSample sample;
                const int aspectClass = CharInputs(glyph.shape.get(), glyph.top, glyph.bottom, sample.inputs);
                if (aspectClass < 0) continue;
                sample.aspectClass = static_cast<std::int8_t>(aspectClass);
                sample.symbol = static_cast<std::uint8_t>(OcrSymbolIndex(code));
                out.push_back(sample);
            }
        }
    }
    return true;
}

int ConfusionGroup(int symbol) {
    constexpr std::string_view kGroups[] = {"lI1", "Oo0", "Ss5$", "Cc", "Kk", "Pp", "Uu", "Vv", "Ww", "Xx", "Zz"};
    const char code = OcrAlphabet()[static_cast<std::size_t>(symbol)];
    for (const std::string_view group : kGroups) {
        if (group.find(code) != std::string_view::npos) return OcrSymbolIndex(static_cast<std::uint8_t>(group[0]));
    }
    return symbol;
}

}  // namespace lyr
