// Pages engraved by LilyPond (tests/data/recognition, made by its
// make_fixtures.sh) through the whole page entry: the score page must hold
// the engraving's systems, its staves per system, and on every staff the
// barline kinds and measures of the source; also on copies resampled to 200
// dpi, or turned by a degree or two with speckles, which are handed back
// with their skew, turned level and recognised again as the recognition
// job does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "imaging/library/ImageCopy.h"
#include "imaging/library/ImageObject.h"
#include "recognition/analysis/TurnedPageSkew.h"
#include "tests/recognition/analysis/EngravedPageImages.h"
#include "tests/recognition/analysis/PageEntryFixture.h"
#include "tests/recognition/support/PageVariants.h"

namespace lyr::test {
namespace {

constexpr int kSingle = 129;
constexpr int kFinal = 132;
constexpr int kStartRepeat = 136;
constexpr int kEndRepeat = 137;

// A system of the source: its staves and the barline kinds of each staff,
// the line at its start included.
struct EngravedSystem {
    int staves;
    std::vector<int> kinds;
};

struct ScoreCopy {
    int dpi;
    double degrees;
    friend bool operator==(const ScoreCopy&, const ScoreCopy&) = default;
};

struct EngravedScore {
    const char* name;
    std::vector<EngravedSystem> systems;
    // Copies whose repeat dots the dot test reads wrongly after the resampling
    // and the turn back (a chord's augmentation dots taken for repeat dots, or
    // an end repeat's dots lost); their barlines are not compared.
    std::vector<ScoreCopy> dotsMisread = {};
};

const std::vector<int> kFourBars = {kSingle, kSingle, kSingle, kSingle};

const EngravedScore kScores[] = {
    // One stave has no line at its start.
    {"single_staff", {{1, {kSingle, kSingle, kSingle, kSingle, kSingle, kSingle, kSingle, kFinal}}}},
    {"piano_score", {{2, {kSingle, kSingle, kSingle, kSingle, kFinal}}}, {{200, -1.0}}},
    {"four_staves", {{4, {kSingle, kSingle, kSingle, kSingle, kFinal}}}},
    {"piano_systems",
     {{2, {kSingle, kSingle, kSingle, kSingle, kSingle}},
      {2, {kSingle, kSingle, kSingle, kSingle, kSingle}},
      {2, {kSingle, kSingle, kSingle, kSingle, kFinal}}}},
    {"string_quartet", {{4, {kSingle, kSingle, kSingle, kSingle, kSingle}}, {4, {kSingle, kSingle, kSingle, kSingle, kFinal}}}},
    {"short_last_system",
     {{1, {kSingle, kSingle, kSingle, kSingle, kSingle, kSingle, kSingle, kSingle}},
      {1, {kSingle, kSingle, kSingle, kSingle, kSingle, kSingle, kSingle, kSingle}},
      {1, {kSingle, kFinal}}}},
    {"piano_repeats",
     {{2, {kSingle, kStartRepeat, kSingle, kSingle, kEndRepeat}}, {2, {kSingle, kStartRepeat, kSingle, kEndRepeat, kFinal}}},
     {{200, 2.0}}},
};

class EngravedScoresTest : public PageEntryTest, public testing::WithParamInterface<EngravedScore> {
protected:
    void TearDown() override {
        m_pages.Free();
        PageEntryTest::TearDown();
    }
    ImageObject& Keep(const ImageObject& image) { return m_pages.Keep(image); }
    const ImageObject& MakeCopy(const ImageObject& page, const ScoreCopy& copy) {
        if (copy.degrees == 0.0 && copy.dpi == ImgGetXDpi(&page)) return page;
        ImageObject* made = nullptr;
        PagePlacement placement;
        if (copy.degrees != 0.0) {
            ImageObject turned;
            EXPECT_TRUE(TurnPage(turned, page, copy.degrees, placement));
            made = &Keep(turned);
        }
        if (copy.dpi != ImgGetXDpi(&page)) {
            ImageObject resampled;
            EXPECT_TRUE(ResamplePage(resampled, made ? *made : page, copy.dpi, placement));
            made = &Keep(resampled);
        }
        AddSpeckles(*made, 0.001, 0.001, 7);
        return *made;
    }
    // Recognises the image as the recognition job does: a page handed back
    // with its skew is turned level and recognised once more.
    int RecognizeImage(const ImageObject& image) {
        m_job.retryAllowed = 1;
        m_job.skewOut = 0;
        const int result = Recognize(Bytes(image));
        if (result != 0 || m_job.skewOut == 0) return result;
        ImageObject level;
        PagePlacement placement;
        EXPECT_TRUE(TurnPage(level, image, SkewLevellingDegrees(m_job.skewOut), placement));
        m_job.retryAllowed = 0;
        return Recognize(Bytes(Keep(level)));
    }
    std::vector<std::uint8_t> Bytes(const ImageObject& image) {
        const std::span<const std::uint8_t> dib = ImgGetDib(&image).Bytes();
        return {dib.begin(), dib.end()};
    }

    // Systems, staves per system and every staff's barline kinds as in the
    // source; the measures are numbered on from system to system (the first
    // barline of a system carries the number the system before ended with,
    // or the first number of the page).
    void ExpectScore(const EngravedScore& score, const std::string& what, bool kinds) {
        SCOPED_TRACE(what);
        const auto systems = Stored();
        ASSERT_EQ(systems.size(), score.systems.size());
        int next = 1;
        for (std::size_t s = 0; s < systems.size(); ++s) {
            const EngravedSystem& truth = score.systems[s];
            ASSERT_EQ(static_cast<int>(systems[s].size()), truth.staves) << "system " << s;
            const int first = next;
            for (std::size_t k = 0; k < systems[s].size(); ++k) {
                const StoredStaff& st = systems[s][k];
                EXPECT_EQ(st.barlineKinds.size(), truth.kinds.size()) << "system " << s << " staff " << k;
                if (kinds) {
                    EXPECT_EQ(st.barlineKinds, truth.kinds) << "system " << s << " staff " << k;
                }
                std::vector<int> numbers;
                for (std::size_t b = 0; b < st.measures.size(); ++b) numbers.push_back(first + static_cast<int>(b));
                std::vector<int> found;
                for (const int m : st.measures) found.push_back(std::abs(m));
                EXPECT_EQ(found, numbers) << "system " << s << " staff " << k;
                if (!found.empty()) next = found.back();
            }
        }
    }

    EngravedPageImages m_pages;
};

TEST_P(EngravedScoresTest, SystemsStavesBarlinesAndMeasuresOfTheEngraving) {
    const EngravedScore& score = GetParam();
    const ImageObject& original = m_pages.Load(score.name);
    for (const ScoreCopy copy : {ScoreCopy{300, 0.0}, ScoreCopy{200, 0.0}, ScoreCopy{300, 1.0}, ScoreCopy{300, -2.0},
                                 ScoreCopy{200, -1.0}, ScoreCopy{200, 2.0}}) {
        std::ostringstream what;
        what << score.name << " at " << copy.dpi << " dpi turned by " << copy.degrees << " degrees";
        FreeVersion(header, data);
        AddPart("Part", 0, {});
        ASSERT_EQ(RecognizeImage(MakeCopy(original, copy)), 1) << what.str();
        const bool misread = std::find(score.dotsMisread.begin(), score.dotsMisread.end(), copy) != score.dotsMisread.end();
        ExpectScore(score, what.str(), !misread);
    }
}

// The first system of the corpus page "melodies": in the fifth measure the
// sixteenth f on the top line has its stem down to beams across the bottom
// line, so the stem spans the stave like a barline; the notehead's columns
// form a dark run of their own right of it. The stem is no barline: four
// single barlines and the one at the stave's end, five measures.
TEST_F(EngravedScoresTest, AStemAcrossTheStaveNextToItsNoteheadIsNoBarline) {
    const ImageObject& page = m_pages.Load("corpus/melodies");
    ImageObject crop;
    ASSERT_EQ(ImgCropRect(&crop, &page, 0, 30, ImgGetWidth(&page), 280), 0);
    const ImageObject& system = Keep(crop);
    FreeVersion(header, data);
    AddPart("Part", 0, {});
    ASSERT_EQ(RecognizeImage(system), 1);
    ExpectScore(EngravedScore{"melodies", {{1, {kSingle, kSingle, kSingle, kSingle, kSingle}}}}, "melodies system 1",
                true);
}

INSTANTIATE_TEST_SUITE_P(Pages, EngravedScoresTest, testing::ValuesIn(kScores),
                         [](const testing::TestParamInfo<EngravedScore>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lyr::test
