// After start-up symbol recognition switches the palette manager's tool
// class, and the tidy-up after a recognition gives every slur the voice of
// the stems along it.

#include <gtest/gtest.h>

#include "app/CompositionRoot.h"
#include "document/SlurStems.h"
#include "document/palettes/PaletteManager.h"
#include "model/score/EditScore.h"
#include "recognition/localizer/CurveFinder.h"
#include "recognition/localizer/RecognitionHooks.h"
#include "tests/store/edits/SystemFixture.h"

namespace lyr::test {
namespace {

TEST(RecognitionHooksWiringTest, TheCurveWriterSwitchesThePaletteManagersToolClass) {
    CPaletteManager& palettes = PaletteManager();
    const std::uint32_t before = palettes.State();
    EXPECT_EQ(RecognitionCalls().SetToolBits(kToolClassBits, kRecognitionToolClass), 0u) << "no palettes headless";
    EXPECT_EQ(palettes.State(), before);
    {
        auto hooks = InstallProgramHooks();
        EXPECT_EQ(RecognitionCalls().SetToolBits(0, 0), before);
        const std::uint32_t now = RecognitionCalls().SetToolBits(kToolClassBits, kRecognitionToolClass);
        EXPECT_EQ(now & kToolClassBits, kRecognitionToolClass);
        EXPECT_EQ(palettes.State(), now);
        RecognitionCalls().SetToolBits(kToolClassBits, before & kToolClassBits);
    }
    EXPECT_EQ(palettes.State(), before);
}

class SlurVoiceWiringTest : public SystemFixture {
protected:
    void SetUp() override {
        SystemFixture::SetUp();
        if (HasFatalFailure()) return;
        Build({1});
    }
};

TEST_F(SlurVoiceWiringTest, TheTidyUpsSlurCallGivesSlursTheVoiceOfTheirStems) {
    const int slur = Put(kTypeSlur, 90, 330);
    Set(slur, rec::curve::kLinkId, 7);
    Set(slur, rec::curve::kVoice, -1);
    PutChord(100, 120, 1, 2);
    PutChord(300, 320, 1, 2);
    const int end = Put(kTypeSluEnd, 90, 330);
    Set(end, rec::curve::kLinkId, 7);
    CEMFEditScore score(header, data);

    SlurStems().AttachSlursToStems(data);
    EXPECT_EQ(Field(slur, rec::curve::kVoice), -1) << "headless, slurs stay as recognition wrote them";

    auto hooks = InstallProgramHooks();
    SlurStems().AttachSlursToStems(data);
    EXPECT_EQ(Field(slur, rec::curve::kVoice), 2);
    EXPECT_EQ(Field(end, rec::curve::kVoice), 2);
}

}  // namespace
}  // namespace lyr::test
