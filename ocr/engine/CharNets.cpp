/*
 * Evaluates small two-layer integer networks. EvalCharNet runs EvalLayer twice over one run of
 * data: the first pass turns the inputs into hidden activations, and the place where it stops
 * reading is where the output units begin. Each unit's sum goes through CharActivation, which
 * looks it up in tables built once on first use. Shapes and data are picked from two parallel
 * arrays with the same index.
 */
#include "ocr/engine/CharNets.h"

#include <array>
#include <cmath>
#include <iterator>

namespace lyr {

namespace {

#include "ocr/engine/CharNetWeights.inc"

// The order must match kData entry for entry, since both are indexed by set × 4 + class: italic
// class 2 is entry 6.
constexpr CharNetShape kShapes[kCharNetCount] = {
    {29, 58, 1004, 1041, "!#$'(),./0123456789:;?@CEFIJLSTbdfghijklpqrsty\xE0\xE2\xE7\xE8\xE9\xEA\xEB\xEE\xEF\xF4\xF9\xFB"},
    {40, 86, 1153, 1681,
     "#$%&'*,./0123456789:;<>?@ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghiklnopqrstuvxyz"
     "\xE0\xE2\xE7\xE8\xE9\xEA\xEB\xEE\xEF\xF4\xF6\xF9\xFB"},
    {43, 89, 1598, 2305,
     "#%&'*+,./0123456789<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghiklmnopqrstuvwxyz"
     "\x9C\xE0\xE2\xE7\xE8\xE9\xEA\xEB\xEE\xEF\xF4\xF6\xF9\xFB"},
    {25, 35, 894, 559, "%&*+-.<=>ADGHKMNORUVWXYacemnoruvwx\x9C"},
    {18, 36, 628, 406, "!$'(),/12346:;?IJLbfijklqt\xE0\xE2\xE7\xE8\xE9\xEA\xEB\xEE\xEF\xF4"},
    {42, 84, 1546, 2085,
     "!#$%&'()*,./0123456789:;?@ABCDEFGIJKLOPQRSTUVXYZabcdefghijklnopqrstuvyz"
     "\xE0\xE2\xE7\xE8\xE9\xEA\xEB\xEE\xEF\xF4\xF6\xF9\xFB"},
    {44, 89, 1666, 2327,
     "#$%&'*+,./0123456789<>?@ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghiklmnopqrstuvwxyz"
     "\x9C\xE0\xE2\xE7\xE8\xE9\xEA\xEB\xEE\xEF\xF4\xF6\xF9\xFB"},
    {27, 55, 973, 921, "#%&'*+,-.<=>@ABCDEFGHJKMNOPQRSTUVWXYZacegkmnoprsuvwxyz\x9C"},
};

constexpr std::span<const std::int32_t> kData[kCharNetCount] = {
    kUpright0, kUpright1, kUpright2, kUpright3, kItalic0, kItalic1, kItalic2, kItalic3,
};

constexpr int kActivationRange = 7000;

// Activations of x and of −x for 0 ≤ x < 7000.
struct ActivationTables {
    std::array<std::int32_t, kActivationRange> positive{};
    std::array<std::int32_t, kActivationRange> negative{};
    ActivationTables() {
        for (int x = 0; x < kActivationRange; ++x) {
            // Both signs are rounded down separately, so one table cannot be had from the other by
            // 1000 − value: x = 1000 gives 731, −1000 gives 268.
            positive[static_cast<std::size_t>(x)] = static_cast<std::int32_t>(std::floor(1000.0 / (1.0 + std::exp(-x / 1000.0))));
            negative[static_cast<std::size_t>(x)] = static_cast<std::int32_t>(std::floor(1000.0 / (1.0 + std::exp(x / 1000.0))));
        }
    }
};

const ActivationTables& Activations() {
    static const ActivationTables tables;
    return tables;
}

// One layer: each unit's bias, count and (source, weight) pairs from `at`;
// answers where the next layer starts. Sums run in 64 bits: the inputs that
// place a shape in its line have no lower bound.
std::size_t EvalLayer(std::span<const std::int32_t> data, std::size_t at, int units, const std::int32_t* sources,
                      std::int32_t* activations) {
    for (int unit = 0; unit < units; ++unit) {
        const std::int64_t bias = data[at];
        const auto count = static_cast<std::size_t>(data[at + 1]);
        at += 2;
        std::int64_t sum = 0;
        for (std::size_t k = 0; k < count; ++k, at += 2) {
            sum += static_cast<std::int64_t>(sources[data[at]]) * data[at + 1];
        }
        // Input and weight are both per mille, so their product is divided by 1000 once, after
        // summing, truncating toward zero. An input of 400 with weight 1500 gives 600; with a bias
        // of −100 that makes 500 and the activation 622.
        activations[unit] = CharActivation(sum / 1000 + bias);
    }
    return at;
}

}  // namespace

const CharNetShape& CharNetShapeOf(int set, int aspectClass) { return kShapes[set * 4 + aspectClass]; }

std::int32_t CharActivation(std::int64_t x) {
    // The two range checks keep the table index within 0 to 6999 for either sign.
    if (x <= -kActivationRange) return 0;
    if (x >= kActivationRange) return 1000;
    const ActivationTables& tables = Activations();
    return x >= 0 ? tables.positive[static_cast<std::size_t>(x)] : tables.negative[static_cast<std::size_t>(-x)];
}

std::span<const std::int32_t> CharNetData(int set, int aspectClass) { return kData[set * 4 + aspectClass]; }

void EvalCharNet(std::span<const std::int32_t> data, int hiddenCount, int outputCount, const std::int32_t* inputs,
                 std::int32_t* hidden, std::int32_t* outputs) {
    // Hidden must have room for hiddenCount values, as the second pass reads its sources from
    // there.
    const std::size_t outputsAt = EvalLayer(data, 0, hiddenCount, inputs, hidden);
    EvalLayer(data, outputsAt, outputCount, hidden, outputs);
}

}  // namespace lyr
