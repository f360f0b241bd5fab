// The committed tables read URW Bookman, a face they were never trained on,
// drawn here with seeds of the test's own at 300 dpi and 9 to 14 pt.

#include <gtest/gtest.h>

#include "ocr/engine/CharClassifier.h"
#include "ocr/engine/OcrAlphabet.h"
#include "ocr/train/CharNetTrainer.h"
#include "ocr/train/CharSamples.h"
#include "ocr/train/GlyphRenderer.h"

namespace lyr {
namespace {

std::vector<CharSample> HeldOutSamples(const FaceFile& face, std::uint64_t seed) {
    SampleRecipe recipe;
    recipe.faces = {&face, 1};
    recipe.symbols = OcrAlphabet();
    recipe.perSymbol = 40;
    recipe.smallestPoints = 9;
    recipe.largestPoints = 14;
    recipe.dpis = {300};
    recipe.seed = seed;
    std::vector<CharSample> samples;
    std::string error;
    EXPECT_TRUE(MakeCharSamples(recipe, samples, &error)) << error;
    return samples;
}

TEST(HeldOutAccuracyTest, EveryNetworkReadsTheHeldOutFaces) {
    const struct {
        int set;
        const FaceFile& face;
        std::uint64_t seed;
    } cases[] = {{kUprightSet, UprightHeldOutFace(), 20261214}, {kItalicSet, ItalicHeldOutFace(), 20261215}};
    for (const auto& c : cases) {
        const std::vector<CharSample> samples = HeldOutSamples(c.face, c.seed);
        ASSERT_GT(samples.size(), 1000u);
        // Per symbol over the set: a sample whose class's network lacks its symbol counts as misread.
        std::vector<int> drawn(kOcrSymbolCount, 0), right(kOcrSymbolCount, 0);
        for (const CharSample& sample : samples) ++drawn[sample.symbol];
        for (int aspectClass = 0; aspectClass < kAspectClassCount; ++aspectClass) {
            const NetTally tally = TallyCharNet(c.set, aspectClass, CharNetData(c.set, aspectClass), samples);
            EXPECT_GE(tally.right, 0.97 * tally.samples) << c.set << ", class " << aspectClass << ": " << tally.right << " of "
                                                         << tally.samples;
            for (int s = 0; s < kOcrSymbolCount; ++s) right[static_cast<std::size_t>(s)] += tally.symbols[static_cast<std::size_t>(s)].right;
        }
        for (int s = 0; s < kOcrSymbolCount; ++s) {
            EXPECT_GE(right[static_cast<std::size_t>(s)], 0.85 * drawn[static_cast<std::size_t>(s)])
                << c.set << ", symbol " << s << ": " << right[static_cast<std::size_t>(s)] << " of "
                << drawn[static_cast<std::size_t>(s)];
        }
    }
}

// ClassifyCharacter reads a word's letters set on one line, with the line's
// own top and bottom, through the real tables and the corrections.
TEST(HeldOutAccuracyTest, ClassifyCharacterReadsAWordOfTheHeldOutFace) {
    GlyphRenderer renderer;
    ASSERT_TRUE(renderer.Open(UprightHeldOutFace().path));
    const std::string_view word = "Allegretto,";
    GlyphVariation plain;
    plain.points = 12;
    std::string read;
    for (const char symbol : word) {
        RenderedGlyph glyph;
        ASSERT_TRUE(renderer.Render(static_cast<std::uint8_t>(symbol), plain, glyph));
        double top = glyph.top, bottom = glyph.bottom;
        ClassifyCharacter(glyph.shape.get(), &top, &bottom, 0, 0.55 * (bottom - top));
        read += static_cast<char>(ShapeResult(glyph.shape.get())->symbol);
    }
    EXPECT_EQ(read, word);
}

}  // namespace
}  // namespace lyr
