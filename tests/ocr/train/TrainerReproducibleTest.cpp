// The renderer and the trainer give the same bytes on every run: two faces,
// three symbols, one epoch, made twice.

#include <gtest/gtest.h>

#include "ocr/train/CharNetTrainer.h"
#include "ocr/train/CharSamples.h"

namespace lyr {
namespace {

std::string TinyTables() {
    const FaceFile faces[] = {UprightTrainingFaces()[0], UprightTrainingFaces()[10]};
    SampleRecipe recipe;
    recipe.faces = faces;
    recipe.symbols = "aHo";
    recipe.perSymbol = 6;
    recipe.seed = 7;
    std::vector<CharSample> samples;
    std::string error;
    EXPECT_TRUE(MakeCharSamples(recipe, samples, &error)) << error;
    EXPECT_GE(samples.size(), 30u);
    TrainingPlan plan;
    plan.denseEpochs = 1;
    plan.prunedEpochs = 1;
    std::vector<std::int32_t> nets[8];
    for (int net = 0; net < 8; ++net) nets[net] = TrainCharNet(net / 4, net % 4, samples, plan);
    return CharNetSource(nets);
}

TEST(TrainerReproducibleTest, TwoRunsOnATinySetWriteTheSameBytes) {
    const std::string first = TinyTables();
    const std::string second = TinyTables();
    EXPECT_GT(first.size(), 1000u);
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace lyr
