#pragma once
// Training and test samples of the character networks: symbols drawn from
// faces at varied sizes, resolutions and damage, set in lines of words whose
// top and bottom lines the engine fits from the line's own shapes, each
// reduced to the inputs the classifier computes from a shape.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ocr/engine/CharFeatures.h"
#include "ocr/train/TrainingFaces.h"

namespace lyr {

struct CharSample {
    std::int8_t aspectClass = 0;
    std::uint8_t symbol = 0;  // alphabet index
    std::array<std::int32_t, kMostCharInputs> inputs{};
};

struct SampleRecipe {
    std::span<const FaceFile> faces;
    std::string_view symbols;  // Windows-1252 codes to draw
    int perSymbol = 1;         // drawings of each symbol in each face
    int smallestPoints = 7;
    int largestPoints = 28;
    std::vector<int> dpis{200, 300, 350};
    bool damage = true;        // threshold, turn and speckle varied; else drawn plainly
    bool reshape = false;      // the designs varied too: drawn wider or narrower, leaning
    double tailedYs = 0.0;     // share of the y drawn as a u with a tail (GlyphVariation::tailedY)
    double heights = 0.0;      // each symbol drawn up to this share taller or lower than its line
    // Share of the damaged lines drawn as a scanned copy shows them: at 3/2
    // of the line's resolution, turned there, resampled to it and
    // thresholded again at a varied level (GlyphVariation::scannedDpi).
    double scanned = 0.0;
    std::uint64_t seed = 1;
};

// Appends the recipe's samples. False with the reason when a face cannot be read.
bool MakeCharSamples(const SampleRecipe& recipe, std::vector<CharSample>& out, std::string* error);

// Groups of symbols too alike in print to tell apart by shape alone (l I 1,
// O o 0, S s 5 $, and the letters whose capital is the small one drawn
// larger): the index of the first symbol of the group, else the symbol.
int ConfusionGroup(int symbol);

}  // namespace lyr
