// An open head on the first ledger line above the staff, right of its stem
// down, on the text page's scanned copy turned 1 degree (resampled to 200
// dpi and speckled). On the levelled copy the ledger line reaches a few
// columns past the head's far wall, and its bottom row steps down into the
// head and joins that wall: the open width ran to the line's end, taking the
// line off the rows it crosses left that edge row standing, and the leak
// probe fell outside the wall. The half note under "and" was lost and the
// verses' syllables after it stood a chord off.

#include <gtest/gtest.h>

#include <vector>

#include "imaging/library/ImageCopy.h"
#include "imaging/library/ImageObject.h"
#include "imaging/library/ImagingEntryPoints.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

TEST(TurnedLedgerHeadTest, TheHalfNoteOnTheLedgerLineIsRead) {
    const EngravedPage source("score_texts.tif", 1.0);
    ASSERT_NE(source.Page(), nullptr);
    // The copy's band of rows holding the second system (voice and cello).
    ImageObject band;
    ASSERT_EQ(ImgCropBilevel(&band, source.Page(), 0, 440, ImgGetWidth(source.Page()), 420), 0);
    RecognitionHarness harness;
    const PageRecognition result = harness.Recognize(band);
    ImgFreeData(&band);
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.systems, std::vector<int>{2});
    // The voice's chords, duration codes left to right: the fourth is the
    // half note on the ledger line.
    std::vector<int> kinds;
    for (const WrittenStem& stem : result.stems[0])
        if (!stem.notes.empty()) kinds.push_back(stem.kind);
    EXPECT_EQ(kinds, (std::vector<int>{4, 4, 4, 3, 4, 4, 4, 4, 3}));
}

}  // namespace
}  // namespace lyr::test
