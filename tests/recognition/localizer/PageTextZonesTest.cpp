// The text zones a page's text pass hands to the localizer are there when
// symbol recognition runs, and the next page starts without them.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace lyr::test
