// Chords written into the score from engraved pages through the page entry
// and the page driver: every chord LilyPond engraved comes back with its
// steps, accidentals, dots, kind (beamed chords with their beams) and
// direction, at 300 and 200 dpi and on a turned, speckled copy; pages
// without accidentals get none.
//
// The engraving gives the stems and their heads (<name>.heads); the
// accidentals and dots of each chord are those of the LilyPond source.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "imaging/library/ImageObject.h"
#include "recognition/notes/AccidentalSearch.h"
#include "tests/recognition/localizer/EngravingTruth.h"
#include "tests/recognition/localizer/WrittenStems.h"
#include "tests/recognition/support/PageVariants.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

constexpr int kSharp = kSharpCode, kFlat = kFlatCode, kNatural = kNaturalCode;
constexpr int kSharp2 = kDoubleSharpCode, kFlat2 = kDoubleFlatCode;

// Accidentals of a chord's heads, highest first (0 for none), and its dots.
struct SignsAndDots {
    std::vector<int> accidentals;
    int dots = 0;
};

// chords_accidentals.ly, staff by staff, chord by chord from the left.
const std::vector<std::vector<SignsAndDots>> kChordsAccidentals = {
    {{{0, 0}}, {{0, kSharp}}, {{kSharp, 0}}, {{0, kFlat}}, {{0, kNatural}}, {{0, kFlat}}, {{0, 0}},
     {{kSharp, kSharp}}, {{0, 0}}},
    {{{0, 0, 0}}, {{0, kFlat, 0}}, {{0, 0, 0}}, {{0, kSharp, 0}}, {{0, 0, 0}}, {{0, 0}, 1}, {{0, 0}}},
    {{{0, kSharp2}}, {{0, kFlat2}}, {{0, 0, 0}}, {{0, 0}, 1}, {{0, 0}}, {{0, 0}, 2}},
    {{{0, 0, kFlat}}, {{kSharp, 0, kNatural}}, {{0, 0}}, {{kSharp, kSharp}}, {{kSharp, 0}}, {{0, 0}, 2}},
    {{{0, kFlat}}, {{kSharp, kNatural}}, {{0, 0, 0}}, {{0, 0, kSharp}}},
    {{{kFlat, 0, kFlat}}, {{0, 0, kNatural}}, {{0, 0, 0}}, {{0, 0, 0}}},
};

struct ChordsCase {
    const char* name;  // <name>.heads holds the engraving
    const char* file;
    double scale = 1.0;    // of the page against the engraving's 300 dpi
    double degrees = 0.0;  // turned, resampled to 200 dpi and speckled when not 0
    // Accidentals and dots of every chord; null: no accidentals, and the
    // chords of `dotted` (staff, chord) carry one dot.
    const std::vector<std::vector<SignsAndDots>>* signs = nullptr;
    std::vector<std::pair<std::size_t, std::size_t>> dotted;
    int wrongChords = 0;  // chords that may come back different or not at all
    int signsFalse = 0;   // accidentals that may be written where another or none was engraved
    int dotsFalse = 0;    // dots that may be written where none were engraved
};

std::string Describe(const WrittenStem& stem) {
    std::string out = "kind " + std::to_string(stem.kind) + " dots " + std::to_string(stem.dots) +
                      (stem.up ? " up:" : " down:");
    for (const auto& [step, sign] : stem.notes) out += " " + std::to_string(step) + "/" + std::to_string(sign);
    return out;
}

class EngravedChordsTest : public ::testing::TestWithParam<ChordsCase> {};

TEST_P(EngravedChordsTest, EveryEngravedChordIsWrittenWithItsAccidentalsAndDots) {
    const ChordsCase& c = GetParam();
    const std::vector<EngravedStave> engraving = ReadEngraving(c.name, ".heads");
    ASSERT_FALSE(engraving.empty()) << c.name;
    if (c.signs) {
        ASSERT_EQ(c.signs->size(), engraving.size());
    }
    const EngravedPage source(c.file, c.degrees);
    const ImageObject* page = source.Page();
    ASSERT_TRUE(page) << c.file;
    const double scale = source.Scale(c.scale);
    int chords = 0, exact = 0, signs = 0, signsRight = 0, signsFalse = 0, dotted = 0, dotsRight = 0, dotsFalse = 0;
    {
        RecognitionHarness harness;
        const PageRecognition result = harness.Recognize(*page);
        ASSERT_EQ(result.result, 1);
        ASSERT_EQ(result.stems.size(), engraving.size());
        const double space = 20.7 * scale;
        for (std::size_t s = 0; s < engraving.size(); ++s) {
            const EngravedStave& stave = engraving[s];
            const std::vector<WrittenStem>& written = result.stems[s];
            const double left = AlignedStaffLeft(stave, written, result.trace.m_staffLeft[s], scale, space, 0.8 * space);
            for (std::size_t k = 0; k < stave.chords.size(); ++k) {
                const EngravedChord& chord = stave.chords[k];
                ++chords;
                SignsAndDots want;
                if (c.signs) want = (*c.signs)[s][k];
                for (const auto& [ds, dk] : c.dotted) want.dots += ds == s && dk == k;
                want.accidentals.resize(chord.heads.size(), 0);
                for (int a : want.accidentals) signs += a != 0;
                const double x = left + (chord.stem.x - stave.left) * scale;
                const WrittenStem* found = NearestWritten(written, x, 0.8 * space);
                // The stem is up when its heads sit at its lower end.
                const double lowestY = stave.lines[4] - (chord.heads.back().step - 128) * 20.7 / 2;
                const bool up = std::abs(chord.stem.bottom - lowestY) < std::abs(chord.stem.top - lowestY);
                // A beamed chord's kind counts its beams (4 a quarter, 5 an eighth …).
                const int kind = chord.heads.front().filled ? 4 + chord.beams : 3;
                WrittenStem engraved{static_cast<int>(x), kind, want.dots, up, {}};
                for (std::size_t h = 0; h < chord.heads.size(); ++h)
                    engraved.notes.emplace_back(chord.heads[h].step, want.accidentals[h]);
                dotted += want.dots > 0;
                const std::string where = c.file + std::string(" staff ") + std::to_string(s) + " chord " +
                                          std::to_string(k) + " engraved " + Describe(engraved);
                if (!found) {
                    if (c.wrongChords == 0) ADD_FAILURE() << where << ": not written";
                    continue;
                }
                engraved.x = found->x;
                if (found->dots > 0) ++(found->dots == want.dots ? dotsRight : dotsFalse);
                for (const auto& [step, sign] : found->notes) {
                    for (std::size_t h = 0; h < chord.heads.size(); ++h) {
                        if (chord.heads[h].step != step) continue;
                        if (sign != 0 && sign == want.accidentals[h]) ++signsRight;
                        if (sign != 0 && sign != want.accidentals[h]) ++signsFalse;
                    }
                }
                const bool same = found->kind == engraved.kind && found->dots == engraved.dots &&
                                  found->up == engraved.up && found->notes == engraved.notes;
                exact += same;
                if (!same && c.wrongChords == 0) ADD_FAILURE() << where << ": written " << Describe(*found);
            }
        }
    }
    EXPECT_LE(signsFalse, c.signsFalse);
    EXPECT_LE(dotsFalse, c.dotsFalse);
    EXPECT_LE(chords - exact, c.wrongChords);
    RecordProperty("chords", std::to_string(exact) + "/" + std::to_string(chords));
    RecordProperty("accidentals", std::to_string(signsRight) + "/" + std::to_string(signs));
    RecordProperty("dots", std::to_string(dotsRight) + "/" + std::to_string(dotted));
    std::printf("%s%s: chords %d/%d, accidentals %d/%d (%d wrong), dotted chords %d/%d (%d wrong)\n", c.file,
                c.degrees != 0.0 ? " turned" : "", exact, chords, signsRight, signs, signsFalse, dotsRight, dotted,
                dotsFalse);
}

// The dotted halves of piano_systems: the last chord of every staff.
const std::vector<std::pair<std::size_t, std::size_t>> kPianoDots = {{0, 9}, {1, 9}, {2, 10}, {3, 9}, {4, 8}, {5, 9}};

// What the allowances stand for (the stages are as they are meant to work;
// the stages not built yet may catch some):
// - chords_accidentals: the head search finds only the top head of the two
//   open bass triads on A (<aes, c ees>2, <a,! c e>2) and turns their stems
//   down (2 chords, with the two accidentals of the missed heads).
// - at 200 dpi and turned, the head search also turns the stems of stacked
//   open triads and thirds the other way and misses a head of some; the
//   double flat's two glyphs run together at 200 dpi, so the second flat is
//   not found and a flat is written (1 accidental); on the turned copy the
//   open head missed right of the stem of <f' g'>2 is taken for a dot (1 dot).
// - piano_systems, short_last_system: a key signature's last sharp stands
//   within reach of the first chord after it and is read as its accidental
//   (the sign stage takes key signatures back from the heads); the chords the
//   head search reads differently on the turned copies.
INSTANTIATE_TEST_SUITE_P(
    Pages, EngravedChordsTest,
    testing::Values(
        ChordsCase{"chords_accidentals", "chords_accidentals.tif", 1.0, 0.0, &kChordsAccidentals, {}, 2},
        ChordsCase{"chords_accidentals", "chords_accidentals-200.tif", 200.0 / 300.0, 0.0, &kChordsAccidentals, {},
                   12, 1},
        ChordsCase{"chords_accidentals", "chords_accidentals.tif", 1.0, 1.5, &kChordsAccidentals, {}, 10, 0, 1},
        ChordsCase{"piano_systems", "piano_systems.tif", 1.0, 0.0, nullptr, kPianoDots, 2, 2},
        ChordsCase{"piano_systems", "piano_systems.tif", 1.0, 1.5, nullptr, kPianoDots, 2, 1},
        ChordsCase{"string_quartet", "string_quartet.tif", 1.0, -1.0, nullptr, {}},
        ChordsCase{"short_last_system", "short_last_system.tif", 1.0, 2.0, nullptr, {}, 4, 1}),
    [](const testing::TestParamInfo<ChordsCase>& info) {
        std::string name = std::string(info.param.name) + (info.param.scale != 1.0 ? "_200" : "");
        return name + (info.param.degrees != 0.0 ? "_turned" : "");
    });

}  // namespace
}  // namespace lyr::test
