/*
 * Checks that a chord's lyric is handed out as a plain text copy, and that null stands alike for
 * no lyric, an empty lyric and a missing notation layout.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/elements/ChordElements.h"
#include "tests/model/support/HandleFixture.h"

namespace lyr {
namespace {

class LyricCopyTest : public test::HandleFixture {
protected:
    void SetUp() override {
        HandleFixture::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it must be asked
        // for before building on its result.
        if (HasFatalFailure()) return;
        Build({1});
        MakeScore();
    }
};

TEST_F(LyricCopyTest, ACopyOfTheLyricsPlainText) {
    const int sung = PutChord(100, 130);
    CVrteElement(score.get(), 0, sung).SetLyric("\x04\x0Dla\x04\x0Flo");
    const auto copy = CopyLyricTextAt(data, 0, sung);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::string(copy.get()), "la \x19_");

    const int silent = PutChord(200, 230);
    EXPECT_EQ(CopyLyricTextAt(data, 0, silent), nullptr);  // no lyric
    CVrteElement(score.get(), 0, silent).SetLyric("");
    EXPECT_EQ(CopyLyricTextAt(data, 0, silent), nullptr);  // an empty one

    // Without notation layout the plain text is not known.
    ScopedHook<ElementLayoutHooks> none(ElementLayoutSlot(), nullptr);
    EXPECT_EQ(CopyLyricTextAt(data, 0, sung), nullptr);
}

}  // namespace
}  // namespace lyr
