// The text zones a page's text pass hands to the localizer are there when
// symbol recognition runs, and the next page starts without them; a stem
// found in one of them, its head off the staff without the ledger lines its
// place needs, is a letter of the word and is not written.

#include <gtest/gtest.h>

#include <vector>

#include "imaging/library/ImageObject.h"
#include "platform/core/HookSlot.h"
#include "recognition/analysis/PageRecognitionHooks.h"
#include "recognition/localizer/Localizer.h"
#include "store/records/Rect16.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

// A text pass that finds one word box on every page it is asked to read.
class OneZoneText final : public TextRecognitionHooks {
public:
    int Prepare(std::span<const std::uint8_t>, int) override { return 1; }
    void FindTextZones() override {
        CShortRect box{};
        box.Set(10, 10, 60, 30);
        LocAddTextZone(TheLocalizer(), -1, box);
        ++reads;
    }
    int reads = 0;
};

// A text pass that finds the given word boxes on every page.
class WordBoxesText final : public TextRecognitionHooks {
public:
    explicit WordBoxesText(std::vector<CShortRect> boxes) : m_boxes(std::move(boxes)) {}
    int Prepare(std::span<const std::uint8_t>, int) override { return 1; }
    void FindTextZones() override {
        for (const CShortRect& box : m_boxes) LocAddTextZone(TheLocalizer(), -1, box);
    }

private:
    std::vector<CShortRect> m_boxes;
};

CShortRect Box(int left, int top, int right, int bottom) {
    CShortRect box{};
    box.Set(left, top, right, bottom);
    return box;
}

TEST(PageTextZonesTest, TheTextPassZonesReachTheStagesAndGoWithThePage) {
    ImageObject page = LoadEngravedPage("single_staff.tif");
    ASSERT_TRUE(page.m_pBits);
    OneZoneText text;
    ScopedHook<TextRecognitionHooks> install(TextRecognitionSlot(), &text);
    RecognitionHarness harness;
    int zones = -1;
    harness.AfterStemEnds([&] { zones = TheLocalizer().TextZones().GetCount(); });

    harness.ReadText(true, 1);
    EXPECT_EQ(harness.Recognize(page).result, 1);
    EXPECT_EQ(text.reads, 1);
    EXPECT_EQ(zones, 1);

    zones = -1;
    harness.ReadText(false);
    EXPECT_EQ(harness.Recognize(page).result, 1);
    EXPECT_EQ(text.reads, 1);
    EXPECT_EQ(zones, 0);
    ImgFreeData(&page);
}

// The Bookman text page turned by 2 degrees, levelled: the stem search takes
// the "g" of the title's "Song" for a stem with open heads eight and seven
// ledger lines above the voice's staff (its bowl and its tail's loop), a
// tenth chord among the first system's nine.
// On a noisy scan a word's box can leave out the end of a letter's stem: the
// head in the box is enough. A box that holds the stem but not the head does
// not take the chord.
TEST(PageTextZonesTest, AStemInAWordWithoutItsLedgerLinesIsNotWritten) {
    const CShortRect song = Box(799, 101, 921, 149);
    const CShortRect songAboveStemEnd = Box(799, 101, 921, 145);  // the chord reaches row 148, its heads 143
    const CShortRect songBelowHead = Box(799, 125, 921, 149);     // its head starts at row 117
    const CShortRect firstNote = Box(400, 240, 440, 310);  // "The" stands below it
    struct Case {
        const char* words;
        std::vector<CShortRect> boxes;
        std::size_t stems;  // of the first system's voice
    };
    const Case cases[] = {
        {"none", {}, 10},
        {"the title's last word", {song}, 9},
        {"the title's last word, the stem's end out of its box", {songAboveStemEnd}, 9},
        {"the title's last word, the head out of its box", {songBelowHead}, 10},
        {"a word over a note on the staff", {firstNote}, 10},
        {"both", {song, firstNote}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        const EngravedPage source("score_texts_bookman.tif", 2.0);
        ASSERT_NE(source.Page(), nullptr);
        WordBoxesText text(c.boxes);
        ScopedHook<TextRecognitionHooks> install(TextRecognitionSlot(), &text);
        RecognitionHarness harness;
        harness.ReadText(true, 1);
        const PageRecognition page = harness.Recognize(*source.Page());
        ASSERT_EQ(page.result, 1);
        ASSERT_FALSE(page.stems.empty());
        EXPECT_EQ(page.stems[0].size(), c.stems);
    }
}

}  // namespace
}  // namespace lyr::test
