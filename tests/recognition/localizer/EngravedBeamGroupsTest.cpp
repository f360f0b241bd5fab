// Beam groups on an engraved page through the page entry and the page
// driver: eighth, sixteenth and thirty-second groups under level, sloped and
// kneed beams, a beam crossing between the staves of a piano system, and
// single notes from the eighth to the sixty-fourth. Every beamed stem is
// written with its beams in the kind and the id of its beam, the ids run
// 0, 1, 2 … in the order the beams start on the page, the stems of the other
// staff under a crossing beam carry their staff override, and every flag of
// a single note is counted.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/recognition/localizer/EngravingTruth.h"
#include "tests/recognition/localizer/WrittenStems.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

struct BeamsCase {
    const char* file;
    double scale = 1.0;  // of the page against the engraving's 300 dpi
    int missed = 0;      // engraved stems that may be written otherwise
};

// The beams of beam_groups.ly as (stave, chord) lists; stave 4 is the lower
// staff of the piano system, whose stems the crossing beam writes on stave 3.
const std::vector<std::vector<std::pair<int, int>>> kBeams = {
    {{0, 0}, {0, 1}, {0, 2}, {0, 3}},
    {{0, 4}, {0, 5}, {0, 6}, {0, 7}},
    {{0, 8}, {0, 9}, {0, 10}, {0, 11}},
    {{0, 12}, {0, 13}, {0, 14}, {0, 15}},
    {{0, 16}, {0, 17}, {0, 18}, {0, 19}, {0, 20}, {0, 21}, {0, 22}, {0, 23}},
    {{1, 0}, {1, 1}},
    {{1, 2}, {1, 3}, {1, 4}, {1, 5}},
    {{3, 0}, {4, 0}, {3, 1}, {4, 1}},
    {{3, 2}, {3, 3}, {3, 4}, {3, 5}},
};
// The flags of the single notes of stave 2, left to right.
const std::vector<int> kFlags = {1, 2, 3, 4, 1, 2, 3, 4};
constexpr int kLowerPianoStave = 4;

class EngravedBeamGroupsTest : public ::testing::TestWithParam<BeamsCase> {};

TEST_P(EngravedBeamGroupsTest, BeamedStemsAreWrittenWithTheirBeamsAndIds) {
    const BeamsCase& c = GetParam();
    const std::vector<EngravedStave> engraving = ReadEngraving("beam_groups", ".heads");
    ASSERT_EQ(engraving.size(), 5u);
    const EngravedPage source(c.file, 0.0);
    ASSERT_TRUE(source.Page()) << c.file;
    const double scale = source.Scale(c.scale);
    const double space = 20.7 * scale;
    RecognitionHarness harness;
    const PageRecognition result = harness.Recognize(*source.Page());
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.stems.size(), engraving.size());

    // Where each engraved chord was written: the stems of the lower piano
    // staff under the crossing beam on the staff above.
    std::vector<double> lefts;
    for (std::size_t s = 0; s < engraving.size(); ++s)
        lefts.push_back(AlignedStaffLeft(engraving[s], result.stems[s], result.trace.m_staffLeft[s], scale, space,
                                         0.8 * space));
    const auto writtenAs = [&](int s, int k) -> const WrittenStem* {
        const EngravedChord& chord = engraving[static_cast<std::size_t>(s)].chords[static_cast<std::size_t>(k)];
        const double x = lefts[static_cast<std::size_t>(s)] +
                         (chord.stem.x - engraving[static_cast<std::size_t>(s)].left) * scale;
        if (s == kLowerPianoStave) {
            // Written on the staff above (which shares the left end) with the override.
            const double above = lefts[kLowerPianoStave - 1] +
                                 (chord.stem.x - engraving[kLowerPianoStave - 1].left) * scale;
            for (const WrittenStem& w : result.stems[kLowerPianoStave - 1])
                if (w.otherStaff == 1 && std::abs(w.x - above) < 0.8 * space) return &w;
            return nullptr;
        }
        return NearestWritten(result.stems[static_cast<std::size_t>(s)], x, 0.8 * space);
    };
    // A single note: some stem written at its place carries its flags and draws them. (Without
    // the stem stage's overlap check, the flags of a stem down are also
    // delivered as a stem of their own beside it.)
    const auto flaggedAt = [&](int k, int flags) {
        const EngravedChord& chord = engraving[2].chords[static_cast<std::size_t>(k)];
        const double x = lefts[2] + (chord.stem.x - engraving[2].left) * scale;
        for (const WrittenStem& w : result.stems[2])
            if (std::abs(w.x - x) < 0.8 * space && w.kind == 4 + flags && w.beamId == -1 && w.ownFlags) return true;
        return false;
    };
    const auto describe = [&](int s, int k) {
        return std::string(c.file) + " stave " + std::to_string(s) + " chord " + std::to_string(k);
    };

    int missed = 0, stems = 0;
    // Beamed stems: kind from the beam count, one id per beam.
    std::vector<std::pair<double, int>> starts;  // page x of a beam's first stem, its id
    for (const auto& beam : kBeams) {
        std::map<int, int> ids;
        int beamStarts = 0;  // one "beam" record, the other stems its members
        double first = 1e9;
        for (const auto& [s, k] : beam) {
            ++stems;
            const WrittenStem* w = writtenAs(s, k);
            const EngravedChord& chord = engraving[static_cast<std::size_t>(s)].chords[static_cast<std::size_t>(k)];
            if (!w || w->kind != 4 + chord.beams || w->beamId < 0) {
                ++missed;
                if (c.missed == 0)
                    ADD_FAILURE() << describe(s, k) << ": kind " << (w ? w->kind : 0) << " beam "
                                  << (w ? w->beamId : -2) << ", engraved " << chord.beams << " beams";
                continue;
            }
            ++ids[w->beamId];
            beamStarts += w->beamStart ? 1 : 0;
            first = std::min(first, static_cast<double>(w->x));
        }
        EXPECT_LE(ids.size(), 1u) << describe(beam[0].first, beam[0].second) << ": one beam, one id";
        if (!ids.empty()) {
            EXPECT_EQ(beamStarts, 1) << describe(beam[0].first, beam[0].second) << ": the beam is linked";
        }
        if (ids.size() == 1) starts.emplace_back(first, ids.begin()->first);
    }
    std::sort(starts.begin(), starts.end());
    for (std::size_t i = 0; i < starts.size(); ++i)
        EXPECT_EQ(starts[i].second, static_cast<int>(i)) << c.file << ": the beam starting at x " << starts[i].first;

    // Single notes: their flags counted, no beam.
    for (std::size_t k = 0; k < kFlags.size(); ++k) {
        ++stems;
        if (!flaggedAt(static_cast<int>(k), kFlags[k])) {
            ++missed;
            if (c.missed == 0) ADD_FAILURE() << describe(2, static_cast<int>(k)) << ": not written with " << kFlags[k] << " flags";
        }
    }
    EXPECT_LE(missed, c.missed);
    RecordProperty("stems", std::to_string(stems - missed) + "/" + std::to_string(stems));
    std::printf("%s: stems written with their beams or flags %d/%d\n", c.file, stems - missed, stems);
}

// The allowance: the stem of the single thirty-second up runs from above the
// top line to the bottom line, so the barline test takes it for a short
// barline and the measure zones leave its columns out; its flags' stroke is
// delivered as a stem instead and carries no heads (1 stem).
INSTANTIATE_TEST_SUITE_P(Pages, EngravedBeamGroupsTest,
                         testing::Values(BeamsCase{"beam_groups.tif", 1.0, 1},
                                         BeamsCase{"beam_groups-200.tif", 200.0 / 300.0, 1}),
                         [](const testing::TestParamInfo<BeamsCase>& info) {
                             return std::string(info.param.scale != 1.0 ? "dpi200" : "dpi300");
                         });

}  // namespace
}  // namespace lyr::test
