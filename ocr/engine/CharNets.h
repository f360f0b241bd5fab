#pragma once
// The classifier's eight small integer networks (upright and italic, one per
// aspect class): their shapes, the symbols their outputs stand for, and
// their evaluation in per mille with table activation.
//
// A network's data is one run of 32-bit integers: for every hidden unit and
// then every output unit its bias, its source count and that many (source,
// weight) pairs; hidden units read the inputs, output units the hidden units.
// Weights and biases are scaled by 1000. The trained data is generated into
// CharNetWeights.inc by the trainer (resources/ocr/train).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace lyr {

inline constexpr int kUprightSet = 0;
inline constexpr int kItalicSet = 1;
inline constexpr int kCharNetCount = 8;

struct CharNetShape {
    int hidden = 0;
    int outputs = 0;
    int hiddenConnections = 0;
    int outputConnections = 0;
    std::string_view symbols;  // Windows-1252 codes, in output order
};

// The shape of the network of a set and aspect class (index set × 4 + class).
const CharNetShape& CharNetShapeOf(int set, int aspectClass);

// The activation of a net input in per mille: 0 from −7000 down, 1000 from
// 7000 up, ⌊1000 / (1 + e^(−x/1000))⌋ between.
std::int32_t CharActivation(std::int64_t x);

// The trained data of a network.
std::span<const std::int32_t> CharNetData(int set, int aspectClass);

// Runs a network over its inputs (per mille) into its output activations
// (per mille, in output order); hidden holds the hidden activations.
void EvalCharNet(std::span<const std::int32_t> data, int hiddenCount, int outputCount, const std::int32_t* inputs,
                 std::int32_t* hidden, std::int32_t* outputs);

}  // namespace lyr
