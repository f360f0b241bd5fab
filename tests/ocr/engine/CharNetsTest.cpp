/*
 * Checks the integer evaluation of the character networks, first on CharActivation and a tiny
 * hand-made network, then on the stored tables. A network is one flat run of numbers: for each
 * unit a bias, a connection count and that many pairs of source index and weight, hidden units
 * first and outputs after them. Inputs, weights and activations are in per mille. The table tests
 * walk this run with one index that must pass through the layers in the same order as EvalCharNet.
 */
#include "ocr/engine/CharNets.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "ocr/engine/CharFeatures.h"
#include "ocr/engine/OcrAlphabet.h"

namespace lyr {
namespace {

// The value is floor(1000 / (1 + e^(−x / 1000))): x = 1000 gives 731.06, so 731, and −1000 gives
// 268.9, so 268. At 7000 the formula would still give 999; the saturation makes it 1000. The last
// two arguments do not fit in 32 bits.
TEST(CharNetsTest, TheActivationIsTheFlooredLogisticInPerMilleSaturatingAt7000) {
    const struct {
        std::int64_t x;
        std::int32_t activation;
    } cases[] = {
        {0, 500}, {1000, 731}, {-1000, 268}, {6999, 999}, {7000, 1000}, {-6999, 0}, {-7000, 0},
        {INT64_C(5000000000), 1000}, {INT64_C(-5000000000), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CharActivation(c.x), c.activation) << c.x;
}

TEST(CharNetsTest, SumsThatLeave32BitsStillSaturate) {
    // One hidden unit reading input 0 with a large weight, one output reading it.
    const std::vector<std::int32_t> data = {0, 1, 0, 29473, 0, 1, 0, 1000};
    // Read as a network, the data is a hidden unit with bias 0 and one connection to source 0 of
    // weight 29473, then an output with bias 0 and one connection to hidden unit 0 of weight 1000.
    std::int32_t hidden[1] = {};
    std::int32_t output[1] = {};
    const std::int32_t far[1] = {-100000};  // a shape 1,000 px above a 10-px band
    // −100000 × 29473 = −2,947,300,000 lies below the 32-bit minimum. Wrapped, it would turn
    // positive and drive the hidden unit to 1000 instead of 0. A hidden 0 leaves the output at the
    // logistic of zero, 500.
    EvalCharNet(data, 1, 1, far, hidden, output);
    EXPECT_EQ(hidden[0], 0);
    EXPECT_EQ(output[0], 500);
    const std::int32_t near[1] = {100000};
    EvalCharNet(data, 1, 1, near, hidden, output);
    EXPECT_EQ(hidden[0], 1000);
    EXPECT_EQ(output[0], 731);
}

// The generated tables hold the networks of the table: their units, their
// connection counts, sources in range and outputs naming every symbol once.
TEST(CharNetsTest, EveryNetworkHasItsUnitsConnectionsAndSymbols) {
    for (int net = 0; net < kCharNetCount; ++net) {
        SCOPED_TRACE(net);
        // Networks are numbered set by set with four aspect classes each, so net 5 is class 1 of
        // set 1.
        const int set = net / 4;
        const int aspectClass = net % 4;
        const CharNetShape& shape = CharNetShapeOf(set, aspectClass);
        const std::span<const std::int32_t> data = CharNetData(set, aspectClass);
        EXPECT_EQ(static_cast<int>(shape.symbols.size()), shape.outputs);
        std::vector<int> seen(kOcrSymbolCount, 0);
        for (const char symbol : shape.symbols) {
            const int index = OcrSymbolIndex(static_cast<std::uint8_t>(symbol));
            // This has to stop the test, since 255 would be used as an index into seen.
            ASSERT_NE(index, 255);
            EXPECT_EQ(++seen[static_cast<std::size_t>(index)], 1);
        }
        std::size_t at = 0;
        // The index is captured by reference, so the second call starts where the first ended; the
        // hidden layer must therefore be walked first.
        const auto layer = [&](int units, int sources) {
            int connections = 0;
            for (int unit = 0; unit < units; ++unit) {
                const int count = data[at + 1];
                at += 2;
                for (int k = 0; k < count; ++k, at += 2) {
                    EXPECT_GE(data[at], 0);
                    EXPECT_LT(data[at], sources);
                }
                connections += count;
            }
            return connections;
        };
        EXPECT_EQ(layer(shape.hidden, CharInputCount(aspectClass)), shape.hiddenConnections);
        EXPECT_EQ(layer(shape.outputs, shape.hidden), shape.outputConnections);
        // Ending exactly at the size shows that no numbers are left over after the last output
        // unit.
        EXPECT_EQ(at, data.size());
    }
}

// Each unit's integer activation agrees to a per mille with the logistic of
// its sum in real arithmetic over the same source activations.
TEST(CharNetsTest, IntegerEvaluationFollowsARealReference) {
    std::mt19937 random(104);
    std::uniform_int_distribution<int> cell(0, 1000);
    std::uniform_int_distribution<int> place(-600, 600);
    double worst = 0.0;
    for (int net = 0; net < kCharNetCount; ++net) {
        const int set = net / 4;
        const int aspectClass = net % 4;
        const CharNetShape& shape = CharNetShapeOf(set, aspectClass);
        const std::span<const std::int32_t> data = CharNetData(set, aspectClass);
        const int inputs = CharInputCount(aspectClass);
        for (int trial = 0; trial < 200; ++trial) {
            std::vector<std::int32_t> in(static_cast<std::size_t>(inputs));
            // About half the cells are full ink at 1000; the others draw again and get a faint 0
            // to 250.
            for (int k = 0; k < inputs - 3; ++k) in[static_cast<std::size_t>(k)] = cell(random) > 500 ? 1000 : cell(random) / 4;
            // The last three inputs describe proportion and place in the band and, unlike the
            // cells, may be negative.
            for (int k = inputs - 3; k < inputs; ++k) in[static_cast<std::size_t>(k)] = place(random);
            std::vector<std::int32_t> hidden(static_cast<std::size_t>(shape.hidden)), out(static_cast<std::size_t>(shape.outputs));
            EvalCharNet(data, shape.hidden, shape.outputs, in.data(), hidden.data(), out.data());
            std::size_t at = 0;
            const auto layer = [&](int units, const std::vector<std::int32_t>& sources, const std::vector<std::int32_t>& made) {
                for (int unit = 0; unit < units; ++unit) {
                    double sum = data[at] / 1000.0;
                    const int count = data[at + 1];
                    at += 2;
                    for (int k = 0; k < count; ++k, at += 2) {
                        sum += sources[static_cast<std::size_t>(data[at])] / 1000.0 * (data[at + 1] / 1000.0);
                    }
                    const double reference = std::floor(1000.0 / (1.0 + std::exp(-sum)));
                    worst = std::max(worst, std::fabs(reference - made[static_cast<std::size_t>(unit)]));
                }
            };
            layer(shape.hidden, in, hidden);
            // The outputs are checked over the hidden activations EvalCharNet produced, so a
            // difference of one in the hidden layer is not carried into the reference.
            layer(shape.outputs, hidden, out);
        }
    }
    // One per mille must be allowed: for a sum of 7 the reference is floor(999.09) = 999, whereas
    // CharActivation saturates to 1000.
    EXPECT_LE(worst, 1.0);
}

}  // namespace
}  // namespace lyr
