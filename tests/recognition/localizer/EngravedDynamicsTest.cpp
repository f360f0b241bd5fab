// The dynamics pass on an engraved page with a violin's dynamics (pp to sfz)
// and a piano's sustain pedal signs, as engraved and as a turned, speckled
// 200-dpi scan: what each mark list holds after the pass, per system, against
// what LilyPond engraved. The references of the marks were not made from
// LilyPond's glyphs, so this measures recall and precision; it does not tune.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "imaging/library/ImageObject.h"
#include "model/score/DocumentSettings.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/RecognitionOptions.h"
#include "tests/recognition/support/PageVariants.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

constexpr std::array<const char*, 11> kMarkNames = {"pp", "p", "mp", "fp", "mf", "f", "ff", "sfz", "sf", "Ped", "star"};

// Per system, how many of each mark LilyPond engraved.
using MarkCounts = std::map<std::string, int>;
const std::vector<MarkCounts> kEngraved = {
    {{"pp", 1}, {"p", 1}, {"mp", 1}, {"mf", 1}, {"Ped", 2}, {"star", 2}},
    {{"f", 1}, {"ff", 1}, {"fp", 1}, {"sf", 1}, {"Ped", 2}, {"star", 2}},
    {{"sfz", 1}},
};

struct PageCase {
    const char* file;
    double degrees = 0.0;  // turned, resampled to 200 dpi and speckled when not 0
    int leastRight = 0;    // marks found in the right system when this was written
};

struct Rates {
    int engraved = 0;
    int found = 0;
    int right = 0;
};

class EngravedDynamicsTest : public ::testing::TestWithParam<PageCase> {
protected:
    void SetUp() override {
        m_savedOptions = DocumentSettings().Word(42);
        DocumentSettings().SetWord(42, static_cast<std::uint16_t>(m_savedOptions | kOptionPedals));
    }
    void TearDown() override { DocumentSettings().SetWord(42, m_savedOptions); }

private:
    std::uint16_t m_savedOptions = 0;
};

TEST_P(EngravedDynamicsTest, MarksPerSystem) {
    const PageCase& c = GetParam();
    ImageObject original = LoadEngravedPage(c.file);
    ASSERT_TRUE(original.m_pBits) << c.file;
    ImageObject turned;
    ImageObject scanned;
    const ImageObject* page = &original;
    if (c.degrees != 0.0) {
        ASSERT_TRUE(ScannedCopy(scanned, turned, original, c.degrees));
        page = &scanned;
    }
    // What the lists hold once the dynamics pass has run: per list, the stave of each entry.
    std::array<std::vector<int>, 11> found;
    RecognitionHarness harness;
    harness.AfterStemEnds([&] {
        auto lists = TheLocalizer().DynamicMarks().All();
        for (std::size_t i = 0; i < lists.size(); ++i) {
            found[i].clear();
            for (int e = 0; e < lists[i]->GetCount(); ++e) found[i].push_back(lists[i]->GetEntry(e).m_nStave);
        }
    });
    const PageRecognition result = harness.Recognize(*page);
    ImgFreeData(&scanned);
    ImgFreeData(&turned);
    ImgFreeData(&original);
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.systems, (std::vector<int>{3, 3, 3}));

    std::map<std::string, Rates> rates;
    for (std::size_t system = 0; system < kEngraved.size(); ++system)
        for (const auto& [name, count] : kEngraved[system]) rates[name].engraved += count;
    for (std::size_t i = 0; i < found.size(); ++i) {
        std::vector<int> perSystem(kEngraved.size(), 0);
        for (int stave : found[i]) ++perSystem[static_cast<std::size_t>(stave / 3)];
        Rates& r = rates[kMarkNames[i]];
        for (std::size_t system = 0; system < perSystem.size(); ++system) {
            r.found += perSystem[system];
            const auto engraved = kEngraved[system].find(kMarkNames[i]);
            r.right += std::min(perSystem[system], engraved == kEngraved[system].end() ? 0 : engraved->second);
        }
    }
    int right = 0, foundAll = 0, engravedAll = 0;
    for (const auto& [name, r] : rates) {
        engravedAll += r.engraved;
        std::printf("%s %-4s engraved %d found %d right %d\n", c.file, name.c_str(), r.engraved, r.found, r.right);
        right += r.right;
        foundAll += r.found;
    }
    std::printf("%s turned %.1f: %d of %d found right, %d engraved\n", c.file, c.degrees, right, foundAll,
                engravedAll);
    // No mark is taken for another, and recall does not fall below what it was.
    EXPECT_EQ(right, foundAll);
    EXPECT_GE(right, c.leastRight);
}

INSTANTIATE_TEST_SUITE_P(Pages, EngravedDynamicsTest,
                         ::testing::Values(PageCase{"dynamics_pedals.tif", 0.0, 11},
                                           PageCase{"dynamics_pedals-200.tif", 0.0, 5},
                                           PageCase{"dynamics_pedals.tif", 1.5, 5},
                                           PageCase{"dynamics_pedals.tif", -2.0, 2}));

}  // namespace
}  // namespace lyr::test
