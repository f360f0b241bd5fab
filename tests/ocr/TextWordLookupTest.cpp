// The page context's word lookup: the longest word meeting a rectangle, its
// text cut to the caller's buffer, and nothing without a page.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/library/DibHeader.h"
#include "ocr/TextRecognitionContext.h"

namespace lyr {
namespace {

// A blank 64 x 16 bilevel page (white, black).
std::vector<std::uint8_t> BlankPage() {
    BitmapInfoHeader info;
    info.biWidth = 64;
    info.biHeight = 16;
    info.biBitCount = 1;
    // 11811 pixels per metre is 300 dpi (11811 x 0.0254 = 300).
    info.biXPelsPerMeter = info.biYPelsPerMeter = 11811;
    // Header, two four-byte palette entries, then 16 rows of 8 bytes: 64 one-bit pixels fill 8
    // bytes, already a multiple of four, so rows need no padding. The zeroed bits select palette
    // entry 0, white.
    std::vector<std::uint8_t> dib(BitmapInfoHeader::kSize + 8 + 16 * 8, 0);
    WriteInfoHeader(dib, info);
    const std::uint8_t palette[8] = {255, 255, 255, 0, 0, 0, 0, 0};
    std::memcpy(dib.data() + BitmapInfoHeader::kSize, palette, sizeof palette);
    return dib;
}

class WordLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(TextRecSetPage(m_page, 0, nullptr), 1);
        AddWord("short", {10, 10, 40, 30});
        AddWord(std::string(30, 'x'), {50, 10, 400, 30});
        AddWord("other", {10, 100, 60, 120});
    }
    void TearDown() override { TextRecEnd(); }

    // Puts a word straight into the context's list, so no recognition has to run and the boxes are
    // exact.
    static void AddWord(const std::string& text, RECT box) {
        TextWord word;
        word.text = text;
        word.box = box;
        TextRecContext()->Words().push_back(word);
    }

    std::vector<std::uint8_t> m_page = BlankPage();
};

TEST_F(WordLookupTest, TheLongestMeetingWordIsCutToTheBuffer) {
    char text[32];
    std::memset(text, '#', sizeof text);
    RECT box{};
    // The rectangle meets "short" and the x word but not "other", which starts at y = 100. A
    // length of 20 leaves room for 19 characters and the terminator.
    ASSERT_EQ(TextRecFindWordInRect(RECT{0, 0, 100, 40}, &box, text, 20), 1);
    EXPECT_EQ(std::string(text), std::string(19, 'x'));
    // First byte past the stated length; the array is longer, so an overrun would show here.
    EXPECT_EQ(text[20], '#');
    EXPECT_EQ(box, (RECT{50, 10, 400, 30}));
}

TEST_F(WordLookupTest, ABufferOfNoLengthGetsNothing) {
    char text[4] = {'#', '#', '#', '#'};
    RECT box{};
    // The word is still found and its box filled, but not even a terminator is written.
    EXPECT_EQ(TextRecFindWordInRect(RECT{0, 95, 100, 125}, &box, text + 1, 0), 1);
    EXPECT_EQ(std::string(text, 4), "####");
    EXPECT_EQ(box, (RECT{10, 100, 60, 120}));
}

TEST_F(WordLookupTest, NoWordMeetsARectangleBesideThem) {
    char text[8] = "#";
    RECT box{1, 2, 3, 4};
    // Rows 40 to 90 fall between the boxes ending at 30 and the one starting at 100; a miss leaves
    // the caller's box as it was.
    EXPECT_EQ(TextRecFindWordInRect(RECT{0, 40, 100, 90}, &box, text, 8), 0);
    EXPECT_EQ(box, (RECT{1, 2, 3, 4}));
    // Touching edges do not meet.
    EXPECT_EQ(TextRecFindWordInRect(RECT{0, 30, 100, 100}, nullptr, nullptr, 0), 0);
}

TEST_F(WordLookupTest, NothingIsFoundOnceThePageEnded) {
    EXPECT_EQ(TextRecIsActive(), 1);
    EXPECT_EQ(TextRecEnd(), 1);
    EXPECT_EQ(TextRecIsActive(), 0);
    EXPECT_EQ(TextRecFindWordInRect(RECT{0, 0, 100, 40}, nullptr, nullptr, 0), 0);
    EXPECT_EQ(RecognizePageText(), 0);
    EXPECT_EQ(TextRecEnd(), 0);
}

TEST_F(WordLookupTest, AnUnreadablePageLeavesNoPage) {
    const std::vector<std::uint8_t> torn(m_page.begin(), m_page.begin() + 20);
    // SetUp already set a good page with three words, so a failed set must drop both.
    EXPECT_EQ(TextRecSetPage(torn, 1, nullptr), 0);
    EXPECT_EQ(TextRecIsActive(), 0);
    EXPECT_TRUE(TextRecContext()->Words().empty());
}

}  // namespace
}  // namespace lyr
