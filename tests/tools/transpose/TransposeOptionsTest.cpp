/*
 * Checks how transpose options are packed into a block and read back: the defaults first, then a
 * round trip with negative numbers and mixed flags.
 */
#include "tools/transpose/TransposeOptions.h"

#include <gtest/gtest.h>

namespace lyr {
namespace {

TEST(TransposeOptionsTest, TheBuiltInBlockGetsTheDefaults) {
    TranspBlock block;
    // Byte 7 starts as 0x5A so that the last check can tell whether packing wrote to it.
    block.bytes = {0x00, 0x80, 0, 0, 0, 0, 0, 0x5A};
    PackDefaultTransposeOptions(block);
    EXPECT_EQ(block.Word(transpblock::kFlags), transpblock::kTransposeSymbols);
    TransposeOptions loaded;
    // No expected value is -9, so a member that Load leaves alone fails below.
    loaded.mode = loaded.direction = loaded.strategy = -9;
    loaded.Load(block);
    EXPECT_EQ(loaded.mode, 1);
    EXPECT_EQ(loaded.direction, 2);
    EXPECT_EQ(loaded.transposeSymbols, 1);
    EXPECT_EQ(loaded.strategy, 1);
    EXPECT_EQ(loaded.askChord, 0);
    EXPECT_EQ(block.Byte(7), 0x5A);  // never written
}

TEST(TransposeOptionsTest, PackAndUnpackKeepSignsAndFlags) {
    TransposeOptions options;
    options.mode = 2;
    options.direction = -1;
    options.halfSteps = -12;
    options.octaves = -2;
    options.enharmonic = options.adjustStems = options.askChord = options.moveRests = 1;
    options.transposeSymbols = 0;
    options.strategy = 0;
    TranspBlock block;
    options.Apply(block);
    // The four options set to 1 give the four bits of 0x1B (16 + 8 + 2 + 1); transposeSymbols at 0
    // adds none.
    EXPECT_EQ(block.Word(transpblock::kFlags), 0x1B);
    TransposeOptions back;
    back.Load(block);
    EXPECT_EQ(back.mode, 2);
    EXPECT_EQ(back.direction, -1);
    EXPECT_EQ(back.halfSteps, -12);
    EXPECT_EQ(back.octaves, -2);
    EXPECT_EQ(back.enharmonic + back.adjustStems + back.askChord + back.moveRests, 4);
    EXPECT_EQ(back.transposeSymbols, 0);
    EXPECT_EQ(back.strategy, 0);
    block.SetByte(transpblock::kStrategy, 5);
    back.Load(block);
    EXPECT_EQ(back.strategy, 1);  // read back as at most 1
}

}  // namespace
}  // namespace lyr
