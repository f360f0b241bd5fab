// Words of scores read through the committed tables and the dictionaries the
// build made: set in URW Bookman, a face the tables were never trained on,
// at 300 dpi as drawn and at 200 dpi as a scanner delivers a page turned 1°.

#include <gtest/gtest.h>

#include <cstdio>

#include "imaging/library/Deskew.h"
#include "ocr/engine/CharClassifier.h"
#include "ocr/engine/Dictionary.h"
#include "ocr/engine/WordCase.h"
#include "ocr/engine/WordRecognition.h"
#include "ocr/train/RenderedWords.h"
#include "ocr/train/TrainingFaces.h"
#include "tests/ocr/engine/DictionaryPaths.h"
#include "tests/imaging/library/ImagingTestSupport.h"
#include "tests/recognition/support/PageVariants.h"

namespace lyr {
namespace {

// One language and the words to be read with its dictionary loaded. The bytes matter: Accuracy
// compares what was read with these strings byte for byte.
struct WordGroup {
    int language;
    std::vector<std::string> words;  // Windows-1252
};

// The words text placement looks for, titles, and lyric syllables.
const std::vector<WordGroup>& ScoreWords() {
    // The accented letters are hex escapes so that they stay single bytes. Such an escape runs on
    // over following hex digits, so a letter from a to f right after one would be swallowed; the t
    // and the hyphen that follow here end it.
    static const std::vector<WordGroup> groups = {
        {kLanguageEnglish, {"Lento", "Largo", "Adagio", "Andante", "Allegro", "Allegretto", "Presto", "Prestissimo", "pppp",
                            "ppp", "pp", "p", "mf", "mp", "f", "ff", "fff", "ffff", "Sf", "Sfp", "Sfz", "d.c.", "al",
                            "coda", "d.s.", "fine", "segno", "Fine", "To", "Coda", "Rit.", "Ritenuto", "Accel.",
                            "Accelerando", "Decel.", "crescendo", "decrescendo"}},
        {kLanguageEnglish, {"Sonata", "Symphony", "No.", "Concerto", "Prelude", "Nocturne", "Waltz", "Minuet", "Overture",
                            "Variations", "Suite", "Op.", "Song", "Hymn", "March", "Serenade"}},
        {kLanguageEnglish, {"Twin-", "kle,", "twin-", "kle,", "lit-", "tle", "star,", "How", "I", "won-", "der", "what",
                            "you", "are!"}},
        {kLanguageFrench, {"Au", "clair", "de", "la", "lu-", "ne,", "mon", "a-", "mi", "Pier-", "rot,", "pr\xEA-", "te-",
                           "moi", "ta", "plu-", "me", "\xE9t\xE9", "f\xEAte"}},
        {kLanguageDutch, {"Al-", "le", "een-", "tjes", "zwem-", "men", "in", "de", "sloot,", "kop-", "jes", "on-", "der",
                          "wa-", "ter"}},
    };
    return groups;
}

// Words drawn on one line image. The last line of a group takes what is left: the first group's 37
// words make six full lines and one line of a single word.
constexpr std::size_t kWordsALine = 6;

// Draws known words, reads them back and counts the exact matches; the two tests differ only in
// whether the line goes through the simulated scan and in the share they ask for.
class WordReadingTest : public ::testing::Test {
protected:
    // A skip or a failed assertion here keeps the test body from running, so Accuracy can count on
    // an open renderer and a dictionary folder.
    void SetUp() override {
        if (*test::kBuiltDictionaryFolder == '\0') GTEST_SKIP() << "the build made no dictionaries";
        ASSERT_TRUE(m_renderer.Open(UprightHeldOutFace().path));
    }
    // The recognition and the loaded dictionary live outside the fixture, so they are put back
    // here to keep one test's last language out of the next.
    void TearDown() override {
        ResetWordOcr();
        OcrLoadDictionary(kLanguageNone, nullptr);
    }

    // Reads every word, each line as drawn or as scanned; answers the share read right.
    double Accuracy(bool scanned) {
        // The groups hold 101 words in all, so one miss costs about one percentage point.
        int right = 0;
        int total = 0;
        for (const WordGroup& group : ScoreWords()) {
            // Must come before the group's lines are read, as WordOcr is given no language of its
            // own.
            EXPECT_EQ(OcrLoadDictionary(group.language, test::kBuiltDictionaryFolder), 0);
            for (std::size_t first = 0; first < group.words.size(); first += kWordsALine) {
                const std::vector<std::string> line(group.words.begin() + static_cast<std::ptrdiff_t>(first),
                                                    group.words.begin() + static_cast<std::ptrdiff_t>(std::min(first + kWordsALine, group.words.size())));
                const std::vector<std::string> read = ReadLine(line, scanned);
                for (std::size_t k = 0; k < line.size(); ++k) {
                    ++total;
                    // Words are matched by position. A missing one counts as wrong, a surplus one
                    // is ignored, and a word split in two shifts all that follow it on that line.
                    const std::string got = k < read.size() ? read[k] : "";
                    if (got == line[k]) {
                        ++right;
                    } else {
                        m_misses += line[k] + " as " + got + "; ";
                    }
                }
            }
        }
        return total ? static_cast<double>(right) / total : 0.0;
    }

    // Answers one text for each word found on the line, which may be more or fewer than were
    // drawn; empty if the line could not be drawn.
    std::vector<std::string> ReadLine(const std::vector<std::string>& words, bool scanned) {
        std::vector<std::string> read;
        OwnedImage drawn(RenderWordLine(m_renderer, words, 12, 300));
        EXPECT_TRUE(drawn);
        if (!drawn) return read;
        // Declared outside the branch because page may point into copy until PrepareWordLine has
        // run.
        test::ImageGuard copy{}, turned{};
        const ImageObject* page = drawn.get();
        if (scanned) {
            EXPECT_TRUE(test::ScannedCopy(copy.image, turned.image, *drawn, 1.0));
            // Straightened as the recognition straightens every text zone.
            EXPECT_EQ(ImgDeskew(copy.get()), 0);
            page = copy.get();
        }
        PreparedLine line;
        EXPECT_TRUE(PrepareWordLine(page, line));
        const int count = static_cast<int>(line.words.size());
        for (int k = 0; k < count; ++k) {
            WordOcrRecord record;
            // The record only borrows the word, which line keeps owning, so line must outlive the
            // loop.
            record.word = line.words[static_cast<std::size_t>(k)].get();
            record.pitch = line.pitch;
            record.height = line.height;
            // A line with a single word counts as first, not last, because k == 0 is tested before
            // the end.
            record.position = k == 0 ? kWordFirstOfLine : k == count - 1 ? kWordLastOfLine : kWordInLine;
            const double score = WordOcr(record);
            // The text is taken from the same word after WordOcr has run on it. A score of 0 still
            // adds an entry, so the later words keep their positions and this one counts as a
            // miss.
            read.push_back(score == 0 ? std::string("(none)") : ShapeListText(record.word));
        }
        return read;
    }

    GlyphRenderer m_renderer;
    std::string m_misses;
};

TEST_F(WordReadingTest, ScoreWordsReadRightAt300Dpi) {
    const double accuracy = Accuracy(false);
    std::printf("300 dpi: %.1f %% right\n", 100 * accuracy);
    // With 101 words, 98 must be right: 98/101 is 0.970, while 97/101 is 0.960.
    EXPECT_GE(accuracy, 0.97) << m_misses;
}

TEST_F(WordReadingTest, ScoreWordsReadRightScannedAt200DpiTurnedAndSpeckled) {
    const double accuracy = Accuracy(true);
    std::printf("200 dpi turned 1 degree, speckled: %.1f %% right (missed: %s)\n", 100 * accuracy, m_misses.c_str());
    // Here 94 of the 101 words must be right, which leaves room for seven misses.
    EXPECT_GE(accuracy, 0.93) << m_misses;
}

}  // namespace
}  // namespace lyr
