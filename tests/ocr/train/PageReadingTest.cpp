// Pages read for text through the page entry: zones in reading order, areas
// cleaned of frames, rules, pictures and dust, lines cut where characters
// touch, and every character reported with its box on the page. The text is
// set in URW Bookman, a face the classifier was never trained on.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

#include "imaging/library/BmpFile.h"
#include "imaging/library/ImageCopy.h"
#include "imaging/library/Rotation.h"
#include "ocr/engine/AreaRecognition.h"
#include "ocr/engine/Dictionary.h"
#include "ocr/engine/OcrEntryPoints.h"
#include "ocr/engine/WordRecognition.h"
#include "ocr/train/TrainingFaces.h"
#include "tests/imaging/library/ImagingTestSupport.h"
#include "tests/ocr/engine/DictionaryPaths.h"
#include "tests/ocr/engine/OcrRecorder.h"
#include "tests/ocr/train/PageTestSupport.h"
#include "tests/recognition/support/PageVariants.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr {
namespace {

using test::ImageGuard;
using test::OcrBox;
using test::OcrNote;
using test::OcrRecorder;

struct Reading {
    std::string text;
    std::vector<OcrNote> notes;
    std::vector<OcrBox> boxes;
    std::vector<int> percents;
    int answer = 0;

    int Count(int kind, std::intptr_t value) const {
        int count = 0;
        for (const OcrNote& note : notes) count += note.kind == kind && note.value == value ? 1 : 0;
        return count;
    }
    int Pictures() const {
        return static_cast<int>(std::count_if(notes.begin(), notes.end(), [](const OcrNote& note) { return note.kind == kOcrPicture; }));
    }
    // The line ends (kinds 7 and 8 with value 1) in order.
    std::vector<int> LineEnds() const {
        std::vector<int> ends;
        for (const OcrNote& note : notes) {
            if ((note.kind == kOcrParagraphLine || note.kind == kOcrLineEnd) && note.value == 1) ends.push_back(note.kind);
        }
        return ends;
    }
};

class PageReadingTest : public test::ImagingTest {
protected:
    void SetUp() override {
        ImagingTest::SetUp();
        ASSERT_TRUE(m_renderer.Open(UprightHeldOutFace().path));
        if (*test::kBuiltDictionaryFolder != '\0') OcrLoadDictionary(kLanguageEnglish, test::kBuiltDictionaryFolder);
    }
    void TearDown() override {
        ResetWordOcr();
        OcrLoadDictionary(kLanguageNone, nullptr);
        ImagingTest::TearDown();
    }

    static Reading Read(ImageObject* page, int mode = kOcrOutputFull) {
        ResetWordOcr();
        OcrRecorder recorder(mode);
        Reading reading;
        reading.answer = OcrRunOnImage(page, 0);
        reading.text = OcrRecorder::Text();
        reading.notes = OcrRecorder::Notes();
        reading.boxes = OcrRecorder::Boxes();
        reading.percents = OcrRecorder::Percents();
        return reading;
    }

    std::pair<int, int> Line(ImageObject& page, const std::vector<std::string>& words, int points, int x, int y) {
        return test::SetLine(page, m_renderer, words, points, x, y);
    }

    GlyphRenderer m_renderer;
};

// The boxes' centres in reading order fall in the bands given, one band after another.
bool InBandOrder(const std::vector<OcrBox>& boxes, const std::vector<std::pair<int, int>>& bands, bool vertical) {
    std::size_t band = 0;
    for (const OcrBox& box : boxes) {
        const int centre = vertical ? box.top + box.height / 2 : box.left + box.width / 2;
        while (band < bands.size() && !(centre >= bands[band].first && centre <= bands[band].second)) ++band;
        if (band == bands.size()) return false;
    }
    return true;
}

TEST_F(PageReadingTest, TwoColumnsAreReadLeftColumnFirst) {
    ImageGuard page{test::BlankPage(2200, 900, 300)};
    const std::vector<std::vector<std::string>> lines = {{"Sing", "a", "song"}, {"of", "the", "sea"}, {"and", "the", "wind"}};
    for (std::size_t k = 0; k < lines.size(); ++k) {
        Line(page.image, lines[k], 12, 100, 100 + 70 * static_cast<int>(k));
        Line(page.image, lines[k], 12, 1300, 100 + 70 * static_cast<int>(k));
    }
    const Reading reading = Read(page.get());
    EXPECT_EQ(reading.Count(kOcrLineEnd, 2), 2) << reading.text;
    ASSERT_GT(reading.boxes.size(), 20u);
    EXPECT_TRUE(InBandOrder(reading.boxes, {{0, 1100}, {1200, 2200}}, false)) << reading.text;
}

TEST_F(PageReadingTest, TitleBodyAndCaptionAreReadInOrder) {
    ImageGuard page{test::BlankPage(1800, 1300, 300)};
    Line(page.image, {"Evening", "Song"}, 24, 600, 60);
    for (int k = 0; k < 4; ++k) Line(page.image, {"the", "river", "runs", "down", "to", "the", "sea"}, 12, 150, 330 + 65 * k);
    Line(page.image, {"words", "by", "the", "composer"}, 9, 150, 900);
    const Reading reading = Read(page.get());
    ASSERT_GT(reading.boxes.size(), 20u);
    EXPECT_TRUE(InBandOrder(reading.boxes, {{0, 260}, {300, 700}, {850, 1300}}, true)) << reading.text;
    EXPECT_NE(reading.text.find("Evening"), std::string::npos) << reading.text;
}

TEST_F(PageReadingTest, ABlackBoxAndAPhotoAreReportedAsPicturesAndNotRead) {
    ImageGuard page{test::BlankPage(2000, 1400, 300)};
    Line(page.image, {"Evening", "Song"}, 12, 100, 100);
    ImgFillRect(page.get(), 100, 400, 600, 600, 1);
    // A photo: nine pixels in ten black.
    unsigned state = 7;
    for (int y = 400; y < 1000; ++y) {
        for (int x = 1200; x < 1800; ++x) {
            state = state * 1103515245u + 12345u;
            if ((state >> 16) % 10 != 0) ImgFillRect(page.get(), x, y, 1, 1, 1);
        }
    }
    const Reading reading = Read(page.get());
    EXPECT_EQ(reading.Pictures(), 2) << reading.text;
    for (const OcrBox& box : reading.boxes) EXPECT_LT(box.top, 400) << static_cast<char>(box.character);
    EXPECT_NE(reading.text.find("Evening"), std::string::npos) << reading.text;
}

TEST_F(PageReadingTest, AFrameAroundAParagraphIsRemoved) {
    ImageGuard plain{test::BlankPage(1400, 500, 300)};
    ImageGuard framed{test::BlankPage(1400, 500, 300)};
    for (ImageGuard* page : {&plain, &framed}) {
        for (int k = 0; k < 3; ++k) Line(page->image, {"the", "river", "runs", "to", "the", "sea"}, 12, 100, 80 + 65 * k);
    }
    for (const auto& [x, y, w, h] : std::vector<std::array<int, 4>>{{60, 60, 1100, 4}, {60, 360, 1100, 4}, {60, 60, 4, 304}, {1156, 60, 4, 304}}) {
        ImgFillRect(framed.get(), x, y, w, h, 1);
    }
    const Reading expected = Read(plain.get());
    const Reading reading = Read(framed.get());
    EXPECT_EQ(reading.text, expected.text);
    EXPECT_EQ(reading.boxes.size(), expected.boxes.size());
}

TEST_F(PageReadingTest, AnUnderlinedWordKeepsItsLettersAndIsMarked) {
    ImageGuard plain{test::BlankPage(1400, 300, 300)};
    ImageGuard underlined{test::BlankPage(1400, 300, 300)};
    for (ImageGuard* page : {&plain, &underlined}) Line(page->image, {"Allegro", "giocoso"}, 12, 100, 80);
    // The rule crosses the descender of the g, just below the base line.
    const test::InkBox word = test::InkBounds(plain.image, 0, 0, 480, 299);
    const test::InkBox capital = test::InkBounds(plain.image, 0, 0, word.left + 20, 299);
    ImgFillRect(underlined.get(), word.left, capital.bottom + 4, 330, 4, 1);
    const Reading expected = Read(plain.get());
    const Reading reading = Read(underlined.get());
    EXPECT_EQ(reading.text, expected.text);
    EXPECT_EQ(reading.Count(kOcrUnderline, 1), 1) << reading.text;
    EXPECT_EQ(reading.Count(kOcrUnderline, 0), 1);
    EXPECT_EQ(expected.Count(kOcrUnderline, 1), 0);
}

TEST_F(PageReadingTest, TextTooSmallToReadIsAPictureThatEndsItsArea) {
    ImageGuard page{test::BlankPage(1000, 300, 300)};
    for (int k = 0; k < 5; ++k) Line(page.image, {"tiny", "print", "in", "a", "small", "block"}, 3, 100, 60 + 16 * k);
    const Reading reading = Read(page.get());
    EXPECT_EQ(reading.text, "|");
    EXPECT_EQ(reading.Count(kOcrLineEnd, 2), 1);
    EXPECT_EQ(reading.Pictures(), 1);
    EXPECT_TRUE(reading.boxes.empty());
}

TEST_F(PageReadingTest, LineEndsOfParagraphsAndHeadings) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::vector<std::string>>> lines;  // size, words
        std::vector<int> ends;
    };
    const std::vector<std::string> full = {"the", "river", "runs", "down", "to", "the", "sea"};
    const std::vector<Case> cases = {
        {"a justified paragraph", {{12, full}, {12, full}}, {kOcrParagraphLine}},
        {"a short last line before a new paragraph", {{12, full}, {12, {"the", "sea"}}, {12, full}}, {kOcrLineEnd, kOcrLineEnd}},
        {"a heading of another size", {{18, {"Evening", "Song"}}, {12, full}, {12, full}}, {kOcrLineEnd, kOcrLineEnd}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageGuard page{test::BlankPage(1400, 450, 300)};
        int y = 40;
        for (const auto& [size, words] : c.lines) {
            Line(page.image, words, size, 100, y);
            y += size * 300 / 72 + 12;
        }
        const Reading reading = Read(page.get());
        EXPECT_EQ(reading.LineEnds(), c.ends) << reading.text;
        EXPECT_EQ(reading.Count(kOcrLineEnd, 2), 1);
    }
}

TEST_F(PageReadingTest, ADescenderTouchingTheNextLinesCapitalIsCutAtThatLine) {
    // Under 500 rows: the page is one zone however its lines touch.
    ImageGuard apart{test::BlankPage(1400, 480, 300)};
    ImageGuard touching{test::BlankPage(1400, 480, 300)};
    const std::vector<std::string> first = {"long", "song", "going"};
    // No ascender of the second line but its capital meets a descender.
    const std::vector<std::string> second = {"To", "see", "a", "swan"};
    const std::vector<std::string> third = {"and", "the", "sea"};
    for (ImageGuard* page : {&apart, &touching}) Line(page->image, first, 12, 100, 20);
    // The descender of the first g (inside the line): the first ink of the
    // first line's lowest row.
    const test::InkBox firstLine = test::InkBounds(touching.image, 0, 0, 1399, 130);
    int gx = firstLine.right;
    for (int x = firstLine.left; x <= firstLine.right; ++x) {
        if (!test::InkBounds(touching.image, x, firstLine.bottom, x, firstLine.bottom).Empty()) {
            gx = x;
            break;
        }
    }
    OwnedImage line(RenderWordLine(m_renderer, second, 12, 300));
    ASSERT_TRUE(line);
    const test::InkBox capital = test::InkBounds(*line, 0, 0, 45, ImgGetHeight(line.get()) - 1);
    // The T's bar shares a row with the descender's foot, centred under it.
    const int x = gx - (capital.left + capital.right) / 2;
    const int y = firstLine.bottom - capital.top;
    test::PasteInk(touching.image, *line, x, y);
    test::PasteInk(apart.image, *line, x, y + 12);
    for (ImageGuard* page : {&apart, &touching}) Line(page->image, third, 12, 100, y + 80);
    ASSERT_FALSE(test::InkBounds(touching.image, gx, firstLine.bottom, gx, firstLine.bottom + 1).Empty());

    const Reading expected = Read(apart.get());
    const Reading reading = Read(touching.get());
    EXPECT_EQ(reading.text, expected.text);
    EXPECT_EQ(expected.text, "long song going\nTo see a swan\nand the sea|");
}

TEST_F(PageReadingTest, DustBetweenWordsIsDropped) {
    ImageGuard clean{test::BlankPage(1400, 300, 300)};
    ImageGuard dusty{test::BlankPage(1400, 300, 300)};
    for (ImageGuard* page : {&clean, &dusty}) Line(page->image, {"the", "river", "runs", "down"}, 12, 100, 80);
    const test::InkBox ink = test::InkBounds(clean.image);
    // A speck in every gap of the line's middle row that is wide enough to hold one.
    const int middle = (ink.top + ink.bottom) / 2;
    for (int x = ink.left + 10; x < ink.right - 10; ++x) {
        if (!test::InkBounds(clean.image, x - 8, ink.top, x + 8, ink.bottom).Empty()) continue;
        ImgFillRect(dusty.get(), x - 1, middle, 2, 2, 1);
        x += 20;
    }
    const Reading expected = Read(clean.get());
    const Reading reading = Read(dusty.get());
    EXPECT_EQ(reading.text, expected.text);
    EXPECT_EQ(reading.boxes.size(), expected.boxes.size());
}

// A scan's specks beside the letters of a 200-dpi line: over a short letter
// where an i's dot stands or below it where a descender ends (fused into the
// letter, they made "sun" "gun", "sub", "pun" or an accented letter), or
// higher over the line (a line of its own). A speck of one pixel, or of three
// strung aslant as a page turned level leaves one (its box twice its ink).
// The line reads as it does without them.
TEST_F(PageReadingTest, SpecksBesideTheLettersOfALineAreNotRead) {
    ImageGuard clean{test::BlankPage(900, 200, 200)};
    Line(clean.image, {"the", "sun", "goes", "down"}, 12, 60, 40);
    const Reading expected = Read(clean.get());
    ASSERT_EQ(expected.text, "the sun goes down|");
    struct Case {
        const char* name;
        char letter;  // the first such letter of the line
        int dy;       // the speck below the middle of the letter's top
        bool aslant;  // three pixels: one, and two beside each other a row lower
    };
    const Case cases[] = {{"over the g", 'g', -3, false},      {"over the s", 's', -6, false},
                          {"over the u", 'u', -5, false},      {"over the n", 'n', -5, false},
                          {"over the o", 'o', -7, false},      {"high over the e", 'e', -8, false},
                          {"below the s", 's', 22, false},     {"aslant over the n", 'n', -5, true},
                          {"aslant over the u", 'u', -6, true}, {"aslant high over the e", 'e', -9, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto box = std::find_if(expected.boxes.begin(), expected.boxes.end(),
                                      [&](const OcrBox& read) { return read.character == c.letter; });
        ASSERT_NE(box, expected.boxes.end());
        ImageGuard page{test::BlankPage(900, 200, 200)};
        Line(page.image, {"the", "sun", "goes", "down"}, 12, 60, 40);
        const int x = box->left + box->width / 2;
        const int y = box->top + c.dy;
        ImgFillRect(page.get(), x, y, 1, 1, 1);
        if (c.aslant) ImgFillRect(page.get(), x + 1, y + 1, 2, 1, 1);
        const Reading reading = Read(page.get());
        EXPECT_EQ(reading.text, expected.text);
        EXPECT_EQ(reading.boxes.size(), expected.boxes.size());
    }
}

// The top of a user's copy of the text page (turned 1.5 degrees, speckled
// and thresholded at 200 dpi), levelled as the program levels it: the specks
// left aslant are dust of this lettering. One of them, over the "n" of the
// bold "Andante", was fused into it as its dot; the "n" then stood higher
// than its line and went with the specks above into a line of its own, where
// a lone shape is no text, and the word was read "Anda te".
TEST_F(PageReadingTest, AUsersLevelledCopyKeepsEveryLetterOfItsTempo) {
    ImageGuard page{test::LoadEngravedPage("texts-user-turned-levelled.tif")};
    ASSERT_NE(page.image.m_pBits, nullptr);
    const Reading reading = Read(page.get());
    EXPECT_NE(reading.text.find("\nAndante\nVoice\n"), std::string::npos) << reading.text;
}

// The characters of a reading's text, without its line and area ends.
std::string CharactersOf(const std::string& text) {
    std::string characters;
    std::copy_if(text.begin(), text.end(), std::back_inserter(characters), [](char c) { return c != '\n' && c != '|'; });
    return characters;
}

// A filled disc of the given diameter centred at (x, y): a note's dot.
void Disc(ImageObject* page, int x, int y, int diameter) {
    const double r = diameter / 2.0;
    for (int dy = 0; dy < diameter; ++dy) {
        const double v = dy + 0.5 - r;
        const int half = static_cast<int>(std::lround(std::sqrt(r * r - v * v)));
        ImgFillRect(page, x - half, y - diameter / 2 + dy, 2 * half, 1, 1);
    }
}

// Dots and specks of a music page near a line of text (a dotted note's dot
// on the line's band, a scan's specks around a broken stem below it): none
// is read, while the line's own full stop stays.
TEST_F(PageReadingTest, DotsApartFromLettersAreNotRead) {
    struct Case {
        const char* name;
        void (*draw)(ImageObject* page, const test::InkBox& line);
    };
    const Case cases[] = {
        {"a dotted note's dot on the line's band",
         [](ImageObject* page, const test::InkBox& line) { Disc(page, line.right + 300, line.bottom - 8, 10); }},
        {"specks around a broken stem below the line",
         [](ImageObject* page, const test::InkBox& line) {
             ImgFillRect(page, line.left + 150, line.bottom + 40, 3, 45, 1);
             for (int x = line.left; x < line.right + 400; x += 11) ImgFillRect(page, x, line.bottom + 50 + x * 7 % 23, 1, 1, 1);
         }},
    };
    ImageGuard clean{test::BlankPage(1400, 400, 300)};
    Line(clean.image, {"the", "end."}, 12, 100, 60);
    const test::InkBox line = test::InkBounds(clean.image);
    const Reading expected = Read(clean.get());
    EXPECT_EQ(expected.text, "the end.|");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageGuard page{test::BlankPage(1400, 400, 300)};
        Line(page.image, {"the", "end."}, 12, 100, 60);
        c.draw(page.get(), line);
        // The dots may make an area or a line of their own: only the
        // characters read count.
        const Reading reading = Read(page.get());
        EXPECT_EQ(CharactersOf(reading.text), "the end.");
        EXPECT_EQ(reading.boxes.size(), expected.boxes.size());
    }
}

// A character alone on its line below a line of text, as a dynamics letter
// or a measure number stands, is read.
TEST_F(PageReadingTest, ACharacterAloneOnItsLineIsRead) {
    struct Case {
        const char* character;
        int dpi;
    };
    const Case cases[] = {{"p", 300}, {"f", 300}, {"A", 300}, {"7", 300}, {"f", 200}, {"A", 200}, {"7", 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.character) + " at " + std::to_string(c.dpi) + " dpi");
        ImageGuard page{test::BlankPage(1000, 300, c.dpi)};
        Line(page.image, {"the", "end."}, 12, 100, 40);
        Line(page.image, {c.character}, 12, 300, 40 + c.dpi / 4);
        EXPECT_EQ(CharactersOf(Read(page.get()).text), std::string("the end.") + c.character);
    }
}

// Systems of engraved music pages: the measure number at the start is read,
// and nothing of the notes beside it (a dotted note's dot on its band, a
// whole-note chord alone on its line).
TEST_F(PageReadingTest, NotesOfAMusicPageAreNotRead) {
    struct Crop {
        const char* file;
        int top;
        int height;
        const char* characters;
    };
    const Crop crops[] = {
        {"corpus/melodies.tif", 780, 220, "19"},
        {"corpus/musescore/sonatina-gonville.tif", 2232, 432, "13"},
        {"corpus/musescore/sonatina-bravura-200.tif", 1488, 288, "13"},
    };
    for (const Crop& crop : crops) {
        SCOPED_TRACE(crop.file);
        ImageGuard band{test::LoadEngravedBand(crop.file, crop.top, crop.height)};
        ASSERT_NE(band.image.m_pBits, nullptr);
        EXPECT_EQ(CharactersOf(Read(band.get()).text), crop.characters);
    }
}

TEST_F(PageReadingTest, AZoneTurnedHalfADegreeReadsLikeTheUprightOneWithBoxesOnItsPage) {
    ImageGuard upright{test::BlankPage(1500, 500, 300)};
    for (int k = 0; k < 3; ++k) Line(upright.image, {"the", "river", "runs", "to", "the", "sea"}, 12, 100, 60 + 65 * k);
    ImageGuard turned{};
    test::PagePlacement placement;
    ASSERT_TRUE(test::TurnPage(turned.image, upright.image, 0.5, placement));
    const Reading expected = Read(upright.get());
    const Reading reading = Read(turned.get());
    EXPECT_EQ(reading.text, expected.text);
    ASSERT_EQ(reading.boxes.size(), expected.boxes.size());
    for (std::size_t k = 0; k < reading.boxes.size(); ++k) {
        const OcrBox& want = expected.boxes[k];
        const test::PagePoint centre = test::PlacePoint(placement, want.left + want.width / 2.0, want.top + want.height / 2.0);
        const OcrBox& got = reading.boxes[k];
        EXPECT_NEAR(got.left + got.width / 2.0, centre.x, 2.0) << k;
        EXPECT_NEAR(got.top + got.height / 2.0, centre.y, 2.0) << k;
    }
}

TEST_F(PageReadingTest, APageWithoutInkReportsItsStartAndEndOnly) {
    ImageGuard page{test::BlankPage(800, 600, 300)};
    const Reading reading = Read(page.get());
    EXPECT_EQ(reading.answer, 0);
    EXPECT_EQ(reading.percents, (std::vector<int>{5, 100}));
    EXPECT_TRUE(reading.notes.empty());
    EXPECT_TRUE(reading.boxes.empty());
}

TEST_F(PageReadingTest, ACancelAtAnyProgressPointEndsTheRunThere) {
    ImageGuard page{test::BlankPage(2200, 700, 300)};
    for (int k = 0; k < 3; ++k) {
        Line(page.image, {"the", "river", "runs"}, 12, 100, 100 + 65 * k);
        Line(page.image, {"to", "the", "sea"}, 12, 1300, 100 + 65 * k);
    }
    const int points = static_cast<int>(Read(page.get()).percents.size());
    ASSERT_GT(points, 8);
    for (int call = 0; call < points; ++call) {
        SCOPED_TRACE(call);
        ResetWordOcr();
        OcrRecorder recorder;
        OcrRecorder::CancelAtCall() = call;
        EXPECT_EQ(OcrRunOnImage(page.get(), 0), 0);
        EXPECT_EQ(static_cast<int>(OcrRecorder::Percents().size()), call + 1);
        EXPECT_EQ(OcrRecorder::NotesAfterCancel(), 0);
    }
}

// Copies of a 200-dpi page with every two rows, or columns, made one.
ImageObject HalfCopy(const ImageObject& page, bool rows) {
    const int width = rows ? ImgGetWidth(&page) : ImgGetWidth(&page) / 2;
    const int height = rows ? ImgGetHeight(&page) / 2 : ImgGetHeight(&page);
    ImageObject copy = test::BlankPage(width, height, 200);
    ImgSetXDpi(&copy, rows ? 200 : 100);
    ImgSetYDpi(&copy, rows ? 100 : 200);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // A pixel is black when either of the two it stands for is.
            const int sx = rows ? x : 2 * x;
            const int sy = rows ? 2 * y : y;
            if (!test::InkBounds(page, sx, sy, rows ? sx : sx + 1, rows ? sy + 1 : sy).Empty()) ImgFillRect(&copy, x, y, 1, 1, 1);
        }
    }
    return copy;
}

TEST_F(PageReadingTest, FaxPagesReadLikeTheirSquareCopiesWithBoxesOnTheirOwnPixels) {
    ImageGuard square{test::BlankPage(1200, 360, 200)};
    for (int k = 0; k < 2; ++k) Line(square.image, {"the", "river", "runs", "to", "the", "sea"}, 14, 60, 40 + 60 * k);
    const Reading expected = Read(square.get());
    ASSERT_GT(expected.boxes.size(), 20u);
    for (const bool rows : {true, false}) {
        SCOPED_TRACE(rows ? "200 x 100" : "100 x 200");
        ImageGuard fax{HalfCopy(square.image, rows)};
        const Reading reading = Read(fax.get());
        EXPECT_EQ(reading.text, expected.text);
        ASSERT_EQ(reading.boxes.size(), expected.boxes.size());
        for (std::size_t k = 0; k < reading.boxes.size(); ++k) {
            const OcrBox& want = expected.boxes[k];
            const OcrBox& got = reading.boxes[k];
            const double sx = rows ? 1.0 : 0.5;
            const double sy = rows ? 0.5 : 1.0;
            EXPECT_NEAR(got.left, want.left * sx, 2.0) << k;
            EXPECT_NEAR(got.top, want.top * sy, 2.0) << k;
            EXPECT_NEAR(got.left + got.width, (want.left + want.width) * sx, 2.0) << k;
            EXPECT_NEAR(got.top + got.height, (want.top + want.height) * sy, 2.0) << k;
        }
    }
}

TEST_F(PageReadingTest, APageWithoutResolutionReadsAsThreeHundredDpi) {
    ImageGuard page{test::BlankPage(1400, 400, 300)};
    for (int k = 0; k < 2; ++k) Line(page.image, {"the", "river", "runs", "to", "the", "sea"}, 12, 100, 60 + 65 * k);
    const Reading expected = Read(page.get());
    // A BMP page whose header holds 0 pixels per metre keeps it.
    ImageShell* saved = ShellNew();
    ASSERT_NE(saved, nullptr);
    ImageObject copy;
    ASSERT_EQ(ImgCopy(&copy, page.get()), 0);
    ImgSetXPelsPerMeter(&copy, 0);
    ImgSetYPelsPerMeter(&copy, 0);
    ASSERT_EQ(PutInShell(saved, &copy), 0);
    ASSERT_EQ(ImgSaveBmp(Path("page.bmp"), saved), 0);
    ShellDelete(saved);
    std::uint16_t format = 0;
    test::ShellGuard loaded{ShellLoadBmpBilevel(Path("page.bmp"), &format)};
    ASSERT_NE(loaded.shell, nullptr);
    ImageObject* bmp = ShellGet(loaded.shell, 0);
    ASSERT_EQ(ImgGetXDpi(bmp), 0);
    ASSERT_EQ(ImgGetYDpi(bmp), 0);
    const Reading reading = Read(bmp);
    EXPECT_EQ(reading.text, expected.text);
    EXPECT_EQ(reading.notes.size(), expected.notes.size());
    EXPECT_EQ(reading.Count(kOcrTextSize, 12), expected.Count(kOcrTextSize, 12));
    ASSERT_EQ(reading.boxes.size(), expected.boxes.size());
    for (std::size_t k = 0; k < reading.boxes.size(); ++k) EXPECT_EQ(reading.boxes[k].left, expected.boxes[k].left);
}

TEST_F(PageReadingTest, AnAreaThatFailsEndsWithItsAreaEndAndTheRunGoesOn) {
    ImageGuard upright{test::BlankPage(1400, 300, 300)};
    Line(upright.image, {"the", "river", "runs"}, 12, 100, 60);
    ImageGuard turned{};
    test::PagePlacement placement;
    ASSERT_TRUE(test::TurnPage(turned.image, upright.image, 2.0, placement));
    // The straightened copy cannot be made (the allocations of the skew
    // measure pass first).
    bool failed = false;
    for (int passFirst = 0; passFirst < 8 && !failed; ++passFirst) {
        test::ReportRecorder::Reports().clear();
        OcrRecorder recorder;
        MemFailNextAllocations(1, passFirst);
        EXPECT_EQ(FindSkewing(turned.get(), 0, 100), kAreaDone);
        MemFailNextAllocations(0);
        failed = test::ReportRecorder::Has("AreaOcr", "Error while deskewing zone");
        if (!failed) continue;
        EXPECT_EQ(OcrRecorder::Text(), "|");
        EXPECT_EQ(OcrRecorder::Percents(), (std::vector<int>{100}));
    }
    EXPECT_TRUE(failed);
    {
        // An image the labelling refuses.
        ImageGuard color{};
        ASSERT_EQ(ImgAlloc(color.get(), 40, 40, kImgColor), 0);
        OcrRecorder recorder;
        EXPECT_EQ(AreaOcr(color.get(), 10, 55), kAreaDone);
        EXPECT_EQ(OcrRecorder::Text(), "|");
        EXPECT_EQ(OcrRecorder::Percents(), (std::vector<int>{55}));
        EXPECT_TRUE(test::ReportRecorder::Has("AreaOcr", "Error while blobifying subzone"));
    }
    // Every allocation of a run failing in turn: the run always ends, each
    // area it started is ended, and nothing is left behind.
    ImageGuard page{test::BlankPage(2200, 400, 300)};
    Line(page.image, {"the", "river"}, 12, 100, 100);
    Line(page.image, {"the", "sea"}, 12, 1300, 100);
    for (int passFirst = 0; passFirst < 12; ++passFirst) {
        SCOPED_TRACE(passFirst);
        ResetWordOcr();
        OcrRecorder recorder;
        MemFailNextAllocations(1, passFirst);
        EXPECT_EQ(OcrRunOnImage(page.get(), 0), 0);
        MemFailNextAllocations(0);
        EXPECT_EQ(OcrRecorder::Percents().back(), 100);
        EXPECT_GE(OcrRecorder::Count(kOcrLineEnd, 2), 1);
    }
}

}  // namespace
}  // namespace lyr
