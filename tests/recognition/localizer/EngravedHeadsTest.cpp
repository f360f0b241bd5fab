// Note heads and beams on an engraved page through the page entry and the
// page driver: after the stem stage every stem LilyPond engraved carries
// exactly its heads (staff step and kind), and the beams at its beamed end
// are counted, at 300 and 200 dpi and on a turned copy; and the same on the
// engraved pages of several systems (braces, brackets, instrument names,
// clefs and signatures, a short last system), clean and as scanned copies.
// The beams are those the beam passes attached to the stems.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "imaging/library/ImageObject.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/notes/StemStore.h"
#include "tests/recognition/localizer/EngravingTruth.h"
#include "tests/recognition/support/PageVariants.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

struct HeadsCase {
    const char* name;      // <name>.heads holds the engraving
    const char* file;
    double scale = 1.0;    // of the page against the engraving's 300 dpi
    double degrees = 0.0;  // turned, resampled to 200 dpi and speckled when not 0
    int stemsMissed = 0;   // engraved stems the stem search may not deliver
    int chordsShort = 0;   // stems delivered that may lack some of their heads
    int beamsMissed = 0;   // beamed stem ends that may go uncounted
    int chordsExtra = 0;   // chords that may be found where none was engraved
};

std::vector<EngravedHead> HeadsOf(const TracedChord& chord) {
    std::vector<EngravedHead> heads;
    for (const TracedHead& h : chord.m_heads) heads.push_back({h.m_nStep, h.m_bBlack});
    return heads;
}

std::string Describe(const std::vector<EngravedHead>& heads) {
    std::string out;
    for (const EngravedHead& h : heads) out += std::to_string(h.step) + (h.filled ? "f " : "o ");
    return out;
}

double Centre(const RECT& stem) { return (stem.left + stem.right) / 2.0; }

class EngravedHeadsTest : public ::testing::TestWithParam<HeadsCase> {};

TEST_P(EngravedHeadsTest, EveryEngravedStemCarriesItsHeadsAndBeams) {
    const HeadsCase& c = GetParam();
    const std::vector<EngravedStave> engraving = ReadEngraving(c.name, ".heads");
    ASSERT_FALSE(engraving.empty()) << c.name;
    const EngravedPage source(c.file, c.degrees);
    const ImageObject* page = source.Page();
    ASSERT_TRUE(page) << c.file;
    const double scale = source.Scale(c.scale);
    int stemsMissed = 0, chordsShort = 0, beamsMissed = 0, chordsExtra = 0, chords = 0;
    int beamedEnds = 0, beamsRight = 0;
    {
        RecognitionHarness harness;
        const PageRecognition result = harness.Recognize(*page);
        ASSERT_EQ(result.result, 1);
        ASSERT_EQ(result.trace.m_chords.size(), engraving.size());
        const double space = 20.7 * scale;  // LilyPond's staff space at this resolution
        for (std::size_t s = 0; s < engraving.size(); ++s) {
            const EngravedStave& stave = engraving[s];
            const auto& traced = result.trace.m_chords[s];
            // Page analysis may put the staff's left end a little off
            // LilyPond's: the staff is aligned on the shift that matches most stems.
            double left = 0;
            int bestMatched = -1;
            for (double shift = -space; shift <= space; shift += 1.0) {
                int matched = 0;
                for (const EngravedChord& chord : stave.chords) {
                    const double x = result.trace.m_staffLeft[s] + shift + (chord.stem.x - stave.left) * scale;
                    for (const TracedChord& t : traced) matched += std::abs(Centre(t.m_rcStem) - x) < 0.3 * space;
                }
                if (matched > bestMatched) {
                    bestMatched = matched;
                    left = result.trace.m_staffLeft[s] + shift;
                }
            }
            const auto placeX = [&](const EngravedChord& chord) { return left + (chord.stem.x - stave.left) * scale; };

            for (const EngravedChord& chord : stave.chords) {
                ++chords;
                const double x = placeX(chord);
                const TracedChord* found = nullptr;
                int near = 0;
                for (const TracedChord& t : traced) {
                    if (std::abs(Centre(t.m_rcStem) - x) >= 0.3 * space) continue;
                    found = &t;
                    ++near;
                }
                const std::string where = "staff " + std::to_string(s) + " x " + std::to_string(std::lround(x)) +
                                          " engraved " + Describe(chord.heads);
                if (!found) {
                    bool searched = false;  // did the stem search deliver it at all?
                    for (const TracedStem& t : result.trace.m_stems[s])
                        searched |= std::abs(Centre(t.m_rcStem) - x) < 0.3 * space;
                    ++(searched ? chordsShort : stemsMissed);
                    if (c.stemsMissed == 0 && c.chordsShort == 0) ADD_FAILURE() << where << ": no chord";
                    continue;
                }
                EXPECT_EQ(near, 1) << where;
                const std::vector<EngravedHead> heads = HeadsOf(*found);
                if (heads != chord.heads) {
                    // A head the page does not hold is always a fault; one missed is counted.
                    for (const EngravedHead& h : heads)
                        EXPECT_NE(std::find(chord.heads.begin(), chord.heads.end(), h), chord.heads.end())
                            << where << ": found " << Describe(heads);
                    ++chordsShort;
                    if (c.chordsShort == 0) ADD_FAILURE() << where << ": found " << Describe(heads);
                }
                for (int end = 0; end < 2; ++end) {
                    const bool beamed = chord.beamEnd == (end == 0 ? "top" : "bottom");
                    const int counted = std::max(found->m_nBeamsLeft[end], found->m_nBeamsRight[end]);
                    beamedEnds += beamed;
                    beamsRight += beamed && counted == chord.beams;
                    if (beamed && counted == 0) {
                        // A beam the end tracing missed is counted; a wrong count is a fault.
                        ++beamsMissed;
                        if (c.beamsMissed == 0) ADD_FAILURE() << where << " end " << end << ": no beam";
                        continue;
                    }
                    EXPECT_EQ(counted, beamed ? chord.beams : 0) << where << " end " << end;
                }
            }
            // No chord where none was engraved, past the clef; a stem shared with
            // the neighbouring staff is settled by the cross-staff match later.
            const double first = placeX(stave.chords.front()) - 0.5 * space;
            for (const TracedChord& t : traced) {
                if (Centre(t.m_rcStem) < first || t.m_bShared) continue;
                bool engraved = false;
                for (const EngravedChord& chord : stave.chords)
                    engraved |= std::abs(Centre(t.m_rcStem) - placeX(chord)) < 0.3 * space;
                if (engraved) continue;
                ++chordsExtra;
                if (c.chordsExtra == 0)
                    ADD_FAILURE() << "staff " << s << ": a chord " << Describe(HeadsOf(t)) << "at x "
                                  << Centre(t.m_rcStem);
            }
        }
    }
    EXPECT_LE(stemsMissed, c.stemsMissed);
    EXPECT_LE(chordsShort, c.chordsShort);
    EXPECT_LE(beamsMissed, c.beamsMissed);
    EXPECT_LE(chordsExtra, c.chordsExtra);
    RecordProperty("chords", std::to_string(chords - stemsMissed - chordsShort) + "/" + std::to_string(chords));
    RecordProperty("beams", std::to_string(beamsRight) + "/" + std::to_string(beamedEnds));
    std::printf("%s%s: beamed stem ends counted %d/%d\n", c.file, c.degrees != 0.0 ? " turned" : "", beamsRight,
                beamedEnds);
}

// What the allowances stand for, stage by stage (the stages are as they are
// meant to work; later stages may catch some):
// - heads_beams at 200 dpi: the stem of <f' g'>2 runs from the first space to
//   the top line with a head on each side, so the barline test takes it for a
//   short barline and the measure zones leave its columns out (1 stem); the
//   open heads on the ledger lines above the staff, right of a stem down, show
//   4 of 12 rows where the white beside the stem leaks, one too many for the
//   open-head outline rule, at this size (2 chords).
// - heads_beams turned: three stems taken for barlines the same way (e'2,
//   <f' g'>2, and <d'' f''>4 over the full staff height); three open heads
//   above the staff right of a stem down, as at 200 dpi.
// - piano_systems turned: the left outlines of a stacked open triad make a
//   stroke that the stem search takes for a stem, and the heads right of it
//   are found again (1 extra chord).
// - short_last_system turned: a stem found from the staff line below its head
//   (the head lies above the range the tries cover) and one found ending above
//   its head's middle, which lies in the space below the last line the tries
//   reach (2 chords). A speckle in the gap under a beam ends the gap early,
//   so the end tracing starts from the staff line, not from the beam; the
//   beam passes attach the stem to its group all the same.
INSTANTIATE_TEST_SUITE_P(Pages, EngravedHeadsTest,
                         testing::Values(HeadsCase{"heads_beams", "heads_beams.tif"},
                                         HeadsCase{"heads_beams", "heads_beams-200.tif", 200.0 / 300.0, 0.0, 1, 2},
                                         HeadsCase{"heads_beams", "heads_beams.tif", 1.0, 1.5, 3, 3},
                                         HeadsCase{"piano_systems", "piano_systems.tif"},
                                         HeadsCase{"string_quartet", "string_quartet.tif"},
                                         HeadsCase{"short_last_system", "short_last_system.tif"},
                                         HeadsCase{"piano_systems", "piano_systems.tif", 1.0, 1.5, 0, 0, 0, 1},
                                         HeadsCase{"string_quartet", "string_quartet.tif", 1.0, -1.0},
                                         HeadsCase{"short_last_system", "short_last_system.tif", 1.0, 2.0, 0, 2}),
                         [](const testing::TestParamInfo<HeadsCase>& info) {
                             std::string name = std::string(info.param.name) + (info.param.scale != 1.0 ? "_200" : "");
                             return name + (info.param.degrees != 0.0 ? "_turned" : "");
                         });

}  // namespace
}  // namespace lyr::test
