/*
 * Checks how a page frame of twelve 16-bit words is filled from the bytes of the document
 * settings, and how the outer and inner page rectangles are computed from that frame. Both blocks
 * may be too short, and the tests pin what is then read, written and answered.
 */
#include "model/score/ScoreFormatDefaults.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/core/ByteFields.h"

namespace lyr {
namespace {

int Word(std::span<const std::uint8_t> frame, int word) {
    // A word beyond the end reads as -9999, so a missing word is not taken for a zero.
    return ReadLE<std::int16_t>(frame, 2 * static_cast<std::size_t>(word)).value_or(-9999);
}

TEST(ScoreFormatDefaultsTest, TheFrameTakesItsWordsFromTheDocumentSettings) {
    std::vector<std::uint8_t> settings(28);
    settings[18] = 1;
    settings[19] = 2;
    settings[20] = 3;
    settings[21] = 5;
    WriteLE<std::uint16_t>(settings, 22, 300);
    WriteLE<std::uint16_t>(settings, 24, 2550);
    WriteLE<std::uint16_t>(settings, 26, 3300);
    std::array<std::uint8_t, 24> frame{};
    // The filler makes any word that is left unwritten show up.
    frame.fill(0xEE);
    InitScoreFormatDefaults(frame, settings);
    // Word 0 is a fixed 1 and the last four are margins of 100. The settings do not go over in
    // order: the byte at 21 lands in word 5, behind the 16-bit value from 22.
    const int expected[] = {1, 1, 2, 3, 300, 5, 2550, 3300, 100, 100, 100, 100};
    for (int w = 0; w < 12; ++w) EXPECT_EQ(Word(frame, w), expected[w]) << w;

    EXPECT_EQ(FrameOuterRect(frame), (RECT{0, 0, 2550, 3300}));
    EXPECT_EQ(FrameInnerRect(frame), (RECT{100, 100, 2450, 3200}));
    WriteLE<std::int16_t>(frame, 18, 50);   // bottom margin
    WriteLE<std::int16_t>(frame, 20, 30);   // left margin
    // Bottom is 3300 - 50 = 3250 and left is 30; top and right keep their margin of 100.
    EXPECT_EQ(FrameInnerRect(frame), (RECT{30, 100, 2450, 3250}));
}

TEST(ScoreFormatDefaultsTest, AShortSettingsBlockLeavesTheMissingWordsZero) {
    // The last byte is at index 22, which is half of a 16-bit value.
    std::vector<std::uint8_t> settings(23, 7);
    std::array<std::uint8_t, 24> frame{};
    frame.fill(0xEE);
    InitScoreFormatDefaults(frame, settings);
    EXPECT_EQ(Word(frame, 3), 7);
    EXPECT_EQ(Word(frame, 4), 0);  // the 16-bit value at 22 does not fit
    EXPECT_EQ(Word(frame, 6), 0);
    EXPECT_EQ(Word(frame, 7), 0);
    EXPECT_EQ(Word(frame, 11), 100);

    // Ten bytes hold words 0 to 4. The page size sits in words 6 and 7, so the outer rectangle
    // comes out empty.
    std::array<std::uint8_t, 10> shortFrame{};
    InitScoreFormatDefaults(shortFrame, settings);  // writes only what fits
    EXPECT_EQ(Word(shortFrame, 0), 1);
    EXPECT_EQ(FrameOuterRect(shortFrame), RECT{});
}

}  // namespace
}  // namespace lyr
