/*
 * Makes labelled training samples by rendering symbols from font files and measuring them as the
 * recognition engine would. For each face the symbols are shuffled and cut into lines; each line
 * draws one variation, is set on a common base line, and has its top and bottom lines fitted
 * before its shapes become inputs. A single random generator runs through all of this, so adding,
 * removing or reordering a draw changes every sample after it.
 */
#include "ocr/train/CharSamples.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "ocr/engine/LineStatistics.h"
#include "ocr/engine/OcrAlphabet.h"
#include "ocr/engine/TextLine.h"
#include "ocr/train/GlyphRenderer.h"
#include "ocr/train/TrainRandom.h"

namespace lyr {

namespace {

constexpr int kLineSymbols = 12;
constexpr int kWordSymbols = 4;

// The size, resolution, damage and design of one line.
GlyphVariation VaryLine(const SampleRecipe& recipe, TrainRandom& random) {
    GlyphVariation variation;
    // The + 1 makes the largest size possible too: 8 to 12 points draws from five sizes.
    variation.points = recipe.smallestPoints + random.Below(recipe.largestPoints - recipe.smallestPoints + 1);
    variation.dpi = recipe.dpis[static_cast<std::size_t>(random.Below(static_cast<int>(recipe.dpis.size())))];
    if (recipe.damage) {
        variation.threshold = random.Between(0.3, 0.7);
        variation.degrees = random.Between(-2.0, 2.0);
        variation.speckle = random.Between(0.0, 0.004);
        // The chance is tested against zero first, so a recipe without scans spends no random
        // number here.
        if (recipe.scanned > 0.0 && random.Real() < recipe.scanned) {
            // A line at 300 dpi is scanned at 450.
            variation.scannedDpi = variation.dpi * 3 / 2;
            variation.resampleLevel = random.Between(0.35, 0.65);
            variation.gridX = random.Below(3);
            variation.gridY = random.Below(3);
        }
    }
    if (recipe.reshape) {
        // Drawn on a logarithmic scale, where 0.8 and 1.25 lie equally far from 1, so narrowing is
        // as likely as widening.
        variation.stretch = std::exp(random.Between(std::log(0.8), std::log(1.25)));
        variation.slant = random.Between(-0.1, 0.1);
    }
    return variation;
}

// Sets the symbols as words on one line and adds a sample for each: the
// shapes sit on a common base line, and the band each is classified in is
// the one the engine fits from them all.
void SetLine(GlyphRenderer& renderer, std::string_view symbols, const GlyphVariation& line, const SampleRecipe& recipe,
             TrainRandom& random, std::vector<CharSample>& out) {
    OwnedShapeList shapes(NewShapeList());
    if (!shapes) return;
    const int baseline = 1000;
    std::vector<std::uint8_t> codes;  // of the shapes set
    int pen = 0;
    // A twelfth of the type size in pixels: 12 points at 300 dpi are 50 pixels, giving a gap of 4,
    // and 16 between words. Tiny type still gets 1, so neighbours stay apart.
    const int gap = std::max(1, line.points * line.dpi / 72 / 12);
    for (std::size_t k = 0; k < symbols.size(); ++k) {
        GlyphVariation variation = line;
        // Drawn anew for each symbol, so equal letters on a line differ while size, resolution and
        // damage stay the line's.
        variation.phaseX = random.Below(4);
        variation.phaseY = random.Below(4);
        variation.seed = random.Next();
        if (recipe.tailedYs > 0.0 && symbols[k] == 'y') variation.tailedY = random.Real() < recipe.tailedYs;
        // `heights` must stay below 1 for the logarithm; 0.1 gives factors from 0.9 to 1.1.
        if (recipe.heights > 0.0) variation.height = std::exp(random.Between(std::log(1.0 - recipe.heights), std::log(1.0 + recipe.heights)));
        RenderedGlyph glyph;
        // A symbol that cannot be rendered takes no room and gets no code.
        if (!renderer.Render(static_cast<std::uint8_t>(symbols[k]), variation, glyph)) continue;
        Shapestruct* shape = glyph.shape.get();
        const int dx = pen - shape->xmin;
        // Brings the glyph's own base line to the common one, so descenders hang below it as in
        // print.
        const int dy = baseline - static_cast<int>(std::lround(glyph.baseline));
        Shapestruct* placed = NewShape();
        if (!placed) return;
        for (const ShapePoint& p : shape->points) AddPoint(placed, p.x + dx, p.y + dy);
        // The list owns the shape once it is added; until then it must be freed here. A failure
        // drops the whole line, as no sample has been written yet.
        if (AddShape(shapes.get(), placed) != 0) {
            FreeShape(placed);
            return;
        }
        // Pushed only after the shape is in the list, because codes[k] must name items[k] below.
        codes.push_back(static_cast<std::uint8_t>(symbols[k]));
        pen = placed->xmax + 1 + gap * ((k + 1) % kWordSymbols == 0 ? 4 : 1);
    }
    if (ShapeListCount(shapes.get()) == 0) return;
    TextLine text;
    text.shapes = std::move(shapes);
    ComputeStats(text.shapes.get(), &text.meanWidth, &text.meanHeight, nullptr, nullptr);
    FitBaselines(&text);
    for (std::size_t k = 0; k < codes.size(); ++k) {
        Shapestruct* shape = text.shapes->items[k];
        // Both fitted lines share one slope and are read at the shape's middle, so a tilted line
        // gives each symbol its own band.
        const double x = (shape->xmin + shape->xmax) / 2;
        const double top = text.slope * x + text.topIntercept;
        const double bottom = text.slope * x + text.bottomIntercept;
        CharSample sample;
        const int aspectClass = CharInputs(shape, top, bottom, sample.inputs);
        // A negative class means the shape has no usable inputs, and it is left out.
        if (aspectClass < 0) continue;
        sample.aspectClass = static_cast<std::int8_t>(aspectClass);
        sample.symbol = static_cast<std::uint8_t>(OcrSymbolIndex(codes[k]));
        out.push_back(sample);
    }
}

}  // namespace

// Appends to `out`; if a face fails to open, the samples of the faces before it remain there.
// `error` may be null.
bool MakeCharSamples(const SampleRecipe& recipe, std::vector<CharSample>& out, std::string* error) {
    TrainRandom random(recipe.seed);
    GlyphRenderer renderer;
    for (const FaceFile& face : recipe.faces) {
        if (!renderer.Open(face.path, error)) {
            if (error) error->append(" (Debian: ").append(face.package).append(")");
            return false;
        }
        // Every symbol perSymbol times, in an order shuffled for the face.
        std::string order;
        for (int n = 0; n < recipe.perSymbol; ++n) order += recipe.symbols;
        // Swaps from the end downwards, each place with one at or before it.
        for (std::size_t k = order.size(); k > 1; --k) std::swap(order[k - 1], order[static_cast<std::size_t>(random.Below(static_cast<int>(k)))]);
        for (std::size_t first = 0; first < order.size(); first += kLineSymbols) {
            // The last line may be shorter: 62 symbols make five lines of 12 and one of 2.
            const std::string_view symbols = std::string_view(order).substr(first, kLineSymbols);
            SetLine(renderer, symbols, VaryLine(recipe, random), recipe, random, out);
        }
    }
    return true;
}

// Maps a symbol to the first member of its look-alike group, so two symbols count as the same when
// their results are equal: "o" and "0" both give the index of "O". A symbol in no group stands for
// itself.
int ConfusionGroup(int symbol) {
    constexpr std::string_view kGroups[] = {"lI1", "Oo0", "Ss5$", "Cc", "Kk", "Pp", "Uu", "Vv", "Ww", "Xx", "Zz"};
    const char code = OcrAlphabet()[static_cast<std::size_t>(symbol)];
    for (const std::string_view group : kGroups) {
        if (group.find(code) != std::string_view::npos) return OcrSymbolIndex(static_cast<std::uint8_t>(group[0]));
    }
    return symbol;
}

}  // namespace lyr
