// The letters of the engraved song pages at 200 dpi, each classified by the
// committed tables in the band of its printed line: the words of a line (the
// ink inside their .words boxes, nothing of the music) set on a white line
// and read as the word tests read a line. Counts a letter right when it is
// read as itself or as a symbol of its confusion group (case is the word's
// to decide). Ghostscript draws these pages bolder than the trainer's plain
// renderer draws its samples.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ocr/engine/OcrAlphabet.h"
#include "ocr/train/CharSamples.h"
#include "ocr/train/RenderedWords.h"
#include "tests/recognition/support/PrintedWords.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr {
namespace {

using test::PrintedWord;
using test::WordBox;

bool IsBlack(const ImageObject& image, int x, int y) {
    if (x < 0 || y < 0 || x >= ImgGetWidth(&image) || y >= ImgGetHeight(&image)) return false;
    return (ImgGetRow(&image, y)[x / 8] & (0x80 >> (x % 8))) != 0;
}

// The printed lines: words whose boxes share at least half the height of the
// lower one, gathered transitively, each line's words left to right.
std::vector<std::vector<PrintedWord>> PrintedLines(const std::vector<PrintedWord>& words) {
    std::vector<int> lineOf(words.size(), -1);
    std::vector<std::vector<PrintedWord>> lines;
    for (std::size_t first = 0; first < words.size(); ++first) {
        if (lineOf[first] >= 0) continue;
        const int line = static_cast<int>(lines.size());
        lines.emplace_back();
        std::vector<std::size_t> open{first};
        lineOf[first] = line;
        while (!open.empty()) {
            const WordBox a = words[open.back()].box;
            open.pop_back();
            for (std::size_t k = 0; k < words.size(); ++k) {
                const WordBox b = words[k].box;
                const double shared = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
                if (lineOf[k] < 0 && shared > 0.5 * std::min(a.bottom - a.top, b.bottom - b.top)) {
                    lineOf[k] = line;
                    open.push_back(k);
                }
            }
        }
    }
    for (std::size_t k = 0; k < words.size(); ++k) lines[static_cast<std::size_t>(lineOf[k])].push_back(words[k]);
    for (auto& line : lines) {
        std::sort(line.begin(), line.end(), [](const PrintedWord& a, const PrintedWord& b) { return a.box.left < b.box.left; });
    }
    return lines;
}

struct LetterCount {
    int letters = 0;
    int right = 0;
    std::string misses;
};

// Reads one printed line of the page (boxes already placed on it) and counts
// the letters of each word whose shapes match its letters one for one.
void CountLine(const ImageObject& page, const std::vector<PrintedWord>& words, double scale, LetterCount& count) {
    constexpr int kMargin = 10;
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    std::vector<WordBox> boxes;
    for (const PrintedWord& word : words) {
        const WordBox b{word.box.left * scale - 1, word.box.top * scale - 1, word.box.right * scale + 1, word.box.bottom * scale + 1};
        boxes.push_back(b);
        left = std::min(left, static_cast<int>(b.left));
        top = std::min(top, static_cast<int>(b.top));
        right = std::max(right, static_cast<int>(b.right));
        bottom = std::max(bottom, static_cast<int>(b.bottom));
    }
    OwnedImage line(ImgNew());
    ASSERT_TRUE(line);
    const int width = right - left + 1 + 2 * kMargin;
    const int height = bottom - top + 1 + 2 * kMargin;
    ASSERT_EQ(ImgAlloc(line.get(), height, width, kImgBilevel), 0);
    for (int y = 0; y < height; ++y) std::memset(ImgGetRow(line.get(), y), 0, static_cast<std::size_t>(line->m_nBytesPerLine));
    for (const WordBox& b : boxes) {
        for (int y = static_cast<int>(b.top); y <= static_cast<int>(b.bottom); ++y) {
            for (int x = static_cast<int>(b.left); x <= static_cast<int>(b.right); ++x) {
                if (!IsBlack(page, x, y)) continue;
                const int column = x - left + kMargin;
                std::uint8_t* row = ImgGetRow(line.get(), y - top + kMargin);
                row[column / 8] = static_cast<std::uint8_t>(row[column / 8] | (0x80 >> (column % 8)));
            }
        }
    }
    PreparedLine prepared;
    ASSERT_TRUE(PrepareWordLine(line.get(), prepared));
    for (std::size_t w = 0; w < words.size(); ++w) {
        std::vector<const Shapestruct*> shapes;
        for (const OwnedShapeList& list : prepared.words) {
            for (const Shapestruct* shape : list->items) {
                const double middle = (shape->xmin + shape->xmax) / 2.0 + left - kMargin;
                if (middle >= boxes[w].left && middle <= boxes[w].right) shapes.push_back(shape);
            }
        }
        const std::string& text = words[w].text;
        // Letters cut apart or run together are the word reading's to mend.
        if (shapes.size() != text.size()) continue;
        for (std::size_t k = 0; k < text.size(); ++k) {
            const auto read = ShapeResult(shapes[k])->symbol;
            ++count.letters;
            if (ConfusionGroup(OcrSymbolIndex(read)) == ConfusionGroup(OcrSymbolIndex(static_cast<std::uint8_t>(text[k])))) {
                ++count.right;
            } else {
                count.misses += std::string(1, text[k]) + " as " + std::string(1, static_cast<char>(read)) + " in " + text + "; ";
            }
        }
    }
}

struct LetterPage {
    const char* name;  // the song's file name without its ending
    int misread;       // letters still misread
};

// The floors keep what is reached. Both pages read the "g" of "night" as
// "k"; the Bookman page reads its eight "i" as "l" (Ghostscript leaves one
// blank row under the dot) and its bold title's "E" as "B".
class EngravedLettersTest : public ::testing::TestWithParam<LetterPage> {};

TEST_P(EngravedLettersTest, TheLettersOfThe200DpiPageAreReadInTheirLinesBand) {
    const LetterPage& variant = GetParam();
    const std::vector<PrintedWord> truth = test::PrintedWordsOf(variant.name);
    ASSERT_EQ(truth.size(), 47u);
    ImageObject page = test::LoadEngravedPage(std::string(variant.name) + "-200.tif");
    ASSERT_NE(page.m_pBits, nullptr);
    LetterCount count;
    for (const std::vector<PrintedWord>& line : PrintedLines(truth)) CountLine(page, line, 200.0 / 300.0, count);
    ImgFreeData(&page);
    std::printf("%s at 200 dpi: %d of %d letters right; missed: %s\n", variant.name, count.right, count.letters,
                count.misses.c_str());
    // Most words keep their letters apart at 200 dpi.
    ASSERT_GE(count.letters, 140);
    EXPECT_GE(count.right, count.letters - variant.misread) << count.misses;
}

INSTANTIATE_TEST_SUITE_P(Pages, EngravedLettersTest,
                         ::testing::Values(LetterPage{"score_texts", 1}, LetterPage{"score_texts_bookman", 10}));

}  // namespace
}  // namespace lyr
