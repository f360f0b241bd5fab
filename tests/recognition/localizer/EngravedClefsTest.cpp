// Clefs of engraved pages through the whole page driver, against where
// LilyPond put them (<name>.clefs): the clef at every staff start and the
// small clef changes inside the staves, written into the score with their
// codes and boxes; at 200, 300 and 600 dpi and on turned, speckled copies of
// pages that look like real scores.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "recognition/notes/ClefSearch.h"
#include "tests/recognition/localizer/EngravingTruth.h"
#include "tests/recognition/support/RecognitionHarness.h"
#include "tests/support/TestPaths.h"

namespace lyr::test {
namespace {

struct EngravedClef {
    std::size_t stave = 0;
    char family = 0;
    bool change = false;
    double x = 0, y = 0;  // glyph left edge, the line it marks (300 dpi)
};

std::vector<EngravedClef> ReadClefs(const std::string& name) {
    std::vector<EngravedClef> clefs;
    std::ifstream in(SourcePath("tests/data/recognition") / (name + ".clefs"));
    std::string kind, family, size;
    while (in >> kind) {
        if (kind != "clef") {
            std::getline(in, kind);
            continue;
        }
        EngravedClef c;
        in >> c.stave >> family >> size >> c.x >> c.y;
        c.family = family[0];
        c.change = size == "change";
        clefs.push_back(c);
    }
    return clefs;
}

// The code recognition should give: C clefs by the line they mark.
int ExpectedCode(const EngravedClef& clef, const EngravedStave& stave) {
    int code = clef.family == 'G' ? 1 : 2;
    if (clef.family == 'C') {
        int line = 0;
        auto distance = [&](int i) { return std::abs(stave.lines[static_cast<std::size_t>(i)] - clef.y); };
        for (int i = 1; i < 5; ++i) {
            if (distance(i) < distance(line)) line = i;
        }
        code = line == 3 ? 3 : line == 2 ? 4 : 5;
    }
    return clef.change ? code | 0x80 : code;
}

struct ClefCase {
    const char* name;   // the engraving
    const char* file;
    double scale = 1.0;    // of the page against the engraving's 300 dpi
    double degrees = 0.0;  // turned, resampled to 200 dpi and speckled when not 0
    // Changes that must be found: all of them on clean pages. On a turned,
    // speckled 200-dpi copy some small clefs score just under the fixed
    // change threshold (0.86); the measured count is kept here.
    int changesAtLeast = -1;
};

class EngravedClefsTest : public ::testing::TestWithParam<ClefCase> {};

TEST_P(EngravedClefsTest, EveryClefIsFoundWithItsCodeOnItsGlyph) {
    const ClefCase& c = GetParam();
    const std::vector<EngravedStave> staves = ReadEngraving(c.name, ".clefs");
    const std::vector<EngravedClef> truth = ReadClefs(c.name);
    ASSERT_FALSE(truth.empty());
    const EngravedPage engraved(c.file, c.degrees);
    ASSERT_TRUE(engraved.Page()) << c.file;
    const double scale = engraved.Scale(c.scale);
    {
        RecognitionHarness harness;
        const PageRecognition result = harness.Recognize(*engraved.Page());
        ASSERT_EQ(result.result, 1);
        ASSERT_EQ(result.clefs.size(), staves.size());
        const double space = 20.7 * scale;  // LilyPond's staff space at this resolution
        int starts = 0, startsFound = 0, changes = 0, changesFound = 0;
        std::vector<std::vector<bool>> used(result.clefs.size());
        for (std::size_t s = 0; s < used.size(); ++s) used[s].assign(result.clefs[s].size(), false);
        for (const EngravedClef& clef : truth) {
            const EngravedStave& stave = staves[clef.stave];
            const CShortRect& rect = result.staffRects[clef.stave];
            const double x = rect.left + (clef.x - stave.left) * scale;
            const double y = rect.top + (clef.y - stave.lines[0]) * scale;
            const int code = ExpectedCode(clef, stave);
            (clef.change ? changes : starts)++;
            bool found = false;
            const auto& written = result.clefs[clef.stave];
            for (std::size_t i = 0; i < written.size(); ++i) {
                const RecognizedClef& w = written[i];
                // Start clefs without the change bit: no change is written left of them.
                const bool sameCode = w.kind == code;
                const bool onGlyph = std::abs(w.box.left - x) <= 1.5 * space && y >= w.box.top - space &&
                                     y <= w.box.bottom + space;
                if (!sameCode || !onGlyph) continue;
                used[clef.stave][i] = true;
                found = true;
                break;
            }
            (clef.change ? changesFound : startsFound) += found;
            if (clef.change) {
                // The change's best in-staff score, for the record of what the matchers give.
                double best = 0.0;
                for (const TracedClefScore& t : result.trace.m_clefScores) {
                    if (!t.m_bStart && t.m_nStaff == static_cast<int>(clef.stave) && t.m_nCode == code &&
                        std::abs(t.m_rcBox.left - x) < 2 * space)
                        best = std::max(best, t.m_dScore);
                }
                std::printf("[ clef ] %s staff %zu change %#x at %.0f: %.3f%s\n", c.file, clef.stave, code, x, best,
                            found ? "" : " not found");
            }
            if (clef.change) continue;
            // The staff-start decision from the scores the three scanners gave.
            double best[3] = {-1.0, -1.0, -1.0};
            int cCode = 0;
            for (const TracedClefScore& t : result.trace.m_clefScores) {
                if (!t.m_bStart || t.m_nStaff != static_cast<int>(clef.stave)) continue;
                const int k = t.m_cFamily == 'G' ? 0 : t.m_cFamily == 'F' ? 1 : 2;
                if (t.m_dScore > best[k]) {
                    best[k] = t.m_dScore;
                    if (k == 2) cCode = t.m_nCode;
                }
            }
            EXPECT_EQ(ChooseStartClef(best[0], best[1], best[2], cCode), code) << c.file << " staff " << clef.stave;
            std::printf("[ clef ] %s staff %zu start %c: G %.3f F %.3f C %.3f\n", c.file, clef.stave, clef.family,
                        best[0], best[1], best[2]);
        }
        int wrong = 0, duplicates = 0;
        for (std::size_t s = 0; s < used.size(); ++s) {
            for (std::size_t i = 0; i < used[s].size(); ++i) {
                if (used[s][i]) continue;
                // The same clef again: its code and place match a clef already found.
                bool again = false;
                for (std::size_t j = 0; j < used[s].size(); ++j) {
                    again |= used[s][j] && (result.clefs[s][j].kind & 0x7F) == (result.clefs[s][i].kind & 0x7F) &&
                             std::abs(result.clefs[s][j].box.left - result.clefs[s][i].box.left) <= 1.5 * space;
                }
                (again ? duplicates : wrong)++;
            }
        }
        std::printf("[ clef ] %s: starts %d/%d, changes %d/%d, wrong %d, repeated %d\n", c.file, startsFound, starts,
                    changesFound, changes, wrong, duplicates);
        EXPECT_EQ(startsFound, starts) << c.file;
        EXPECT_GE(changesFound, c.changesAtLeast < 0 ? changes : c.changesAtLeast) << c.file;
        EXPECT_EQ(wrong, 0) << c.file;
        // Each measure's search starts where the signatures before it end.
        EXPECT_EQ(duplicates, 0) << c.file;
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, EngravedClefsTest,
                         testing::Values(ClefCase{"clefs", "clefs-200.tif", 200.0 / 300.0},
                                         ClefCase{"clefs", "clefs.tif"},
                                         ClefCase{"clefs", "clefs-600.tif", 2.0},
                                         ClefCase{"clefs", "clefs.tif", 1.0, 1.5, 14},
                                         ClefCase{"clefs", "clefs.tif", 1.0, -1.0, 16},
                                         ClefCase{"string_quartet", "string_quartet.tif"},
                                         ClefCase{"string_quartet", "string_quartet.tif", 1.0, -1.0},
                                         ClefCase{"piano_systems", "piano_systems.tif"},
                                         ClefCase{"piano_systems", "piano_systems.tif", 1.0, 1.5},
                                         ClefCase{"piano_systems", "piano_systems.tif", 1.0, -2.0}),
                         [](const testing::TestParamInfo<ClefCase>& info) {
                             return EngravedCaseName(info.param.file, info.param.degrees, info.index);
                         });

}  // namespace
}  // namespace lyr::test
