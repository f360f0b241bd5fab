// Ties and slurs on an engraved page (ties_slurs.ly), as engraved and as a
// turned, speckled 200-dpi scan, through the page driver: the ties linked
// and the slurs written per system against what LilyPond engraved. Notation
// editing's linking and shaping are doubles that accept every call, so this
// measures recognition and classification; it does not tune.

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "imaging/library/ImageObject.h"
#include "model/score/EditScore.h"
#include "platform/core/HookSlot.h"
#include "store/cursor/ScoreCursor.h"
#include "store/hooks/ScoreApiHooks.h"
#include "tests/recognition/support/PageVariants.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

// Per system: ties and slurs LilyPond engraved.
struct SystemCurves {
    int ties = 0;
    int slurs = 0;
};
const std::vector<SystemCurves> kEngravedCurves = {{2, 3}, {1, 2}};

// Counts the ties linked per system and accepts every slur shape.
class AcceptingLinks : public ScoreApiHooks {
public:
    explicit AcceptingLinks(ScoreData data) : m_data(data) {}
    int LinkStems(ScoreData, int, int, int, int*) override {
        const int system = EmfCurSystem(m_data, 0);
        if (system >= 0) {
            if (static_cast<std::size_t>(system) >= ties.size()) ties.resize(static_cast<std::size_t>(system) + 1);
            ++ties[static_cast<std::size_t>(system)];
        }
        return 1;
    }
    int ShapeSlur(ScoreData, int start, int, const RECT*, int, const std::int16_t*) override { return start; }
    std::vector<int> ties;

private:
    ScoreData m_data;
};

struct CurvePageCase {
    const char* file;
    double degrees = 0.0;  // turned, resampled to 200 dpi and speckled when not 0
    int leastRight = 0;    // ties and slurs found in the right system when this was written
    int mostWrong = 0;
};

// The page recognised into a score that a document holds, so that the
// curves are written: what was read back, and the ties linked per system.
struct CurveReading {
    PageRecognition result;
    std::vector<int> ties;
};

CurveReading ReadCurves(const CurvePageCase& c) {
    CurveReading reading;
    EngravedPage engraved(c.file, c.degrees);
    if (!engraved.Page()) return reading;
    RecognitionHarness harness;
    CEMFEditScore score(harness.Header(), harness.Data());
    AcceptingLinks links(harness.Data());
    ScopedHook<ScoreApiHooks> scope(ScoreApiSlot(), &links);
    reading.result = harness.Recognize(*engraved.Page());
    reading.ties = links.ties;
    return reading;
}

class EngravedCurvesTest : public ::testing::TestWithParam<CurvePageCase> {};

TEST_P(EngravedCurvesTest, TiesAndSlursPerSystem) {
    const CurvePageCase& c = GetParam();
    const CurveReading reading = ReadCurves(c);
    const PageRecognition& result = reading.result;
    ASSERT_EQ(result.result, 1) << c.file;
    ASSERT_EQ(result.systems, (std::vector<int>{1, 1}));

    int right = 0, wrong = 0, engravedAll = 0;
    for (std::size_t system = 0; system < kEngravedCurves.size(); ++system) {
        const int ties = system < reading.ties.size() ? reading.ties[system] : 0;
        const int slurs = result.staves[system].marks;  // the page has no other marks
        const SystemCurves& truth = kEngravedCurves[system];
        std::printf("%s turned %.1f system %zu: ties %d of %d, slurs %d of %d\n", c.file, c.degrees, system, ties,
                    truth.ties, slurs, truth.slurs);
        right += std::min(ties, truth.ties) + std::min(slurs, truth.slurs);
        wrong += std::max(ties - truth.ties, 0) + std::max(slurs - truth.slurs, 0);
        engravedAll += truth.ties + truth.slurs;
    }
    std::printf("%s turned %.1f: %d of %d engraved ties and slurs found, %d more\n", c.file, c.degrees, right,
                engravedAll, wrong);
    // Recall does not fall below, nor do false curves rise above, what they were.
    EXPECT_GE(right, c.leastRight);
    EXPECT_LE(wrong, c.mostWrong);
}

INSTANTIATE_TEST_SUITE_P(Pages, EngravedCurvesTest,
                         ::testing::Values(CurvePageCase{"ties_slurs.tif", 0.0, 7, 0},
                                           CurvePageCase{"ties_slurs.tif", 1.0, 7, 0},
                                           CurvePageCase{"ties_slurs.tif", -1.5, 6, 0},
                                           CurvePageCase{"ties_slurs.tif", 2.0, 7, 0}));

// Pages without ties and slurs: whatever the curve finder writes there is wrong.
class EngravedFalseCurvesTest : public ::testing::TestWithParam<CurvePageCase> {};

TEST_P(EngravedFalseCurvesTest, NoTieOrSlurWhereNoneIsEngraved) {
    const CurvePageCase& c = GetParam();
    const CurveReading reading = ReadCurves(c);
    ASSERT_EQ(reading.result.result, 1) << c.file;
    int ties = 0, slurs = 0;
    for (int count : reading.ties) ties += count;
    for (const StaffSymbols& staff : reading.result.staves) slurs += staff.marks;
    std::printf("%s turned %.1f: %d ties and %d slurs where none is engraved\n", c.file, c.degrees, ties, slurs);
    EXPECT_LE(ties + slurs, c.mostWrong);
}

INSTANTIATE_TEST_SUITE_P(Pages, EngravedFalseCurvesTest,
                         ::testing::Values(CurvePageCase{"single_staff.tif", 0.0, 0, 0},
                                           CurvePageCase{"piano_score.tif", 0.0, 0, 0},
                                           CurvePageCase{"beam_groups.tif", 0.0, 0, 0},
                                           CurvePageCase{"heads_beams.tif", 0.0, 0, 0},
                                           CurvePageCase{"string_quartet.tif", 0.0, 0, 0},
                                           CurvePageCase{"piano_systems.tif", 1.5, 0, 0}));

}  // namespace
}  // namespace lyr::test
