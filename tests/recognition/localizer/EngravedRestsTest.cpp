// The rest and vertical-run recognisers on engraved pages: the rests the page
// driver's sign stage writes per staff and class, the stemless heads (whole
// notes and their chords) a dispatcher run once the stems are traced
// collects with their staff steps, and the stemless chords the sign stage
// writes, against what LilyPond engraved. The rule tables were not made from
// LilyPond's glyphs: this measures recall and precision; it does not tune.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "imaging/library/ImageObject.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/AnalysisPage.h"
#include "recognition/localizer/CandidateDispatcher.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/BoxProfiles.h"
#include "recognition/localizer/RecPageContext.h"
#include "recognition/localizer/RestRecognizer.h"
#include "recognition/localizer/VerticalRunRecognizer.h"
#include "tests/recognition/support/PageVariants.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

// The sign stage's option word: everything but the dynamics.
constexpr std::uint32_t kSignStageOptions = 0xFFFFFFFFu & ~0x60u;

struct FoundRest {
    int stave = 0;
    RECT box{};
    int restClass = 0;
};
struct FoundHeads {
    int stave = 0;
    std::vector<int> steps;
};

// A dispatcher that keeps what it stores and collects to itself: the page
// driver's own sign stage fills the localizer afterwards.
class RecordingDispatcher : public CCandidateDispatcher {
public:
    using CCandidateDispatcher::CCandidateDispatcher;
    std::vector<FoundRest> rests;
    std::vector<FoundHeads> heads;

protected:
    void StoreRest(int stave, const RECT& box, int restClass) override { rests.push_back({stave, box, restClass}); }
    void CollectArpeggioPiece(int, const RECT&) override {}
    void CollectVerticalRun(int stave, const CVerticalRunRecognizer& run) override {
        FoundHeads found{stave, {}};
        for (int i = 0; i < run.GetCount(); ++i) found.steps.push_back(run.Step(i));
        heads.push_back(found);
    }
};

struct Scan {
    std::vector<FoundHeads> heads;
    PageRecognition result;
};

Scan ScanPage(const char* file, double degrees) {
    Scan scan;
    ImageObject original = LoadEngravedPage(file);
    EXPECT_TRUE(original.m_pBits) << file;
    if (!original.m_pBits) return scan;
    ImageObject turned, scanned;
    const ImageObject* page = &original;
    if (degrees != 0.0) {
        EXPECT_TRUE(ScannedCopy(scanned, turned, original, degrees));
        page = &scanned;
    }
    RecognitionHarness harness;
    harness.AfterStemEnds([&] {
        RecPageContext context;
        RecordingDispatcher dispatcher(TheLocalizer(), CurrentAnalysisPage(), context, AnalysisStaveTable());
        dispatcher.SetOptions(kSignStageOptions);
        dispatcher.Run();
        scan.heads = dispatcher.heads;
    });
    scan.result = harness.Recognize(*page);
    ImgFreeData(&scanned);
    ImgFreeData(&turned);
    ImgFreeData(&original);
    return scan;
}

// A page as engraved, or turned, resampled to 200 dpi and speckled (degrees
// not 0), with what was found on it when this was written: symbols found
// right (on the right staff, with the right class or step), and found beyond
// what was engraved there.
struct PageCase {
    const char* file;
    double degrees = 0.0;
    int leastRight = 0;
    int mostWrong = 0;
    // Rests only: dots written on the dotted rests, and dots written elsewhere.
    int leastDotted = 0;
    int mostExtraDots = 0;
};

// ---- rests ----
//
// The sign stage fills the rest list and the write stage writes it into the
// score; its rest chords are read back per staff with their dots.

// Per stave of the page (three systems of violin, piano upper, piano lower),
// the rests engraved per class (2 whole … 7 thirty-second).
using ClassCounts = std::map<int, int>;
const std::vector<ClassCounts> kEngravedRests = {
    {{2, 1}, {3, 3}, {4, 4}, {5, 4}}, {{4, 1}}, {{4, 1}},
    {{3, 3}, {4, 6}, {5, 1}, {6, 4}, {7, 8}}, {{4, 1}}, {{4, 1}},
    {{2, 2}, {3, 3}, {4, 1}}, {{4, 1}}, {{4, 1}},
};

// (stave, class) of the rests engraved with one dot.
const std::map<std::pair<int, int>, int> kEngravedDotted = {{{3, 3}, 1}, {{3, 4}, 1}};

class EngravedRestsTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(EngravedRestsTest, RestsPerStaffAndClass) {
    const PageCase& c = GetParam();
    const Scan scan = ScanPage(c.file, c.degrees);
    ASSERT_EQ(scan.result.result, 1);
    ASSERT_EQ(scan.result.systems, (std::vector<int>{3, 3, 3}));

    // The stems without notes are the rests written, by class.
    ASSERT_EQ(scan.result.stems.size(), kEngravedRests.size());
    std::vector<ClassCounts> found(kEngravedRests.size());
    int written = 0, dots = 0;
    std::map<std::pair<int, int>, int> dotted;  // (stave, class): rests written with dots
    for (std::size_t s = 0; s < found.size(); ++s) {
        for (const WrittenStem& stem : scan.result.stems[s]) {
            if (!stem.notes.empty()) continue;
            ++found[s][stem.kind];
            ++written;
            dots += stem.dots;
            if (stem.dots > 0) dotted[{static_cast<int>(s), stem.kind}] += 1;
        }
    }
    std::map<int, std::array<int, 3>> perClass;  // engraved, found, right
    int right = 0, wrong = 0, engraved = 0;
    for (std::size_t s = 0; s < found.size(); ++s) {
        for (const auto& [cls, n] : kEngravedRests[s]) perClass[cls][0] += n;
        for (const auto& [cls, n] : found[s]) {
            const auto e = kEngravedRests[s].find(cls);
            const int hit = std::min(n, e == kEngravedRests[s].end() ? 0 : e->second);
            perClass[cls][1] += n;
            perClass[cls][2] += hit;
            right += hit;
            wrong += n - hit;
        }
    }
    for (const auto& [cls, v] : perClass) {
        engraved += v[0];
        std::printf("%s turned %.1f class %d engraved %d found %d right %d\n", c.file, c.degrees, cls, v[0], v[1],
                    v[2]);
    }
    std::printf("%s turned %.1f: %d right, %d beyond the engraved, %d engraved\n", c.file, c.degrees, right, wrong,
                engraved);
    EXPECT_GE(right, c.leastRight);
    EXPECT_LE(wrong, c.mostWrong);

    // One dot each on the dotted half and the dotted quarter rest of the
    // second violin staff; a dot anywhere else is beyond the engraved.
    int rightDots = 0;
    for (const auto& [at, n] : kEngravedDotted) rightDots += std::min(n, dotted[at]);
    std::printf("%s turned %.1f: %d rest stems written, %d dots, %d of them on the dotted rests\n", c.file, c.degrees,
                written, dots, rightDots);
    EXPECT_GE(rightDots, c.leastDotted);
    EXPECT_LE(dots - rightDots, c.mostExtraDots);
}

INSTANTIATE_TEST_SUITE_P(Pages, EngravedRestsTest,
                         ::testing::Values(PageCase{"rests.tif", 0.0, 45, 0, 2, 0},
                                           PageCase{"rests-200.tif", 0.0, 45, 0, 2, 0},
                                           PageCase{"rests-600.tif", 0.0, 45, 0, 2, 0},
                                           PageCase{"rests.tif", 1.5, 33, 1, 1, 3},
                                           PageCase{"rests.tif", -2.0, 31, 0, 1, 4}));

// An engraved eighth rest tested again against its staff moved: far below it
// (the rest more than four spacings above line 1) it is no rest; above it
// (the rest below line 5) the eighth-rest scorer still takes it, and its test
// of the top rows reads the rest's own rows.
TEST(EngravedRestPlaces, AnEighthRestAgainstItsStaffMoved) {
    ImageObject page = LoadEngravedPage("rests.tif");
    ASSERT_TRUE(page.m_pBits);
    struct Outcome {
        bool farAbove = true;
        bool below = false;
        std::array<int, 2> topRows{};
        std::array<int, 2> ownRows{};
    } outcome;
    bool ran = false;
    RecognitionHarness harness;
    harness.AfterStemEnds([&] {
        RecPageContext context;
        RecordingDispatcher dispatcher(TheLocalizer(), CurrentAnalysisPage(), context, AnalysisStaveTable());
        dispatcher.SetOptions(kSignStageOptions);
        dispatcher.Run();
        const auto eighth = std::find_if(dispatcher.rests.begin(), dispatcher.rests.end(),
                                         [](const FoundRest& r) { return r.restClass == kRestEighth; });
        if (eighth == dispatcher.rests.end()) return;
        ran = true;
        std::vector<std::int16_t> buffer(static_cast<std::size_t>(AnalysisPageHeader().width), 0);
        const auto moved = [&](int dy) {
            PageStaveTable table = AnalysisStaveTable();
            PageStaveEntry& e = table.m_aEntries[eighth->stave];
            for (StaveSample& sample : e.m_aSamples)
                for (int& y : sample.m_aY) y += dy;
            return table;
        };
        const PageStaveEntry& e = AnalysisStaveTable().m_aEntries[eighth->stave];
        const int line1 = FirstStaveSample(e).m_aY[0], line5 = FirstStaveSample(e).m_aY[4];
        int restClass = 0, score = 0;
        const PageStaveTable below = moved(eighth->box.bottom - line1 + 4 * e.m_nSpacing + 2);
        CRestRecognizer farAbove(CurrentAnalysisPage(), &below, buffer);
        RECT box = eighth->box;
        outcome.farAbove = farAbove.Classify(box, eighth->stave, restClass, score);
        const PageStaveTable above = moved(eighth->box.top - line5 - e.m_nSpacing);
        CRestRecognizer under(CurrentAnalysisPage(), &above, buffer);
        box = eighth->box;
        under.SetStave(box, eighth->stave);
        outcome.below = under.ScoreEighth(box, score);
        for (int i = 0; i < 2; ++i) {
            outcome.topRows[static_cast<std::size_t>(i)] = under.EighthTopRow(i);
            outcome.ownRows[static_cast<std::size_t>(i)] =
                RowBlackIn(CurrentAnalysisPage(), box.top + i, box.left, box.right);
        }
    });
    const PageRecognition result = harness.Recognize(page);
    ImgFreeData(&page);
    ASSERT_EQ(result.result, 1);
    ASSERT_TRUE(ran);
    EXPECT_FALSE(outcome.farAbove);
    EXPECT_TRUE(outcome.below);
    EXPECT_EQ(outcome.topRows, outcome.ownRows);
    EXPECT_GT(outcome.ownRows[0], 0);
}

// ---- stemless heads ----

// Per stave, the steps of the whole notes engraved (chords together).
const std::vector<std::vector<int>> kEngravedSteps = {
    {129, 131, 132, 135}, {130, 134, 128, 130, 132, 140}, {128, 130, 132, 131, 133},
    {126, 124, 122, 138}, {129, 131, 133, 135, 132}, {129, 134, 128, 130, 138},
    {140, 142, 129, 131, 133, 130, 131}, {127, 128, 130, 136, 130}, {126, 124, 136, 132, 134, 136},
};

class EngravedWholeNotesTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(EngravedWholeNotesTest, HeadsAndStepsPerStaff) {
    const PageCase& c = GetParam();
    const Scan scan = ScanPage(c.file, c.degrees);
    ASSERT_EQ(scan.result.result, 1);
    ASSERT_EQ(scan.result.systems, (std::vector<int>{3, 3, 3}));
    std::vector<std::map<int, int>> found(kEngravedSteps.size());
    for (const FoundHeads& h : scan.heads)
        if (h.stave >= 0 && h.stave < static_cast<int>(found.size()))
            for (int step : h.steps) ++found[static_cast<std::size_t>(h.stave)][step];
    int right = 0, wrong = 0, engraved = 0;
    for (std::size_t s = 0; s < found.size(); ++s) {
        std::map<int, int> want;
        for (int step : kEngravedSteps[s]) ++want[step];
        engraved += static_cast<int>(kEngravedSteps[s].size());
        std::string line;
        for (const auto& [step, n] : found[s]) {
            const int hit = std::min(n, want.count(step) ? want[step] : 0);
            right += hit;
            wrong += n - hit;
            line += " " + std::to_string(step) + "x" + std::to_string(n);
        }
        std::printf("%s stave %zu:%s\n", c.file, s, line.c_str());
    }
    std::printf("%s turned %.1f: %d heads right, %d wrong, %d engraved\n", c.file, c.degrees, right, wrong, engraved);
    EXPECT_GE(right, c.leastRight);
    EXPECT_LE(wrong, c.mostWrong);
}

INSTANTIATE_TEST_SUITE_P(Pages, EngravedWholeNotesTest,
                         ::testing::Values(PageCase{"whole_notes.tif", 0.0, 37, 0},
                                           // The 122 on three ledger lines reads 124 turned 1.5 degrees.
                                           PageCase{"whole_notes.tif", 1.5, 24, 2},
                                           PageCase{"whole_notes.tif", -2.0, 19, 1}));

// The stemless chords the sign stage writes: per stave, how many chords of
// kEngravedSteps each measure holds (its steps in that order).
const std::vector<std::vector<int>> kEngravedChordSizes = {
    {1, 1, 1, 1}, {1, 1, 3, 1}, {1, 1, 1, 2}, {1, 1, 1, 1}, {1, 1, 2, 1},
    {1, 1, 2, 1}, {1, 1, 3, 2}, {1, 2, 1, 1}, {1, 1, 1, 3},
};

struct WholeChordsCase {
    const char* file;
    double degrees = 0.0;
    int leastExact = 0;   // chords written with exactly the engraved steps
    int leastHeads = 0;   // heads written on an engraved step of their measure's chord
    int mostExtra = 0;    // stemless chords beyond the engraved
};

class EngravedWholeChordsTest : public ::testing::TestWithParam<WholeChordsCase> {};

TEST_P(EngravedWholeChordsTest, StemlessChordsAreWritten) {
    const WholeChordsCase& c = GetParam();
    const EngravedPage source(c.file, c.degrees);
    ASSERT_TRUE(source.Page());
    RecognitionHarness harness;
    const PageRecognition result = harness.Recognize(*source.Page());
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.systems, (std::vector<int>{3, 3, 3}));
    ASSERT_EQ(result.stems.size(), kEngravedSteps.size());
    int exact = 0, heads = 0, extra = 0, chords = 0;
    for (std::size_t s = 0; s < kEngravedSteps.size(); ++s) {
        std::vector<std::vector<int>> engraved;
        std::size_t at = 0;
        for (int size : kEngravedChordSizes[s]) {
            std::vector<int> steps(kEngravedSteps[s].begin() + static_cast<long>(at),
                                   kEngravedSteps[s].begin() + static_cast<long>(at) + size);
            std::sort(steps.begin(), steps.end());
            engraved.push_back(steps);
            at += static_cast<std::size_t>(size);
        }
        chords += static_cast<int>(engraved.size());
        std::string line;
        for (const WrittenStem& stem : result.stems[s]) {
            if (stem.kind != 2) continue;
            std::vector<int> steps;
            for (const auto& [step, sign] : stem.notes) steps.push_back(step);
            std::sort(steps.begin(), steps.end());
            line += " [";
            for (int step : steps) line += " " + std::to_string(step);
            line += " ]";
            // The engraved chord sharing most steps with it.
            std::size_t best = engraved.size();
            int bestShared = 0;
            for (std::size_t e = 0; e < engraved.size(); ++e) {
                int shared = 0;
                for (int step : steps) shared += std::count(engraved[e].begin(), engraved[e].end(), step) > 0;
                if (shared > bestShared) {
                    best = e;
                    bestShared = shared;
                }
            }
            if (best == engraved.size()) {
                ++extra;
                continue;
            }
            heads += bestShared;
            if (steps == engraved[best]) ++exact;
            engraved.erase(engraved.begin() + static_cast<long>(best));
        }
        std::printf("%s stave %zu:%s\n", c.file, s, line.c_str());
    }
    std::printf("%s turned %.1f: %d of %d stemless chords exact, %d heads on their chord, %d beyond\n", c.file,
                c.degrees, exact, chords, heads, extra);
    EXPECT_GE(exact, c.leastExact);
    EXPECT_GE(heads, c.leastHeads);
    EXPECT_LE(extra, c.mostExtra);
}

INSTANTIATE_TEST_SUITE_P(Pages, EngravedWholeChordsTest,
                         ::testing::Values(WholeChordsCase{"whole_notes.tif", 0.0, 31, 37, 0},
                                           WholeChordsCase{"whole_notes.tif", 1.5, 16, 20, 0},
                                           WholeChordsCase{"whole_notes.tif", -2.0, 16, 22, 0}));

}  // namespace
}  // namespace lyr::test
