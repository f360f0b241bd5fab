// Engraved songs recognised through the page entry and the symbol localizer
// with Text on: the words of score_texts.ly (title, composer, tempo word,
// instrument names, "D.C. al Fine", two verses of lyrics) in the page's text
// context with their boxes, their boxes in the localizer's text zones when
// the stages run, and the job's page left as it came.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "imaging/library/DibHeader.h"
#include "imaging/library/ImageObject.h"
#include "imaging/library/ImageResults.h"
#include "ocr/TextRecognitionContext.h"
#include "ocr/TextRecognitionDriver.h"
#include "ocr/engine/BilevelBits.h"
#include "ocr/engine/Dictionary.h"
#include "platform/core/HookSlot.h"
#include "recognition/ImageFileRecognition.h"
#include "recognition/RecognitionSteps.h"
#include "recognition/analysis/PageAnalysisEntry.h"
#include "recognition/analysis/PageRecognitionHooks.h"
#include "recognition/analysis/RecognitionPageSource.h"
#include "recognition/localizer/Localizer.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/Rect16.h"
#include "store/undo/UndoRing.h"
#include "tests/ocr/engine/DictionaryPaths.h"
#include "tests/recognition/support/PageVariants.h"
#include "tests/recognition/support/PrintedWords.h"
#include "tests/recognition/support/RecognitionHarness.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {
namespace {

// The program's text recognition, watched: the words of the page's context
// as they stand when the page ends, one list a run of the page entry (a page
// handed back with its skew runs twice).
class WatchedText final : public TextRecognitionHooks {
public:
    int Prepare(std::span<const std::uint8_t> pageDib, int language) override {
        ++prepared;
        return TextRecognitionDriverHooks().Prepare(pageDib, language);
    }
    void FindTextZones() override {
        TextRecognitionDriverHooks().FindTextZones();
        zonesAfterPass.push_back(TheLocalizer().TextZones().GetCount());
    }
    void End() override {
        if (const TextRecognitionContext* context = TextRecContext())
            runs.emplace_back(context->Words().begin(), context->Words().end());
        TextRecognitionDriverHooks().End();
    }

    int prepared = 0;
    std::vector<int> zonesAfterPass;  // the localizer's text zones after each text pass
    std::vector<std::vector<TextWord>> runs;
};

std::vector<RECT> TextZonesNow() {
    std::vector<RECT> zones;
    const CTextZoneList& list = TheLocalizer().TextZones();
    for (int i = 0; i < list.GetCount(); ++i) zones.push_back(list.GetEntry(i).m_rcBox);
    return zones;
}

// The page's packed bytes with the palette's entries swapped and every bit
// turned: the same picture, black first.
std::vector<std::uint8_t> BlackFirst(std::span<const std::uint8_t> dib) {
    std::vector<std::uint8_t> bytes(dib.begin(), dib.end());
    const std::size_t palette = ReadInfoHeader(dib)->biSize;
    for (std::size_t i = 0; i < 4; ++i) std::swap(bytes[palette + i], bytes[palette + 4 + i]);
    for (std::size_t i = palette + 8; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(~bytes[i]);
    return bytes;
}

// A white-first bilevel page of `width` × `height` whose pixel (x, y), y
// downward, is black when `black` says so; `pelsPerMeter` 0 for a page
// without a resolution.
template <class Black>
std::vector<std::uint8_t> MadePage(int width, int height, int pelsPerMeter, Black black) {
    BitmapInfoHeader info;
    info.biWidth = width;
    info.biHeight = height;
    info.biBitCount = 1;
    info.biXPelsPerMeter = info.biYPelsPerMeter = pelsPerMeter;
    const std::size_t stride = DibRowBytes(1, width);
    std::vector<std::uint8_t> dib(BitmapInfoHeader::kSize + 8 + stride * static_cast<std::size_t>(height), 0);
    WriteInfoHeader(dib, info);
    for (std::size_t i = 0; i < 3; ++i) dib[BitmapInfoHeader::kSize + i] = 255;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = dib.data() + BitmapInfoHeader::kSize + 8 + stride * static_cast<std::size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x)
            if (black(x, y)) row[x / 8] = static_cast<std::uint8_t>(row[x / 8] | (0x80 >> (x % 8)));
    }
    return dib;
}

constexpr int k300Dpi = 11811;  // pixels a metre

class PageTextPassTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (*kBuiltDictionaryFolder == '\0') GTEST_SKIP() << "the build made no dictionaries";
        SetTextDictionaryFolder(kBuiltDictionaryFolder);
    }
    void TearDown() override {
        OcrLoadDictionary(kLanguageNone, nullptr);
        SetTextDictionaryFolder(".");
    }

    // The page through the page entry as a job of the harness's score, with
    // Text on in English; the job's bytes are the caller's.
    int RunJob(RecognitionHarness& harness, std::span<const std::uint8_t> bytes) {
        RecognitionJob job;
        job.pageDib = bytes;
        job.imagePath = "page.tif";
        job.textOn = 1;
        job.language = kLanguageEnglish;
        EmfResetCursor(harness.Data(), 0);
        EmfSeekPart(harness.Data(), 0, 0);
        return RecognizePageImage(harness.Header(), harness.Data(), job);
    }

    WatchedText m_text;
    ScopedHook<TextRecognitionHooks> m_install{TextRecognitionSlot(), &m_text};
    RecordingMessageSink m_messages;
};

struct EngravedVariant {
    const char* file;       // the page as engraved
    const char* words;      // its printed words
    double degrees;         // a scanned copy turned by this much (0: the file itself)
    double scale;           // the file's scale against the words' 300 dpi
    int least;              // words read right, of 47
};

// The users' goal is 95 % of the words at 300 dpi (45 of 47). The page
// context reads the page as the page entry hands it, specks and all (the
// engine's own test cleans the scanned copies first, and reaches 95 % to
// 100 % there): the 200-dpi engravings and the turned copies keep the words
// reached here (Dec 2026: 200 dpi 47 and 46; turned 1° and 2° 44 and 43,
// Bookman 42 and 38). The tables trained with scanned drawings raised every
// variant but Bookman turned 2° (41 before): there its "i", "l" and "F" were
// already read weakly and now tip ("is" dropped, "tight", and the composer's
// two words under the word list's confidence). A word's box on a turned copy
// is checked against the box of its turned ink (the title's was 2 to 3.5
// pixels off the box around its turned corners; 45, 44, 43 and 39 since).
// "Cello" and "Voice" (turned 1° and 2°) were in no zone read, their tiles
// purged with the web of specks around them; kept by their letters since
// (46, 45, 44 and 41: Bookman turned 2° also gets back the composer's two
// words and "goes"). The measure number "5" of
// the copy turned by 1° is read in its line, in its place, but with a
// character score below 60, and the word list drops it. Both 300-dpi pages
// are read whole (47) since the bold "Andante", whose "A" and "n" touch at
// their serifs, keeps its feet; the floor keeps that. On the page engraved
// at 200 dpi a word's box is checked against that page's ink: Bookman's
// "Song", read to the pixel, was 2.3 pixels off its box scaled from 300 dpi.
constexpr int kReached300 = 47;

class EngravedPageTextTest : public PageTextPassTest, public ::testing::WithParamInterface<EngravedVariant> {};

TEST_P(EngravedPageTextTest, EveryPrintedWordIsInTheContextAndItsBoxAmongTheTextZones) {
    const EngravedVariant& variant = GetParam();
    const std::vector<PrintedWord> truth = PrintedWordsOf(variant.words);
    ASSERT_EQ(truth.size(), 47u);
    ImageObject original = LoadEngravedPage(variant.file);
    ASSERT_NE(original.m_pBits, nullptr);
    ImageObject turned{}, copy{};
    PagePlacement placement;
    placement.scale = variant.scale;
    const ImageObject* page = &original;
    if (variant.degrees != 0.0) {
        ASSERT_TRUE(ScannedCopy(copy, turned, original, variant.degrees, &placement));
        page = &copy;
    }

    RecognitionHarness harness;
    harness.ReadText(true, kLanguageEnglish);
    std::vector<RECT> zones;
    harness.AfterStemEnds([&] { zones = TextZonesNow(); });
    const PageRecognition result = harness.Recognize(*page);
    EXPECT_EQ(result.result, 1);
    ASSERT_FALSE(m_text.runs.empty());

    // The words of the page as handed in (a page turned level for a retry
    // is read again, its words are the last run's).
    const std::vector<TextWord>& read = m_text.runs.front();
    int right = 0;
    std::string misses;
    for (const PrintedWord& word : truth) {
        // On a turned copy the box around the word's turned ink; on a page
        // engraved at 200 dpi the ink of that page near the word's box
        // scaled from 300 dpi (a glyph's pixels round differently there).
        const WordBox scaled = PlacedBox(word.box, placement);
        const WordBox near{scaled.left - 2, scaled.top - 2, scaled.right + 2, scaled.bottom + 2};
        const WordBox want = variant.degrees != 0.0  ? PlacedInkBox(original, word.box, placement)
                             : variant.scale != 1.0 ? PlacedInkBox(original, near, PagePlacement{})
                                                    : scaled;
        const TextWord* best = nullptr;
        double most = 0.0;
        for (const TextWord& candidate : read) {
            const WordBox box{static_cast<double>(candidate.box.left), static_cast<double>(candidate.box.top),
                              static_cast<double>(candidate.box.right - 1), static_cast<double>(candidate.box.bottom - 1)};
            if (const double shared = SharedArea(box, want); shared > most) {
                most = shared;
                best = &candidate;
            }
        }
        if (best == nullptr) {
            misses += word.text + " (not found); ";
            continue;
        }
        // Within 2 pixels; on a turned copy the centre of the box around the word's ink, whose edges
        // follow the specks and the resampling.
        const double left = best->box.left, top = best->box.top, right_ = best->box.right - 1.0,
                     bottom = best->box.bottom - 1.0;
        const bool placed =
            variant.degrees == 0.0
                ? std::fabs(left - want.left) <= 2 && std::fabs(right_ - want.right) <= 2 &&
                      std::fabs(top - want.top) <= 2 && std::fabs(bottom - want.bottom) <= 2
                : std::fabs((left + right_ - want.left - want.right) / 2) <= 2 &&
                      std::fabs((top + bottom - want.top - want.bottom) / 2) <= 2;
        if (best->text == word.text && placed) {
            ++right;
        } else {
            misses += word.text + " as " + best->text + (placed ? "" : " (box)") + "; ";
        }
    }
    const double share = static_cast<double>(right) / static_cast<double>(truth.size());
    std::printf("%s turned %.0f: %.1f %% of the words right through the page entry; missed: %s\n", variant.file,
                variant.degrees, 100 * share, misses.c_str());
    EXPECT_GE(right, variant.least) << misses;

    // At the stages the localizer's text zones are the boxes of the words
    // the page's last run kept, and none lies across a staff.
    const std::vector<TextWord>& kept = m_text.runs.back();
    EXPECT_EQ(zones.size(), kept.size());
    for (const TextWord& word : kept) {
        CShortRect box{};
        box.FromRect(&word.box);
        RECT want{};
        ShortRectToRect(&want, &box);
        EXPECT_NE(std::find(zones.begin(), zones.end(), want), zones.end()) << word.text;
    }
    for (const CShortRect& staff : result.staffRects) {
        for (const RECT& zone : zones) {
            const bool across = zone.left < staff.right && staff.left < zone.right && zone.top < staff.bottom &&
                                staff.top < zone.bottom && zone.top <= staff.top && zone.bottom >= staff.bottom;
            EXPECT_FALSE(across) << "a zone " << zone.left << "," << zone.top << "-" << zone.right << "," << zone.bottom
                                 << " across the staff at " << staff.top;
        }
    }
    ImgFreeData(&copy);
    ImgFreeData(&turned);
    ImgFreeData(&original);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, EngravedPageTextTest,
    ::testing::Values(EngravedVariant{"score_texts.tif", "score_texts", 0.0, 1.0, kReached300},
                      EngravedVariant{"score_texts_bookman.tif", "score_texts_bookman", 0.0, 1.0, kReached300},
                      EngravedVariant{"score_texts-200.tif", "score_texts", 0.0, 200.0 / 300.0, 47},
                      EngravedVariant{"score_texts_bookman-200.tif", "score_texts_bookman", 0.0, 200.0 / 300.0, 47},
                      EngravedVariant{"score_texts.tif", "score_texts", 1.0, 1.0, 46},
                      EngravedVariant{"score_texts.tif", "score_texts", 2.0, 1.0, 45},
                      EngravedVariant{"score_texts_bookman.tif", "score_texts_bookman", 1.0, 1.0, 44},
                      EngravedVariant{"score_texts_bookman.tif", "score_texts_bookman", 2.0, 1.0, 41}));

// Crops of generated pages (scripts/fresh_corpus, the seed and engraving in
// the file's comment below) whose printed words the page pass read wrong;
// each word must be in the context as printed.
struct CropWords {
    const char* file;
    std::vector<std::string> words;
};

class GeneratedCropTextTest : public PageTextPassTest, public ::testing::WithParamInterface<CropWords> {};

TEST_P(GeneratedCropTextTest, ThePrintedWordsAreReadAsPrinted) {
    ImageObject page = LoadEngravedPage(GetParam().file);
    ASSERT_NE(page.m_pBits, nullptr);
    RecognitionHarness harness;
    harness.ReadText(true, kLanguageEnglish);
    harness.Recognize(page);
    ImgFreeData(&page);
    ASSERT_FALSE(m_text.runs.empty());
    std::vector<std::string> read;
    std::string all;
    for (const TextWord& word : m_text.runs.front()) {
        read.push_back(word.text);
        all += word.text + " | ";
    }
    for (const std::string& word : GetParam().words)
        EXPECT_NE(std::find(read.begin(), read.end(), word), read.end()) << word << " among: " << all;
}

// Seed 4509, piece 782588599, MuseScore 3 with Bravura, 300 dpi, the top
// 640 rows: the tempo "Allegro moderato" in bold; "moderato", in no word
// list the dictionaries are made of, was read as the English "moderate".
//
// Seed 4501, piece 608524380, MuseScore 3 with Bravura, 300 dpi, rows 768 to
// 1847: three systems of one staff with lyrics close under them. Bravura's
// small heads ink a tenth of a system's tiles; the system of the first and
// second rows was purged as sparse line art, and with it the lyrics joined
// to its zone by the stems. The last row's words ("we love love star over
// over away") have three letters that reach the top line: the fit of the
// long line's tops took in letters of the x-height, and "love" read "IOVC".
//
// Seed 11583, piece 1962822154, MuseScore 3 with Bravura, 200 dpi, the top
// 700 rows: the tempo "Con moto" in bold over a system of three staves. The
// area holding it measures its shapes' mean width at 6 to 7 pixels, a
// letter's at 200 dpi; the least size of lettering was 8 pixels whatever the
// resolution, a 300-dpi letter's, so the whole area went as a picture.
//
// Seed 1423672284, piece 445857844, MuseScore 3 with Gonville, 200 dpi, the
// top 420 rows: the title and the composer "Lena Kovac". At 200 dpi the
// serif face's hairlines are gone and its letters fall into pieces that
// stand a quarter of the letter's height apart (an n's two stems, a v's two
// strokes), farther than the pieces of one letter were let stand, so the
// names read "Lelltt Koxrac".
INSTANTIATE_TEST_SUITE_P(
    Crops, GeneratedCropTextTest,
    ::testing::Values(CropWords{"words-tempo-moderato-bravura.tif", {"Allegro", "moderato", "Nocturne", "Two", "Mira"}},
                      CropWords{"words-lyrics-under-staves-bravura.tif",
                                {"far", "softly", "light", "hill", "wind", "the", "we", "love", "star", "over", "away"}},
                      CropWords{"words-tempo-200-bravura.tif", {"Con", "moto", "Waltz", "Two"}},
                      CropWords{"words-composer-200-gonville.tif", {"Nocturne", "Hill", "Lena", "Kovac"}}));

// The truth of a turned copy: a tall word's shape (a bar of x-height with a
// descender at its right end only, as "Evening") turned 2° is where its ink
// lies on the turned page, not where the corners of its box go; those reach
// several pixels below the ink on the descender-free left.
TEST(TurnedWordTruth, IsTheBoxOfTheWordsInkOnTheTurnedPage) {
    ImageObject page{};
    ASSERT_EQ(ImgAlloc(&page, 400, 800, kImgBilevel), kImgOk);
    ImgSetXDpi(&page, 300);
    ImgSetYDpi(&page, 300);
    const WordBox word{200, 150, 499, 209};
    for (int y = 150; y <= 209; ++y)
        for (int x = 200; x <= 499; ++x)
            if (y < 190 || x >= 470) SetBlackPixel(&page, x, y);
    ImageObject turned{};
    PagePlacement placement;
    ASSERT_TRUE(TurnPage(turned, page, 2.0, placement));
    const WordBox corners = PlacedBox(word, placement);
    const WordBox truth = PlacedInkBox(page, word, placement);
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    for (int y = std::max(0, static_cast<int>(corners.top) - 4);
         y <= std::min(ImgGetHeight(&turned) - 1, static_cast<int>(corners.bottom) + 4); ++y)
        for (int x = std::max(0, static_cast<int>(corners.left) - 4);
             x <= std::min(ImgGetWidth(&turned) - 1, static_cast<int>(corners.right) + 4); ++x)
            if (BlackPixel(&turned, x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    for (const auto& [edge, ink] : {std::pair{truth.left, left}, {truth.top, top}, {truth.right, right}, {truth.bottom, bottom}})
        EXPECT_LE(std::fabs(edge - ink), 1.5) << edge << " against the ink's " << ink;
    EXPECT_GT(corners.bottom - bottom, 5.0);
    // Upright, both are the word's box.
    const WordBox upright = PlacedInkBox(page, word, PagePlacement{});
    EXPECT_EQ(std::tie(upright.left, upright.top, upright.right, upright.bottom),
              std::tie(word.left, word.top, word.right, word.bottom));
    ImgFreeData(&turned);
    ImgFreeData(&page);
}

// A page that fails after its text pass (a title without staves: its
// staves cannot be written) leaves no text zones to the next page.
TEST_F(PageTextPassTest, TheNextPageStartsWithoutTheZonesOfAPageThatFailedAfterItsTextPass) {
    ImageObject title = LoadEngravedBand("score_texts.tif", 60, 220);
    ImageObject music = LoadEngravedPage("single_staff.tif");
    ASSERT_TRUE(title.m_pBits && music.m_pBits);
    RecognitionHarness harness;
    int zones = -1;
    harness.AfterStemEnds([&] { zones = TheLocalizer().TextZones().GetCount(); });

    harness.ReadText(true, kLanguageEnglish);
    const PageRecognition failed = harness.Recognize(title);
    EXPECT_EQ(failed.result, 0);
    ASSERT_EQ(m_text.runs.size(), 1u);
    EXPECT_FALSE(m_text.runs[0].empty()) << "the title was read";
    EXPECT_EQ(m_text.zonesAfterPass, std::vector<int>{static_cast<int>(m_text.runs[0].size())}) << "its zones were there";
    EXPECT_EQ(zones, -1) << "the stages never ran";

    harness.ReadText(false);
    EXPECT_EQ(harness.Recognize(music).result, 1);
    EXPECT_EQ(zones, 0);
    EXPECT_EQ(m_text.prepared, 1);
    ImgFreeData(&music);
    ImgFreeData(&title);
}

// The job's page is read, never written: as it came, black first or not,
// also when the text pass is cancelled; a black-first page is read as the
// same words.
TEST_F(PageTextPassTest, TheJobsPageBytesStayAsTheyCame) {
    ImageObject page = LoadEngravedPage("score_texts.tif");
    ASSERT_TRUE(page.m_pBits);
    const std::span<const std::uint8_t> dib = ImgGetDib(&page).Bytes();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool cancel;
    };
    const std::vector<Case> cases = {{"white first", {dib.begin(), dib.end()}, false},
                                     {"black first", BlackFirst(dib), false},
                                     {"cancelled", {dib.begin(), dib.end()}, true}};
    std::vector<std::string> texts[2];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_text.runs.clear();
        RecognitionHarness harness;
        harness.Progress().m_bCancel = c.cancel;
        const std::vector<std::uint8_t> bytes = c.bytes;
        EXPECT_EQ(RunJob(harness, bytes), c.cancel ? 0 : 1);
        EXPECT_EQ(bytes, c.bytes);
        ASSERT_EQ(m_text.runs.size(), 1u);
        if (c.cancel) {
            EXPECT_LT(m_text.runs[0].size(), 5u) << "the text pass stopped";
            continue;
        }
        for (const TextWord& word : m_text.runs[0]) texts[&c == &cases[0] ? 0 : 1].push_back(word.text);
    }
    EXPECT_GE(texts[0].size(), 40u);
    EXPECT_EQ(texts[0], texts[1]);
    ImgFreeData(&page);
}

}  // namespace
}  // namespace lyr::test

namespace lyr::test {
namespace {

// A job of one score part holding one page, read with Text on in English.
class OnePageSource final : public RecognitionPageSource {
public:
    explicit OnePageSource(std::span<const std::uint8_t> page) : m_page(page) {}
    int FirstPage(RecognitionJob& job) override {
        job = RecognitionJob{};
        job.imagePath = "bad.tif";
        return kPageSourceScorePart;
    }
    int NextPage(RecognitionJob& job) override {
        if (m_given) return kPageSourceEnd;
        m_given = true;
        job.pageDib = m_page;
        job.textOn = 1;
        job.language = kLanguageEnglish;
        job.retryAllowed = 1;
        return kPageSourcePage;
    }
    int RotatePage(RecognitionJob&, int) override { return kPageSourceEnd; }
    void KeepResult(const RecognitionJob&) override {}

private:
    std::span<const std::uint8_t> m_page;
    bool m_given = false;
};

// A new score of no parts, as a recognition into a new score starts.
struct NewScore {
    NewScore() { SetCurrentScore(header); }
    ~NewScore() {
        EmfResetCursor(data, kEditRow);
        EmfFreeAllParts(header, data);
        EmfFreeScoreHeader(header);
        SetCurrentScore({});
    }
    NewScore(const NewScore&) = delete;
    NewScore& operator=(const NewScore&) = delete;
    // The pages of every part.
    int Pages() {
        int pages = 0;
        EmfResetCursor(data, kEditRow);
        for (int part = 0; EmfSeekPart(data, kEditRow, part); ++part) pages += EmfPageCount(data, kEditRow);
        return pages;
    }

    ScoreHeader header = EmfAllocScoreHeader();
    ScoreData data = EmfInitScoreHeader(header);
};

// Pages no scanner of music should deliver, recognised with Text on: each
// ends with the page entry's own answer (recognised, or failed with one of
// its messages and the job's "Recognition failed for this page"), the text
// pass ended with it, no page in the score from a failed one, and the job's
// bytes as they came.
TEST_F(PageTextPassTest, BadPagesEndWithThePageEntrysOwnAnswersAndLeaveTheJobsBytes) {
    std::mt19937 random(5u);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    std::vector<int> noise(1240 * 1754);
    for (int& pixel : noise) pixel = chance(random) < 0.01 ? 1 : 0;
    ImageObject staff = LoadEngravedPage("single_staff.tif");
    ASSERT_TRUE(staff.m_pBits);
    std::vector<std::uint8_t> unresolved(ImgGetDib(&staff).Bytes().begin(), ImgGetDib(&staff).Bytes().end());
    BitmapInfoHeader info = *ReadInfoHeader(unresolved);
    info.biXPelsPerMeter = info.biYPelsPerMeter = 0;
    WriteInfoHeader(unresolved, info);
    ImgFreeData(&staff);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> page;
    };
    const std::vector<Case> cases = {
        // A photograph made black and white by dithering: a shaded disc on a gradient.
        {"photo-like", MadePage(1240, 1754, k300Dpi,
                                [](int x, int y) {
                                    static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
                                    const double dx = x - 620.0, dy = y - 800.0;
                                    double level = 0.2 + 0.6 * y / 1754.0;
                                    if (dx * dx + dy * dy < 400.0 * 400.0) level = 0.9 - 0.5 * (dx + dy + 800) / 1600;
                                    return level > (kBayer[y % 4][x % 4] + 0.5) / 16.0;
                                })},
        {"without resolution", unresolved},
        {"1 x 1", MadePage(1, 1, k300Dpi, [](int, int) { return true; })},
        {"only noise", MadePage(1240, 1754, k300Dpi, [&](int x, int y) { return noise[static_cast<std::size_t>(y * 1240 + x)] != 0; })},
    };
    const std::vector<std::string> allowed = {std::string(kPageBitmapText), std::string(kPageTooLargeText),
                                              std::string(kAnalysisMemoryText), std::string(kPageFailedText)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.Clear();
        m_text.runs.clear();
        RecognitionHarness harness;
        NewScore score;
        const std::vector<std::uint8_t> bytes = c.page;
        OnePageSource source(bytes);
        const int pages = RecognizeImageFiles(score.header, source);
        std::printf("%s: %d pages, %zu words, %zu messages\n", c.name, pages,
                    m_text.runs.empty() ? std::size_t{0} : m_text.runs[0].size(), m_messages.Messages().size());
        EXPECT_EQ(bytes, c.page);
        EXPECT_EQ(m_text.runs.size(), 1u) << "the text pass ran and ended with the page";
        EXPECT_EQ(TextRecIsActive(), 0);
        for (const Message& message : m_messages.Messages())
            EXPECT_NE(std::find(allowed.begin(), allowed.end(), message.text), allowed.end()) << message.text;
        EXPECT_EQ(score.Pages(), std::max(pages, 0));
        if (pages <= 0) {
            EXPECT_FALSE(m_messages.Messages().empty()) << "a failed page is told";
        }
    }
}

}  // namespace
}  // namespace lyr::test
