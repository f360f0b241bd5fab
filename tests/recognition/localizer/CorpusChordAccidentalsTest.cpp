// Accidentals beside chords on a crop of the corpus page "piano" at 200 dpi:
// its first system, rows 0 to 399. The first measure opens with the chords
// <b d g> and <c e a>, neither with an accidental; the stem of <b d g> stands
// left of its heads, whose d and b sit close on either side of a staff line,
// right in front of <c e a>.

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "imaging/library/ImageObject.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

using Notes = std::vector<std::pair<int, int>>;

// The notes (step, accidental code) of the stem written at x (within 3).
Notes NotesAt(const std::vector<WrittenStem>& stems, int x) {
    for (const WrittenStem& w : stems)
        if (std::abs(w.x - x) <= 3) return w.notes;
    return {};
}

TEST(CorpusChordAccidentalsTest, HeadsOfTheChordBeforeAreNoSharp) {
    ImageObject system = LoadEngravedBand("corpus/piano-200.tif", 0, 400);
    ASSERT_TRUE(system.m_pBits);
    RecognitionHarness harness;
    const PageRecognition result = harness.Recognize(system);
    ImgFreeData(&system);
    ASSERT_EQ(result.result, 1);
    ASSERT_FALSE(result.stems.empty());
    const std::vector<WrittenStem>& upper = result.stems[0];

    // Measure 1: the d and b of <b d g> are no sharp of <c e a>, so neither
    // chord loses a head or gains a sign.
    EXPECT_EQ(NotesAt(upper, 230), (Notes{{137, 0}, {134, 0}, {132, 0}}));
    EXPECT_EQ(NotesAt(upper, 262), (Notes{{138, 0}, {135, 0}, {133, 0}}));
    // Measure 4: the real signs beside chords are still read: <cis e a>,
    // <d f a> with its natural, <es g bes>.
    EXPECT_EQ(NotesAt(upper, 700), (Notes{{138, 0}, {135, 0}, {133, 0x80}}));
    EXPECT_EQ(NotesAt(upper, 738), (Notes{{138, 0}, {136, 0x08}, {134, 0}}));
    EXPECT_EQ(NotesAt(upper, 788), (Notes{{139, 0x20}, {137, 0}, {135, 0x20}}));
}

}  // namespace
}  // namespace lyr::test
