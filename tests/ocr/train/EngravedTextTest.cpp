// Engraved songs read for text through the page entry: the title, composer,
// tempo word, instrument names, "D.C. al Fine" and two verses of lyrics of
// score_texts.ly, in LilyPond's face and in URW Bookman, as engraved at
// 300 and 200 dpi and as scanned copies turned 1° and 2° with speckle at
// 200 dpi. The truth is every printed word with its ink box (the .words
// files), carried over to the page read.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "imaging/library/ImageObject.h"
#include "imaging/library/ImageResults.h"
#include "imaging/library/SpotRemoval.h"
#include "ocr/engine/Dictionary.h"
#include "ocr/engine/OcrEntryPoints.h"
#include "ocr/engine/WordRecognition.h"
#include "tests/support/TestPaths.h"
#include "tests/ocr/engine/DictionaryPaths.h"
#include "tests/ocr/engine/OcrRecorder.h"
#include "tests/recognition/support/PageVariants.h"
#include "tests/recognition/support/PrintedWords.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr {
namespace {

using test::OcrBox;
using test::OcrNote;
using test::OcrRecorder;

using test::PrintedWord;
using Box = test::WordBox;

// The words as read: characters between spaces and line ends, each with the
// union of its characters' boxes.
struct ReadWord {
    std::string text;
    Box box;
    bool used = false;
};

std::vector<ReadWord> WordsRead(const std::vector<OcrNote>& notes, const std::vector<OcrBox>& boxes) {
    std::vector<ReadWord> words;
    std::size_t next = 0;
    bool open = false;
    for (const OcrNote& note : notes) {
        const bool character = note.kind == kOcrCharacter && note.value != ' ';
        if (!character) {
            if (note.kind == kOcrCharacter || note.kind == kOcrParagraphLine || note.kind == kOcrLineEnd) open = false;
            continue;
        }
        if (next >= boxes.size()) break;
        const OcrBox& b = boxes[next++];
        const Box box{static_cast<double>(b.left), static_cast<double>(b.top), static_cast<double>(b.left + b.width - 1),
                      static_cast<double>(b.top + b.height - 1)};
        if (!open) {
            words.push_back({"", box});
            open = true;
        }
        ReadWord& word = words.back();
        word.text += static_cast<char>(note.value);
        word.box = {std::min(word.box.left, box.left), std::min(word.box.top, box.top), std::max(word.box.right, box.right),
                    std::max(word.box.bottom, box.bottom)};
    }
    return words;
}

bool Black(const ImageObject& image, int x, int y) {
    if (x < 0 || y < 0 || x >= ImgGetWidth(&image) || y >= ImgGetHeight(&image)) return false;
    return (ImgGetRow(&image, y)[x / 8] & (0x80 >> (x % 8))) != 0;
}

// The truth box where it lies on the page read: the word's ink of the
// engraved page carried over (each black pixel's centre placed), and of the
// page as read (`read`: cleaned of its specks when it was) the black pixels
// on that ink or next to it, which is what a reader can find of the word.
Box InkPlaced(const ImageObject& engraved, const Box& box, const test::PagePlacement& placement, const ImageObject& read) {
    std::vector<std::pair<int, int>> placed;
    Box around{1e9, 1e9, -1e9, -1e9};
    for (int y = static_cast<int>(box.top); y <= static_cast<int>(box.bottom); ++y) {
        for (int x = static_cast<int>(box.left); x <= static_cast<int>(box.right); ++x) {
            if (!Black(engraved, x, y)) continue;
            const test::PagePoint p = test::PlacePoint(placement, x + 0.5, y + 0.5);
            placed.emplace_back(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
            around = {std::min(around.left, std::floor(p.x)), std::min(around.top, std::floor(p.y)),
                      std::max(around.right, std::floor(p.x)), std::max(around.bottom, std::floor(p.y))};
        }
    }
    if (placed.empty()) return around;
    const int left = static_cast<int>(around.left) - 1;
    const int top = static_cast<int>(around.top) - 1;
    const int width = static_cast<int>(around.right) - left + 2;
    const int height = static_cast<int>(around.bottom) - top + 2;
    std::vector<char> near(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (const auto& [px, py] : placed) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) near[static_cast<std::size_t>((py + dy - top) * width + px + dx - left)] = 1;
        }
    }
    Box out{1e9, 1e9, -1e9, -1e9};
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            if (!near[static_cast<std::size_t>((y - top) * width + x - left)] || !Black(read, x, y)) continue;
            out = {std::min(out.left, 1.0 * x), std::min(out.top, 1.0 * y), std::max(out.right, 1.0 * x), std::max(out.bottom, 1.0 * y)};
        }
    }
    return out.right < out.left ? around : out;
}

struct Variant {
    const char* name;  // the song's file name without its ending
    int dpi;           // as engraved: 300, or 200 (its "-200" page)
    double degrees;    // a scanned copy of the 300-dpi page turned so far, 0 for none
    double least;      // share of the words read right
};

// The users' goals: 95 % of the words at 300 dpi, 90 % on the turned 200-dpi
// copies; the pages engraved at 200 dpi are held to the copies' goal. The
// turned copies reach 95 % to 100 % (printed by the test); unread without
// their specks cleaned, 49 % to 70 % (specks fused into the letters near
// them). What they still miss, step by step:
// - The classifier's tables are trained with drawings made as these copies
//   are (turned, resampled, thresholded again); before, an "e" whose right
//   side stops at the cross-bar read "c" ("thc", "sca", "arc") and the
//   Bookman "is" read "ls". Bookman's "are" on the copy turned 1° still
//   reads "arc", and "Fine" turned 2° in LilyPond's face "Pine".
// - "Voice" (Bookman, 1°): the dot of a dotted note at the system's end lies
//   in its band and joins its line; the line's top runs through the dot, its
//   height at the left falls to 6 pixels and the line is not taken as text.
//   Leaving such marks out of the band's fit makes the line text, but its
//   "o", broken in two, makes six shapes, enough to be taken as fixed pitch:
//   the word is read as "1/()i c e" ("Vllice" when taken as proportional),
//   and on the copies read with their specks the bass clef's dots with the
//   specks beside them become a line of text of their own.
// - "Cello" is read whole on every page: its line holds the name and the
//   dots of the dotted notes along its band, too few neighbours to show a
//   fixed pitch, so it stays proportional; in LilyPond's face turned 1° none
//   of its letter gaps (4 and 5 pixels) lies below the small-gap limit and
//   the narrowest of them stands for the letter gap.
// - "rest", "night": the "t", wider at its hook after the resampling, reaches
//   the line whole (one shape 12 pixels wide); word reading cuts the hook
//   off and reads it as a comma or full stop after the word.
// - Bookman turned 2°: "light" read "tight" (its l reads t 0.08, l 0.04);
//   "al", whose a and l touch, split with the l at 0.1, below any of the
//   two-letter list's words ("an"); "are", whose a and r touch, split into
//   "m" and the r's arm, a hyphen by its size: "m-e" is a compound of two
//   one-letter words of the system's list.
// At 300 dpi the "A" and "n" of the bold "Andante" touch at their serifs; the
// joined serif rows, over 80 % of the pair's width, were taken away as a rule
// and the word's box lost the A's lowest rows (3 pixels off) until a rule had
// to run unbroken along its length. Both 300-dpi pages are read whole since.
// The floors below keep what is reached.
constexpr double kReached300 = 1.0;
constexpr double kGoal200 = 0.90;
constexpr double kReachedTurned = 0.95;

class EngravedTextTest : public ::testing::TestWithParam<Variant> {
protected:
    void SetUp() override {
        if (*test::kBuiltDictionaryFolder == '\0') GTEST_SKIP() << "the build made no dictionaries";
        ASSERT_EQ(OcrLoadDictionary(kLanguageEnglish, test::kBuiltDictionaryFolder), 0);
        ResetWordOcr();
    }
    void TearDown() override {
        ResetWordOcr();
        OcrLoadDictionary(kLanguageNone, nullptr);
    }
};

TEST_P(EngravedTextTest, EveryPrintedWordIsReadWithItsBox) {
    const Variant& variant = GetParam();
    const std::vector<PrintedWord> truth = test::PrintedWordsOf(variant.name);
    ASSERT_EQ(truth.size(), 47u);
    const std::string file300 = std::string(variant.name) + ".tif";
    ImageObject engraved = test::LoadEngravedPage(file300);
    ASSERT_NE(engraved.m_pBits, nullptr);
    ImageObject engraved200{}, turned{}, copy{};
    test::PagePlacement placement;
    ImageObject* page = &engraved;
    if (variant.degrees != 0.0) {
        ASSERT_TRUE(test::ScannedCopy(copy, turned, engraved, variant.degrees, &placement));
        page = &copy;
    } else if (variant.dpi == 200) {
        engraved200 = test::LoadEngravedPage(std::string(variant.name) + "-200.tif");
        ASSERT_NE(engraved200.m_pBits, nullptr);
        placement.scale = 200.0 / 300.0;
        page = &engraved200;
    }
    const bool scanned = variant.degrees != 0.0;
    std::vector<OcrNote> notes;
    std::vector<OcrBox> boxes;
    {
        OcrRecorder recorder;
        // A scanned copy is read with its specks cleaned first, as the page
        // entry offers; an engraved page as it is.
        EXPECT_EQ(OcrRunOnImage(page, scanned ? 1 : 0), 0);
        notes = OcrRecorder::Notes();
        boxes = OcrRecorder::Boxes();
    }
    std::vector<ReadWord> read = WordsRead(notes, boxes);
    ImageObject cleaned{};
    if (scanned) {
        ASSERT_EQ(Despeckle(&cleaned, page), kImgOk);
    }

    // Every box within 2 pixels of the word's ink on the page read.
    const double slack = 2.0;
    int right = 0;
    std::string misses;
    for (const PrintedWord& word : truth) {
        const Box want = InkPlaced(engraved, word.box, placement, scanned ? cleaned : *page);
        ReadWord* best = nullptr;
        double most = 0.0;
        for (ReadWord& candidate : read) {
            const double shared = test::SharedArea(candidate.box, want);
            if (shared > most) {
                most = shared;
                best = &candidate;
            }
        }
        if (!best) {
            misses += word.text + " (not found); ";
            continue;
        }
        best->used = true;
        const bool placed = std::fabs(best->box.left - want.left) <= slack && std::fabs(best->box.right - want.right) <= slack &&
                            std::fabs(best->box.top - want.top) <= slack && std::fabs(best->box.bottom - want.bottom) <= slack;
        if (best->text == word.text && placed) {
            ++right;
        } else {
            char text[160];
            std::snprintf(text, sizeof text, "%s as %s%s; ", word.text.c_str(), best->text.c_str(), placed ? "" : " (box)");
            misses += text;
        }
    }
    // Nothing of the music is read as a word. Two dots of dotted notes that
    // share a line band still read as asterisks (weakly, so that the driver
    // drops them); the lone ones are no text.
    std::string strays;
    const double dot = 12.0 * placement.scale;
    for (const ReadWord& word : read) {
        if (word.used) continue;
        const bool mark = word.text.size() == 1 && word.box.right - word.box.left < dot && word.box.bottom - word.box.top < 3 * dot;
        if (!mark) strays += word.text + " ";
    }
    const double share = static_cast<double>(right) / static_cast<double>(truth.size());
    std::printf("%s at %d dpi turned %.0f: %.1f %% of the words right; missed: %s; strays: %s\n", variant.name,
                scanned ? 200 : variant.dpi, variant.degrees,
                100 * share, misses.c_str(), strays.c_str());
    EXPECT_GE(share, variant.least) << misses;
    // At 200 dpi what is left over are the pieces of words read apart,
    // printed above.
    if (!scanned && variant.dpi == 300) {
        EXPECT_EQ(strays, "");
    }
    ImgFreeData(&cleaned);
    ImgFreeData(&copy);
    ImgFreeData(&turned);
    ImgFreeData(&engraved200);
    ImgFreeData(&engraved);
}

INSTANTIATE_TEST_SUITE_P(Pages, EngravedTextTest,
                         ::testing::Values(Variant{"score_texts", 300, 0.0, kReached300},
                                           Variant{"score_texts_bookman", 300, 0.0, kReached300},
                                           Variant{"score_texts", 200, 0.0, kGoal200},
                                           Variant{"score_texts_bookman", 200, 0.0, kGoal200},
                                           Variant{"score_texts", 300, 1.0, kReachedTurned},
                                           Variant{"score_texts", 300, 2.0, kReachedTurned},
                                           Variant{"score_texts_bookman", 300, 1.0, kReachedTurned},
                                           Variant{"score_texts_bookman", 300, 2.0, kReachedTurned}));

}  // namespace
}  // namespace lyr
