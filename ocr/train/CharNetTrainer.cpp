#include "ocr/train/CharNetTrainer.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "ocr/engine/CharNets.h"
#include "ocr/engine/OcrAlphabet.h"
#include "ocr/train/TrainRandom.h"

namespace lyr {

namespace {

constexpr double kLargestWeight = 30.0;

double Logistic(double x) { return 1.0 / (1.0 + std::exp(-x)); }

struct Example {
    std::vector<double> inputs;
    int target = 0;  // output index
};

// A dense layer with a mask of the connections it keeps.
struct Layer {
    int from = 0;
    int to = 0;
    std::vector<double> weights;  // to × from
    std::vector<double> bias;
    std::vector<std::uint8_t> kept;

    Layer(int sources, int units, TrainRandom& random)
        : from(sources), to(units), weights(static_cast<std::size_t>(sources * units)), bias(static_cast<std::size_t>(units), 0.0),
          kept(static_cast<std::size_t>(sources * units), 1) {
        const double scale = 1.0 / std::sqrt(static_cast<double>(sources));
        for (double& w : weights) w = random.Between(-scale, scale);
    }

    void Forward(const double* in, double* out) const {
        for (int u = 0; u < to; ++u) {
            const double* row = &weights[static_cast<std::size_t>(u * from)];
            double sum = bias[static_cast<std::size_t>(u)];
            for (int s = 0; s < from; ++s) sum += row[s] * in[s];
            out[u] = Logistic(sum);
        }
    }

    // Keeps the `count` largest weights (the earlier connection on a tie).
    void Prune(int count) {
        std::vector<int> order(weights.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
            return std::fabs(weights[static_cast<std::size_t>(a)]) > std::fabs(weights[static_cast<std::size_t>(b)]);
        });
        std::fill(kept.begin(), kept.end(), 0);
        for (int k = 0; k < count; ++k) kept[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])] = 1;
        for (std::size_t k = 0; k < weights.size(); ++k) {
            if (!kept[k]) weights[k] = 0.0;
        }
    }
};

void Step(Layer& hidden, Layer& output, const Example& example, double rate, double decay, std::vector<double>& h, std::vector<double>& o,
          std::vector<double>& deltaOut, std::vector<double>& deltaHidden) {
    hidden.Forward(example.inputs.data(), h.data());
    output.Forward(h.data(), o.data());
    for (int k = 0; k < output.to; ++k) deltaOut[static_cast<std::size_t>(k)] = o[static_cast<std::size_t>(k)] - (k == example.target ? 1.0 : 0.0);
    for (int j = 0; j < hidden.to; ++j) {
        double sum = 0.0;
        for (int k = 0; k < output.to; ++k) {
            sum += deltaOut[static_cast<std::size_t>(k)] * output.weights[static_cast<std::size_t>(k * output.from + j)];
        }
        const double a = h[static_cast<std::size_t>(j)];
        deltaHidden[static_cast<std::size_t>(j)] = sum * a * (1.0 - a);
    }
    const double keep = 1.0 - rate * decay;
    const auto update = [rate, keep](Layer& layer, const double* in, const std::vector<double>& delta) {
        for (int u = 0; u < layer.to; ++u) {
            const double step = rate * delta[static_cast<std::size_t>(u)];
            double* row = &layer.weights[static_cast<std::size_t>(u * layer.from)];
            const std::uint8_t* kept = &layer.kept[static_cast<std::size_t>(u * layer.from)];
            for (int s = 0; s < layer.from; ++s) {
                if (!kept[s]) continue;
                row[s] = std::clamp(keep * row[s] - step * in[s], -kLargestWeight, kLargestWeight);
            }
            layer.bias[static_cast<std::size_t>(u)] = std::clamp(layer.bias[static_cast<std::size_t>(u)] - step, -kLargestWeight, kLargestWeight);
        }
    };
    update(output, h.data(), deltaOut);
    update(hidden, example.inputs.data(), deltaHidden);
}

void Train(Layer& hidden, Layer& output, const std::vector<Example>& examples, int epochs, double rate, double decay,
           TrainRandom& random) {
    std::vector<double> h(static_cast<std::size_t>(hidden.to)), o(static_cast<std::size_t>(output.to));
    std::vector<double> deltaOut(o.size()), deltaHidden(h.size());
    std::vector<std::size_t> order(examples.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    for (int epoch = 0; epoch < epochs; ++epoch) {
        for (std::size_t k = order.size(); k > 1; --k) std::swap(order[k - 1], order[static_cast<std::size_t>(random.Below(static_cast<int>(k)))]);
        // The step shrinks over the epochs to a third of the first.
        const double epochRate = rate * (1.0 - 2.0 * epoch / (3.0 * epochs));
        for (const std::size_t index : order) Step(hidden, output, examples[index], epochRate, decay, h, o, deltaOut, deltaHidden);
    }
}

std::int32_t Scaled(double value) { return static_cast<std::int32_t>(std::llround(value * 1000.0)); }

void Emit(const Layer& layer, std::vector<std::int32_t>& data) {
    for (int u = 0; u < layer.to; ++u) {
        data.push_back(Scaled(layer.bias[static_cast<std::size_t>(u)]));
        const std::size_t countAt = data.size();
        data.push_back(0);
        for (int s = 0; s < layer.from; ++s) {
            const std::size_t k = static_cast<std::size_t>(u * layer.from + s);
            if (!layer.kept[k]) continue;
            data.push_back(s);
            data.push_back(Scaled(layer.weights[k]));
            ++data[countAt];
        }
    }
}

// The output index of every alphabet symbol, −1 for the symbols the network does not output.
std::vector<int> OutputIndex(const CharNetShape& shape) {
    std::vector<int> index(kOcrSymbolCount, -1);
    for (int k = 0; k < shape.outputs; ++k) {
        index[static_cast<std::size_t>(OcrSymbolIndex(static_cast<std::uint8_t>(shape.symbols[static_cast<std::size_t>(k)])))] = k;
    }
    return index;
}

}  // namespace

std::vector<std::int32_t> TrainCharNet(int set, int aspectClass, std::span<const CharSample> samples, const TrainingPlan& plan) {
    const CharNetShape& shape = CharNetShapeOf(set, aspectClass);
    const int inputs = CharInputCount(aspectClass);
    const std::vector<int> outputOf = OutputIndex(shape);
    std::vector<Example> examples;
    for (const CharSample& sample : samples) {
        const int target = outputOf[sample.symbol];
        if (sample.aspectClass != aspectClass || target < 0) continue;
        Example example;
        example.target = target;
        for (int k = 0; k < inputs; ++k) example.inputs.push_back(sample.inputs[static_cast<std::size_t>(k)] / 1000.0);
        examples.push_back(std::move(example));
    }
    TrainRandom random(plan.seed);
    Layer hidden(inputs, shape.hidden, random);
    Layer output(shape.hidden, shape.outputs, random);
    Train(hidden, output, examples, plan.denseEpochs, plan.rate, plan.decay, random);
    hidden.Prune(shape.hiddenConnections);
    output.Prune(shape.outputConnections);
    Train(hidden, output, examples, plan.prunedEpochs, plan.rate / 2, plan.decay, random);
    std::vector<std::int32_t> data;
    Emit(hidden, data);
    Emit(output, data);
    return data;
}

NetTally TallyCharNet(int set, int aspectClass, std::span<const std::int32_t> data, std::span<const CharSample> samples) {
    const CharNetShape& shape = CharNetShapeOf(set, aspectClass);
    const std::vector<int> outputOf = OutputIndex(shape);
    NetTally tally;
    tally.symbols.resize(kOcrSymbolCount);
    std::vector<std::int32_t> hidden(static_cast<std::size_t>(shape.hidden)), outputs(static_cast<std::size_t>(shape.outputs));
    for (const CharSample& sample : samples) {
        if (sample.aspectClass != aspectClass) continue;
        if (outputOf[sample.symbol] < 0) {
            ++tally.outside;
            continue;
        }
        EvalCharNet(data, shape.hidden, shape.outputs, sample.inputs.data(), hidden.data(), outputs.data());
        const auto best = static_cast<std::size_t>(std::max_element(outputs.begin(), outputs.end()) - outputs.begin());
        const int read = OcrSymbolIndex(static_cast<std::uint8_t>(shape.symbols[best]));
        const bool right = ConfusionGroup(read) == ConfusionGroup(sample.symbol);
        SymbolTally& symbol = tally.symbols[sample.symbol];
        ++symbol.samples;
        ++tally.samples;
        symbol.right += right;
        tally.right += right;
        if (!right) {
            symbol.readAs.resize(kOcrSymbolCount);
            ++symbol.readAs[static_cast<std::size_t>(read)];
        }
        tally.strictlyRight += read == sample.symbol;
    }
    return tally;
}

std::string CharNetSource(const std::vector<std::int32_t> (&nets)[8]) {
    static constexpr const char* kNames[8] = {"kUpright0", "kUpright1", "kUpright2", "kUpright3",
                                              "kItalic0",  "kItalic1",  "kItalic2",  "kItalic3"};
    std::string text =
        "// Generated by ocr_trainer (resources/ocr/train/make_weights.sh); do not edit.\n"
        "// The character networks' data: per hidden unit, then per output unit, its\n"
        "// bias, its source count and (source, weight) pairs, scaled by 1000.\n";
    for (int n = 0; n < 8; ++n) {
        text += "\nconstexpr std::int32_t ";
        text += kNames[n];
        text += "[] = {";
        const std::vector<std::int32_t>& data = nets[n];
        for (std::size_t k = 0; k < data.size(); ++k) {
            text += k % 16 == 0 ? "\n   " : "";
            text.append(" ").append(std::to_string(data[k])).append(",");
        }
        text += "\n};\n";
    }
    return text;
}

}  // namespace lyr
