// The first note of a piece under the word of its tempo mark ("Allegretto",
// "Andante"), cut from fresh pages (the first system, its band whole): a
// letter's stroke reaches from the band over the staff into the top rows
// of the staff's own band, and the stem under it was looked for in the
// letter's columns and missed. The note was lost and every later note of
// the staff read a note early.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

struct FirstNoteCase {
    const char* name;
    const char* file;  // under tests/data/recognition
    int height;        // the system's rows
    int kind;          // the first chord of the upper staff: its value code and heads' steps
    std::vector<int> steps;
    friend void PrintTo(const FirstNoteCase& c, std::ostream* os) { *os << c.name; }
};

class CorpusStemUnderWordTest : public ::testing::TestWithParam<FirstNoteCase> {};

TEST_P(CorpusStemUnderWordTest, TheFirstNoteIsReadWithItsStem) {
    const FirstNoteCase& c = GetParam();
    const PageRecognition result = RecognizeEngravedBand(c.file, 0, c.height);
    ASSERT_EQ(result.result, 1) << c.file << ": not read or not recognised";
    ASSERT_FALSE(result.stems.empty());
    ASSERT_FALSE(result.stems[0].empty());
    const WrittenStem& first = result.stems[0].front();
    std::vector<int> steps;
    for (const auto& [step, accidental] : first.notes) steps.push_back(step);
    EXPECT_EQ(first.kind, c.kind) << c.name;
    EXPECT_TRUE(first.up) << c.name;
    EXPECT_EQ(steps, c.steps) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Systems, CorpusStemUnderWordTest,
    testing::Values(
        // Seed 18001's eleventh piece: the eighth c' d-flat' under
        // "Allegretto", an "f" under it.
        FirstNoteCase{"BravuraChordUnderAllegretto", "fresh/musescore-bravura-74970467-word-over-first-note.tif", 620, 5,
                      {127, 126}},
        // Its sixteenth piece: the eighth f-sharp' under "Andante", a "pp" under it.
        FirstNoteCase{"GonvilleEighthUnderAndante", "fresh/musescore-gonville-730568071-word-over-first-note.tif", 960, 5,
                      {129}}),
    [](const testing::TestParamInfo<FirstNoteCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lyr::test
