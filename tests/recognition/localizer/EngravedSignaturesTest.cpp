// Key and time signatures of engraved pages through the whole page driver:
// every staff start and every change of key_signatures.ly (0 to 7 sharps and
// flats under treble, bass and alto clefs, a change with naturals, a
// cancellation) and of time_signatures.ly (digits, common and cut time), as
// the 'kysg' and 'tmsg' records written per staff; at 300 and 200 dpi and
// on turned, speckled 200-dpi copies.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "imaging/library/ImageCopy.h"
#include "tests/recognition/localizer/EngravingTruth.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

using Signatures = std::vector<std::pair<int, int>>;

constexpr int S = 16;  // key type of sharps
constexpr int F = 1;   // of flats

// What every staff of a system shows, left to right (the sources write the
// same signatures on every staff of a system).
struct PageTruth {
    std::vector<int> systems;  // staves per system
    std::vector<Signatures> keys;   // per system
    std::vector<Signatures> times;  // per system
};

const PageTruth kKeyPage = {{3, 3, 3, 3, 3},
                            {
                                {{S, 1}, {S, 2}, {S, 3}},
                                {{S, 4}, {S, 5}, {S, 6}, {S, 7}},
                                {{F, 1}, {F, 2}, {F, 3}, {F, 4}},
                                {{F, 5}, {F, 6}, {F, 7}},
                                // 4 -> 2 after two naturals; the cancellation has no accidentals
                                {{S, 4}, {S, 2}, {S, 4}, {S, 0}},
                            },
                            {{}, {}, {}, {}, {}}};
const PageTruth kTimePage = {{3, 3, 3},
                             {{}, {}, {}},
                             {
                                 {{2, 4}, {3, 4}, {4, 4}, {0, 4}},
                                 {{0, 2}, {3, 8}, {6, 8}},
                                 {{12, 8}, {5, 4}, {2, 4}},
                             }};
// Scores: a piano in G major and 3/4 over three systems; a string quartet
// in common time with instrument names over two.
const PageTruth kPianoPage = {{2, 2, 2}, {{{S, 1}}, {{S, 1}}, {{S, 1}}}, {{{3, 4}}, {}, {}}};
const PageTruth kQuartetPage = {{4, 4}, {{}, {}}, {{{0, 4}}, {}}};
// The first system of a generated piece (scripts/fresh_corpus, run seed 1001,
// piece seed 850558125, engraved by LilyPond; rows 180 to 690 of the 300-dpi
// copy, 120 to 460 of the 200-dpi one): voice over piano, treble, treble and
// bass, seven flats and 3/4 at its start, the seventh flat in the lowest
// space of the treble staff and below the bass staff; after its last barline
// the naturals and seven sharps of the next system's key (not read yet).
const PageTruth kSevenFlatsPage = {{3}, {{{F, 7}, {S, 7}}}, {{{3, 4}}}};

struct SignatureCase {
    const char* file;
    const PageTruth* truth;
    double degrees = 0.0;  // turned, resampled to 200 dpi and speckled when not 0
    // Signatures that must be found, as measured (thresholds fixed). Not
    // found on any copy: the 12/8 at the third time system's start
    // (LilyPond's 12 is narrower than the 1.15 heights that make a number of
    // two digits). The last key system's cancellations are read on the clean
    // copies from the strokes of their naturals.
    int keysAtLeast = 0;
    int timesAtLeast = 0;
    int wrongAtMost = 0;
};

// How many of `expected` appear in `written` in order, and how many written ones match none.
std::pair<int, int> MatchInOrder(const Signatures& expected, const std::vector<WrittenSignature>& written) {
    int found = 0;
    std::size_t next = 0;
    std::vector<bool> used(written.size(), false);
    for (const auto& [first, second] : expected) {
        for (std::size_t i = next; i < written.size(); ++i) {
            if (written[i].first == first && written[i].second == second) {
                used[i] = true;
                next = i + 1;
                ++found;
                break;
            }
        }
    }
    return {found, static_cast<int>(std::count(used.begin(), used.end(), false))};
}

struct Tally {
    int expected = 0, found = 0, wrong = 0;
};

// One kind of signature over the page's staves, printed staff by staff.
Tally Count(const char* kind, const char* file, const std::vector<int>& systems,
            const std::vector<Signatures>& perSystem, const std::vector<std::vector<WrittenSignature>>& written) {
    Tally t;
    std::size_t staff = 0;
    for (std::size_t system = 0; system < systems.size(); ++system) {
        for (int i = 0; i < systems[system]; ++i, ++staff) {
            const Signatures& truth = perSystem[system];
            const auto [hits, extra] = MatchInOrder(truth, written[staff]);
            t.expected += static_cast<int>(truth.size());
            t.found += hits;
            t.wrong += extra;
            std::string line;
            for (const WrittenSignature& w : written[staff])
                line += " " + std::to_string(w.first) + "/" + std::to_string(w.second);
            std::printf("[ %s ] %s staff %zu:%s (%d of %zu)\n", kind, file, staff, line.c_str(), hits, truth.size());
        }
    }
    return t;
}

class EngravedSignaturesTest : public ::testing::TestWithParam<SignatureCase> {};

TEST_P(EngravedSignaturesTest, EverySignatureIsWrittenWithItsValues) {
    const SignatureCase& c = GetParam();
    const EngravedPage engraved(c.file, c.degrees);
    ASSERT_TRUE(engraved.Page()) << c.file;
    RecognitionHarness harness;
    const PageRecognition result = harness.Recognize(*engraved.Page());
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.systems, c.truth->systems) << c.file;
    const Tally keys = Count("kysg", c.file, result.systems, c.truth->keys, result.keys);
    const Tally times = Count("tmsg", c.file, result.systems, c.truth->times, result.times);
    std::printf("[ signatures ] %s%s: keys %d/%d, times %d/%d, wrong %d\n", c.file,
                c.degrees != 0.0 ? " turned" : "", keys.found, keys.expected, times.found, times.expected,
                keys.wrong + times.wrong);
    EXPECT_GE(keys.found, c.keysAtLeast) << c.file;
    EXPECT_GE(times.found, c.timesAtLeast) << c.file;
    // The key pages show no time signature and the time pages no key: a
    // wrong record there would be a time signature's first digit taken for
    // an accidental, or the reverse.
    EXPECT_LE(keys.wrong + times.wrong, c.wrongAtMost) << c.file;
}

INSTANTIATE_TEST_SUITE_P(Pages, EngravedSignaturesTest,
                         testing::Values(SignatureCase{"key_signatures.tif", &kKeyPage, 0.0, 52, 0},
                                         SignatureCase{"key_signatures-200.tif", &kKeyPage, 0.0, 54, 0},
                                         SignatureCase{"key_signatures.tif", &kKeyPage, 1.5, 47, 0},
                                         SignatureCase{"key_signatures.tif", &kKeyPage, -1.0, 46, 0, 2},
                                         SignatureCase{"time_signatures.tif", &kTimePage, 0.0, 0, 27},
                                         SignatureCase{"time_signatures-200.tif", &kTimePage, 0.0, 0, 27},
                                         SignatureCase{"time_signatures.tif", &kTimePage, 2.0, 0, 27},
                                         SignatureCase{"time_signatures.tif", &kTimePage, -1.0, 0, 27},
                                         SignatureCase{"piano_systems.tif", &kPianoPage, 0.0, 6, 2},
                                         SignatureCase{"piano_systems.tif", &kPianoPage, 1.5, 6, 2},
                                         SignatureCase{"piano_systems.tif", &kPianoPage, -2.0, 6, 2},
                                         SignatureCase{"string_quartet.tif", &kQuartetPage, 0.0, 0, 4},
                                         SignatureCase{"string_quartet.tif", &kQuartetPage, -1.0, 0, 4},
                                         SignatureCase{"seven-flats-lilypond.tif", &kSevenFlatsPage, 0.0, 3, 3},
                                         SignatureCase{"seven-flats-lilypond-200.tif", &kSevenFlatsPage, 0.0, 3, 3}),
                         [](const testing::TestParamInfo<SignatureCase>& info) {
                             return EngravedCaseName(info.param.file, info.param.degrees, info.index);
                         });

// The second and third systems of the corpus page "melodies": the second
// ends, after its last barline, with a bass clef and a 3/4 announcing the
// change; the third starts with bass clef and 3/4 again. Both systems get
// their 3/4, the second at its end.
TEST(EngravedTimeChangeTest, AChangeAfterASystemsLastBarlineIsWrittenThere) {
    ImageObject page = LoadEngravedPage("corpus/melodies.tif");
    ASSERT_NE(page.m_pBits, nullptr);
    ImageObject systems;
    ASSERT_EQ(ImgCropRect(&systems, &page, 0, 290, ImgGetWidth(&page), 470), 0);
    ImgFreeData(&page);
    RecognitionHarness harness;
    const PageRecognition result = harness.Recognize(systems);
    ImgFreeData(&systems);
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.systems, (std::vector<int>{1, 1}));
    ASSERT_EQ(result.times.size(), 2u);
    ASSERT_EQ(result.times[0].size(), 1u);
    EXPECT_EQ(std::make_pair(result.times[0][0].first, result.times[0][0].second), std::make_pair(3, 4));
    // Behind the last barline, near the staff's end.
    EXPECT_GT(result.times[0][0].x, result.staffRects[0].right - result.staffRects[0].left - 100);
    ASSERT_EQ(result.times[1].size(), 1u);
    EXPECT_EQ(std::make_pair(result.times[1][0].first, result.times[1][0].second), std::make_pair(3, 4));
    EXPECT_LT(result.times[1][0].x, 200);
}

}  // namespace
}  // namespace lyr::test
