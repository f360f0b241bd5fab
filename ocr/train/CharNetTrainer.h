#pragma once
// Back-propagation of one character network: trained dense, pruned to its
// connection counts by weight size, trained again, then scaled by 1000 to
// the integers the engine evaluates. One thread, our own random numbers:
// the same samples and seed give the same integers.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ocr/train/CharSamples.h"

namespace lyr {

struct TrainingPlan {
    int denseEpochs = 30;
    int prunedEpochs = 20;
    double rate = 0.05;
    double decay = 0.0;  // each step pulls every weight towards 0 by rate × decay of it
    std::uint64_t seed = 1;
};

// The network data as CharNets.h lays it out.
std::vector<std::int32_t> TrainCharNet(int set, int aspectClass, std::span<const CharSample> samples, const TrainingPlan& plan);

// Per alphabet symbol: samples of the network's class and symbols, and how
// many the network read right (a confusion group counting as one symbol).
struct SymbolTally {
    int samples = 0;
    int right = 0;
    std::vector<int> readAs;  // of the misread, how many as each alphabet symbol (empty when none)
};
struct NetTally {
    std::vector<SymbolTally> symbols;  // by alphabet index
    int samples = 0;
    int right = 0;
    int strictlyRight = 0;  // without the confusion groups
    int outside = 0;        // samples of the class whose symbol the network does not output
};
NetTally TallyCharNet(int set, int aspectClass, std::span<const std::int32_t> data, std::span<const CharSample> samples);

// The generated source of the eight networks (upright 0 … 3, italic 0 … 3).
std::string CharNetSource(const std::vector<std::int32_t> (&nets)[8]);

}  // namespace lyr
