#include <gtest/gtest.h>

#include <vector>

#include "midi/views/console/GeneralVolume.h"

namespace lyr::test {
namespace {

// The synthesizer (side volumes), a plain MIDI port, and a sound card
// without a volume of its own.
std::vector<OutputVolume> ThreeOutputs() {
    return {{0, 80, 60, 2, true, false}, {1, 100, 100, 1, false, false}, {2, 50, 90, 2, false, false}};
}

TEST(GeneralVolumeTest, AllDevicesShowTheLoudestSideAndTakeTheVolumeOnEverySide) {
    std::vector<OutputVolume> outputs = ThreeOutputs();
    EXPECT_EQ(ShownGeneralVolume(outputs, 255, {}), 100);
    std::vector<std::uint32_t> words;
    SetGeneralVolume(outputs, 255, {}, 70, [&words](std::uint32_t word) { words.push_back(word); });
    for (const OutputVolume& output : outputs) {
        EXPECT_EQ(output.left, 70);
        EXPECT_EQ(output.right, 70);
    }
    // Left and right words only where the device has a volume of its own.
    EXPECT_EQ(words, (std::vector<std::uint32_t>{0x83000046u, 0x84000046u, 0x85000046u, 0x85001046u, 0x85002046u}));
    EXPECT_EQ(ShownGeneralVolume(outputs, 255, {}), 70);
}

TEST(GeneralVolumeTest, OneDeviceTakesTheSidesChosenWhereItHasThem) {
    struct Case {
        const char* name;
        int device;
        VolumeSides sides;
        int shownBefore;
        std::vector<std::uint32_t> words;
        int left;
        int right;
    };
    const Case cases[] = {
        {"synthesizer, left only", 0, {true, false}, 80, {0x83000028u, 0x85000028u}, 40, 60},
        {"synthesizer, right only", 0, {false, true}, 60, {0x84000028u, 0x85000028u}, 80, 40},
        {"synthesizer, both", 0, {true, true}, 80, {0x83000028u, 0x84000028u, 0x85000028u}, 40, 40},
        // A plain port has no sides to choose: both move, only the general word goes.
        {"plain port, left asked", 1, {true, false}, 100, {0x85001028u}, 40, 40},
        {"device not listed", 7, {true, true}, 0, {}, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<OutputVolume> outputs = ThreeOutputs();
        EXPECT_EQ(ShownGeneralVolume(outputs, c.device, c.sides), c.shownBefore);
        std::vector<std::uint32_t> words;
        SetGeneralVolume(outputs, c.device, c.sides, 40, [&words](std::uint32_t word) { words.push_back(word); });
        EXPECT_EQ(words, c.words);
        if (c.left >= 0) {
            EXPECT_EQ(outputs[static_cast<std::size_t>(c.device)].left, c.left);
            EXPECT_EQ(outputs[static_cast<std::size_t>(c.device)].right, c.right);
        }
    }
}

}  // namespace
}  // namespace lyr::test
