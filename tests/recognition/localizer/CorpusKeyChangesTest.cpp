// Key changes after the naturals that cancel the key before them, on a crop
// of the corpus page "changes": its first system starts in A major, turns to
// F major after three naturals and to C major after one natural.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "imaging/library/ImageCopy.h"
#include "imaging/library/ImageObject.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

class CorpusKeyChangesTest : public ::testing::Test {
protected:
    void TearDown() override {
        ImgFreeData(&m_crop);
        ImgFreeData(&m_page);
    }

    // Rows [top, top + height) of the page, its whole width.
    const ImageObject& Crop(int top, int height) {
        m_page = LoadEngravedPage("corpus/changes.tif");
        EXPECT_TRUE(m_page.m_pBits);
        EXPECT_EQ(ImgCropRect(&m_crop, &m_page, 0, top, ImgGetWidth(&m_page), height), 0);
        return m_crop;
    }

    ImageObject m_page;
    ImageObject m_crop;
};

TEST_F(CorpusKeyChangesTest, KeysAfterCancellingNaturalsAreReadAndWritten) {
    const ImageObject& system = Crop(0, 300);
    ASSERT_TRUE(system.m_pBits);
    RecognitionHarness harness;
    const PageRecognition result = harness.Recognize(system);
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.systems, std::vector<int>{1});
    ASSERT_EQ(result.barlines[0].size(), 5u);

    // A major; F major after the naturals of F, C and G; then the natural of
    // B alone: a cancellation, written with no accidentals.
    const std::vector<WrittenSignature>& keys = result.keys[0];
    EXPECT_EQ(ValuesOf(keys), (SignatureValues{{16, 3}, {1, 1}, {16, 0}}));
    const int staffLeft = result.staffRects[0].left;
    const std::vector<int>& bars = result.barlines[0];
    if (keys.size() == 3) {
        // Each change right after its barline: F major after the second, the cancellation after the fourth.
        EXPECT_GT(staffLeft + keys[1].x, bars[1]);
        EXPECT_LT(staffLeft + keys[1].x, bars[2]);
        EXPECT_GT(staffLeft + keys[2].x, bars[3]);
    }
    EXPECT_EQ(ValuesOf(result.times[0]), (SignatureValues{{0, 4}, {3, 4}, {2, 4}}));
}

// A key change inside a system: the last key of every staff is the new one.
// MuseScore prints a change to a key of the other kind without naturals:
// three flats then two sharps on the four staves of the chorale's first
// system (the three flats at the start stand as widely spaced as MuseScore
// spaces keys, wider than a quarter of the staff on the treble staves),
// one sharp then one flat on the trio's third system, a single flat standing
// clear of the note after it (on the viola in the treble clef that a small
// clef inside the measure before put in force); two sharps then two flats on the chorale's
// second system in the font whose flats have a bowl wide enough for its thin
// wall to stand at the flat test's level; three flats then two sharps on
// the jazz-style chorale's first system at 200 dpi, whose sharps are packed
// so tightly that the first one's beam reaches into the second's outer
// columns above it; two sharps then two flats on Gonville's chorale at
// 200 dpi, the first flat standing a unit from the barline, and two flats
// then four on the scanned sonatina. The last key of every staff is the new
// one.
struct KindChangeCase {
    const char* name;
    const char* file;  // under tests/data/recognition
    int top;           // the system's band of rows
    int height;
    int staves;
    std::pair<int, int> last;  // (16 sharps or 1 flats, count)
    std::pair<int, int> first{};  // every staff's first key, when given
};

// The case's band of rows recognised as a page of its own.
PageRecognition RecognizeSystem(const KindChangeCase& c) { return RecognizeEngravedBand(c.file, c.top, c.height); }

// The staff's last key is the case's new one, its first the start key when given.
void ExpectLastAndFirstKey(const PageRecognition& result, const KindChangeCase& c, std::size_t staff) {
    ASSERT_FALSE(result.keys[staff].empty()) << c.name << " staff " << staff;
    const WrittenSignature& key = result.keys[staff].back();
    EXPECT_EQ(std::make_pair(key.first, key.second), c.last) << c.name << " staff " << staff;
    const WrittenSignature& start = result.keys[staff].front();
    if (c.first.second > 0) {
        EXPECT_EQ(std::make_pair(start.first, start.second), c.first) << c.name << " staff " << staff;
    }
}

class CorpusKindChangeTest : public ::testing::TestWithParam<KindChangeCase> {};

TEST_P(CorpusKindChangeTest, TheLastKeyOfEveryStaffIsTheNewOne) {
    const KindChangeCase& c = GetParam();
    const PageRecognition result = RecognizeSystem(c);
    ASSERT_EQ(result.result, 1) << c.file;
    ASSERT_EQ(static_cast<int>(result.keys.size()), c.staves);
    for (std::size_t staff = 0; staff < result.keys.size(); ++staff) ExpectLastAndFirstKey(result, c, staff);
}

INSTANTIATE_TEST_SUITE_P(
    Systems, CorpusKindChangeTest,
    testing::Values(KindChangeCase{"FlatsToSharps", "corpus/musescore/chorale-emmentaler.tif", 330, 950, 4, {16, 2}, {1, 3}},
                    KindChangeCase{"SharpToOneFlat", "corpus/musescore/trio-emmentaler.tif", 2000, 750, 3, {1, 1}},
                    KindChangeCase{"SharpsToWideFlats", "corpus/musescore/chorale-bravura.tif", 1400, 900, 4, {1, 2}},
                    KindChangeCase{"JazzFlatsToPackedSharps", "corpus/musescore/chorale-musejazz-200.tif", 250, 600, 4,
                                   {16, 2}},
                    // Two jazz-style flats right before a 6/8 inside the
                    // system (m. 7): the 6, a tall stroke with a loop at its
                    // foot, stands in the third flat's row a whole slot on.
                    // At 300 dpi the jazz-style sharps' strokes reach on
                    // above the sign, thin, nearly to the top line: the
                    // second sharp of the bass staves (m. 3).
                    KindChangeCase{"JazzFlatsToTallSharps", "corpus/musescore/chorale-musejazz.tif", 380, 900, 4,
                                   {16, 2}, {1, 3}},
                    KindChangeCase{"JazzFlatsBeforeTime", "corpus/musescore/chorale-musejazz.tif", 1330, 900, 4,
                                   {1, 2}},
                    // At 200 dpi the box the flats are measured in from
                    // the first one on reaches back into the barline before
                    // them (m. 7, two sharps to two flats).
                    KindChangeCase{"FlatsRightAfterBarlineAt200", "corpus/musescore/chorale-gonville-200.tif", 900, 600,
                                   4, {1, 2}, {16, 2}},
                    // Scanned, the sonatina's third system (rows 1590 to
                    // 2050 of the copy turned level), two flats to four in
                    // m. 10: the box moved back from the first flat reaches
                    // the barline a few columns in.
                    KindChangeCase{"FourFlatsRightAfterBarlineScanned", "sonatina-emmentaler-scan-levelled.tif", 0, 460, 2,
                                   {1, 4}, {1, 2}},
                    // A generated piece (scripts/fresh_corpus, run seed 1051,
                    // piece seed 1141650769), its bass staff engraved by
                    // LilyPond and by abcm2ps: behind the system's last barline, where
                    // the measure passes leave no boxes, a natural cancels
                    // the flat before the seven sharps of the next key.
                    KindChangeCase{"CourtesyNaturalBehindLastBarline", "courtesy-key-lilypond.tif", 0, 260, 1,
                                   {16, 7}, {1, 1}},
                    KindChangeCase{"CourtesyNaturalBehindLastBarlineAbc", "courtesy-key-abc.tif", 0, 260, 1, {16, 7},
                                   {1, 1}},
                    // A generated piece (run seed 6101, piece seed
                    // 1326853764) engraved by MuseScore in Emmentaler, its
                    // first system: three sharps, then the courtesy key of
                    // five behind the last barline, on the treble and the
                    // alto staff, the fifth sharp's crossbars reaching the
                    // staff's end.
                    KindChangeCase{"CourtesySharpFlushWithStaffEnd", "courtesy-sharps-staff-end-emmentaler.tif", 0,
                                   400, 2, {16, 5}, {16, 3}},
                    // Run seed 11869, piece 2044931999, MuseScore in Bravura
                    // at 200 dpi, its first system: four flats, then the
                    // courtesy key of two sharps behind the last barline,
                    // the second sharp's right stroke in the staff's last
                    // column but one.
                    KindChangeCase{"CourtesySharpCutByStaffEndAt200",
                                   "fresh/musescore-bravura-2044931999-200-courtesy-sharps.tif", 0, 760, 4, {16, 2},
                                   {1, 4}},
                    // The same run's piece 450278810, MuseScore in
                    // Emmentaler, its fifth system: six flats in the alto
                    // clef, a treble clef in m. 19, then three flats in
                    // m. 20 with no naturals before them.
                    KindChangeCase{"FewerFlatsWithoutNaturals", "fewer-flats-after-clef-emmentaler.tif", 0, 330, 1,
                                   {1, 3}, {1, 6}},
                    // A generated piece (run seed 3612392974, piece seed
                    // 174894872) engraved by MuseScore in Bravura, its
                    // fourth system: seven flats in the alto clef, and
                    // behind the last barline the courtesy key of one flat,
                    // printed without naturals, where no note follows.
                    // Five naturals then two flats in the alto clef inside
                    // a cello's system (abcm2ps, run seed 1010140563, piece
                    // 1314614130), the first flat tucked under the last
                    // natural's stem.
                    KindChangeCase{"TwoFlatsAfterNaturalsAlto", "key-after-naturals-alto-abc.tif", 0, 230, 1,
                                   {1, 2}},
                    KindChangeCase{"OneFlatBehindLastBarline", "key-one-flat-at-staff-end-bravura.tif", 0, 260, 1,
                                   {1, 1}, {1, 7}},
                    // A generated piece (run seed 10211, piece 342915113),
                    // its first two systems by LilyPond and by PMX: five
                    // sharps, five naturals and one flat after the pickup's
                    // barline, then one flat at the next system's start.
                    KindChangeCase{"FiveSharpsToOneFlat", "key-change-to-one-flat-lilypond.tif", 0, 440, 2, {1, 1}},
                    KindChangeCase{"FiveSharpsToOneFlatPmx", "key-change-to-one-flat-pmx.tif", 0, 560, 2, {1, 1}},
                    // A generated piece (piece 621711263) by LilyPond, its
                    // first system: four flats, then four naturals and two
                    // sharps in m. 3, where the flute's staff leaves no boxes
                    // behind the barline and the first natural's stroke
                    // passes for a cut time's.
                    KindChangeCase{"NaturalsBeforeSharpsWithoutBoxes",
                                   "fresh/lilypond-621711263-naturals-before-sharps.tif", 0, 290, 2, {16, 2}, {1, 4}}),
    [](const testing::TestParamInfo<KindChangeCase>& info) { return std::string(info.param.name); });

// A generated piece (run seed 3907718264, piece 1730778264) by MuseScore in
// MuseJazz, its last system: six sharps after an alto clef, four from m. 21,
// printed without naturals. The packed sharps' third passes for the first a
// step off, so the start key is read short (its count is not checked here);
// walking on from there past the fourth sharp, which fails a step off its
// row, as past a sign that lost its strokes, read the start as four sharps,
// and the four of m. 21 were no change.
TEST(CorpusKeyChangesJazz, FewerSharpsAfterAnAltoClefAreAChange) {
    const KindChangeCase c{"JazzAltoSixSharpsToFour", "fresh/musescore-musejazz-1730778264-alto-fewer-sharps.tif", 0,
                           260, 1, {16, 4}};
    const PageRecognition result = RecognizeSystem(c);
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(static_cast<int>(result.keys.size()), c.staves);
    ASSERT_EQ(result.keys[0].size(), 2u);
    const WrittenSignature& key = result.keys[0].back();
    EXPECT_EQ(std::make_pair(key.first, key.second), c.last);
}

// A generated piece (run seed 17700, piece 1364700557) by MuseScore in
// MuseJazz at 200 dpi, its third system: three sharps on the alto and the
// bass staff, seven from m. 6. On the alto staff a key's second sharp
// stands on the middle line, its jazz-style strokes reaching the outer
// lines, and was taken for a sign with a tall stroke joining it: the seven
// of m. 6 were not read (on the whole page, the start key read one sharp).
TEST(CorpusKeyChangesJazz, MiddleLineSharpAt200IsRead) {
    const PageRecognition result =
        RecognizeEngravedBand("fresh/musescore-musejazz-1364700557-200-middle-line-sharp.tif", 0, 330);
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.keys.size(), 2u);
    EXPECT_EQ(ValuesOf(result.keys[0]), (SignatureValues{{16, 3}, {16, 7}}));
    ASSERT_FALSE(result.keys[1].empty());
    EXPECT_EQ(ValuesOf(result.keys[1]).front(), (std::pair<int, int>{16, 3}));
}

// abcm2ps packs the cancelling naturals so close to one another and to the
// new key that the measure's boxes hold only the first natural's first
// stroke apart: two sharps cancelled, two flats (stile's third system);
// three sharps, three flats (wheel's second); three flats, two sharps on
// both staves (wedding's third).
INSTANTIATE_TEST_SUITE_P(
    PackedNaturals, CorpusKindChangeTest,
    testing::Values(KindChangeCase{"TwoSharpsToTwoFlats", "corpus/abc/stile.tif", 740, 220, 1, {1, 2}},
                    KindChangeCase{"ThreeSharpsToThreeFlats", "corpus/abc/wheel.tif", 490, 260, 1, {1, 3}},
                    // Scanned (rows 490 to 750 of the copy turned level):
                    // the blur moves the first natural's measured top a
                    // row past its first stroke's box.
                    KindChangeCase{"ThreeSharpsToThreeFlatsScanned", "wheel-scan-levelled-system2.tif", 0, 260, 1,
                                   {1, 3}},
                    KindChangeCase{"ThreeFlatsToTwoSharps", "corpus/abc/wedding.tif", 1110, 390, 2, {16, 2}},
                    // At 200 dpi the crossbars of the bass staff's first
                    // natural count as a short stroke between its two.
                    KindChangeCase{"ThreeFlatsToTwoSharpsAt200", "corpus/abc/wedding-200.tif", 740, 260, 2, {16, 2}}),
    [](const testing::TestParamInfo<KindChangeCase>& info) { return std::string(info.param.name); });

// A generated piano piece (scripts/fresh_corpus, run seed 2051, piece seed
// 1854842089) engraved by abcm2ps, its third system: six flats; in m. 6 one
// flat, abcm2ps printing the flat kept before the five naturals cancelling
// the others; in m. 7 a natural and five sharps. Both staves hold the three
// keys in turn.
TEST(CorpusKeyChangesAbc, KeptFlatStandsBeforeTheNaturals) {
    const KindChangeCase c{"KeptFlatFirst", "key-fewer-flats-abc.tif", 0, 340, 2, {16, 5}, {1, 6}};
    const PageRecognition result = RecognizeSystem(c);
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(static_cast<int>(result.keys.size()), c.staves);
    for (std::size_t staff = 0; staff < result.keys.size(); ++staff)
        EXPECT_EQ(ValuesOf(result.keys[staff]), (SignatureValues{{1, 6}, {1, 1}, {16, 5}})) << "staff " << staff;
}

// A keyless system in common time at 200 dpi (run seed 393922642, piece
// 507108136, PMX): the C after each treble clef holds a bowl where a lone
// flat's would stand, on four staves of six (the crop keeps five of them
// whole); it is a time signature, and no staff reads a key.
TEST(CorpusLoneKeySign, CommonTimeIsNoOneFlatKey) {
    const KindChangeCase c{"CommonTime", "key-none-common-time-pmx-200.tif", 0, 780, 5, {0, 0}};
    const PageRecognition result = RecognizeSystem(c);
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(static_cast<int>(result.keys.size()), c.staves);
    for (std::size_t staff = 0; staff < result.keys.size(); ++staff)
        for (const WrittenSignature& key : result.keys[staff]) EXPECT_EQ(key.second, 0) << "staff " << staff;
}

// Three piano systems at 200 dpi (run seed 17852, piece 2058371356, PMX):
// the first two start in one flat, the third, after a change at m. 8, in
// one sharp; each sign lost its hairlines and is left a lone mark (on the
// second system's treble not even that). The third system's sharp is a
// change, no reason to doubt the flats before it: every staff of the first
// two systems that shows the mark starts in one flat.
TEST(CorpusLoneKeySign, ALaterSystemsSharpLeavesTheFlatsBeforeIt) {
    const KindChangeCase c{"LoneFlatsThenSharp", "fresh/pmx-2058371356-200-lone-flats-then-sharp.tif", 0, 1290, 6,
                           {1, 1}};
    const PageRecognition result = RecognizeSystem(c);
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(static_cast<int>(result.keys.size()), c.staves);
    for (const std::size_t staff : {0u, 1u, 3u}) {
        ASSERT_FALSE(result.keys[staff].empty()) << "staff " << staff;
        ASSERT_GE(result.barlines[staff].size(), 2u) << "staff " << staff;
        const WrittenSignature& start = result.keys[staff].front();
        EXPECT_EQ(std::make_pair(start.first, start.second), c.last) << "staff " << staff;
        // Before the first measure's barline: the start key, not a change.
        EXPECT_LT(result.staffRects[staff].left + start.x, result.barlines[staff][1]) << "staff " << staff;
    }
}

// A viola's one sharp in the alto clef before 2/4 (run seed 3229690782,
// piece 1946682806, LilyPond at 300 dpi, the whole page): where a second
// sharp would stand on the middle line stands the 2 over 4, its strokes in
// that sharp's bands, and a time read at that sign had made the one sharp
// no key, every note of the staff read a semitone off.
TEST(CorpusStartKeyBeforeTime, OneSharpBeforeTwoFourInTheAltoClef) {
    const PageRecognition result = RecognizeEngravedBand("fresh/lilypond-1946682806.tif", 0, 3508);
    ASSERT_EQ(result.result, 1);
    ASSERT_FALSE(result.keys.empty());
    ASSERT_FALSE(result.keys[0].empty());
    const WrittenSignature& start = result.keys[0].front();
    EXPECT_EQ(std::make_pair(start.first, start.second), std::make_pair(16, 1));
}

// Keys at the staves' start: MuseScore's jazz-style flat stands on a stem
// three and a half spaces tall, as tall as a note's stem; a note whose stem
// hangs from its head's left (a half note right after a barline) must not
// pass for a flat; MuseScore spaces a key's accidentals a little wider than a
// quarter of the staff, which a time signature's digit may stand too. Every
// staff holds its start key only.
class CorpusStartKeyTest : public ::testing::TestWithParam<KindChangeCase> {};

TEST_P(CorpusStartKeyTest, EveryStaffHoldsItsStartKeyOnly) {
    const KindChangeCase& c = GetParam();
    const PageRecognition result = RecognizeSystem(c);
    ASSERT_EQ(result.result, 1) << c.file;
    ASSERT_EQ(static_cast<int>(result.keys.size()), c.staves);
    for (std::size_t staff = 0; staff < result.keys.size(); ++staff)
        EXPECT_EQ(ValuesOf(result.keys[staff]), SignatureValues{c.last}) << c.name << " staff " << staff;
}

INSTANTIATE_TEST_SUITE_P(
    Systems, CorpusStartKeyTest,
    testing::Values(
        // Two jazz-style flats at the start of both piano staves.
        KindChangeCase{"JazzTwoFlats", "corpus/musescore/sonatina-musejazz.tif", 380, 440, 2, {1, 2}},
        // Three jazz-style sharps at 200 dpi, the second a little more than a
        // quarter of the staff from the first.
        KindChangeCase{"JazzThreeSharpsAt200", "corpus/musescore/air-musejazz-200.tif", 200, 260, 1, {16, 3}},
        // One sharp on the trio's second system, whose 6/8 after the repeat
        // sign of m. 10 starts with a jazz-style 6, a tall stroke over a
        // loop that passes for a flat on the viola.
        KindChangeCase{"JazzSixAfterRepeat", "corpus/musescore/trio-musejazz.tif", 1200, 720, 3, {16, 1}},
        // Two sharps on the quartet's four staves, the whole scanned page;
        // measure 6 of the cello opens with a half note, stem down.
        KindChangeCase{"HalfNoteAfterBarline", "corpus/quartet-scan.tif", 0, 3508, 4, {16, 2}},
        // Generated pieces (scripts/fresh_corpus, run seed 8152) engraved by
        // PMX at 200 dpi, their first systems: MusiXTeX's hairline strokes
        // are lost, a sharp keeping its two crossbars and a flat its bowl
        // with at most a stub of its stem. Six sharps on both piano staves
        // (piece 1690821414, the 9/8 after them standing where a seventh
        // would), six flats on both (piece 2065094182), and four sharps on
        // flute and oboe (piece 382697305), whose 2/4 starts a pitch after
        // the fourth, its 4 at the fifth sharp's height.
        KindChangeCase{"WornSharpsAt200", "key-worn-sharps-pmx-200.tif", 0, 320, 2, {16, 6}},
        KindChangeCase{"WornFlatsAt200", "key-worn-flats-pmx-200.tif", 0, 400, 2, {1, 6}},
        KindChangeCase{"WornSharpsBeforeTimeAt200", "key-worn-sharps-before-time-pmx-200.tif", 0, 280, 2, {16, 4}},
        // Five sharps in the tenor clef on a flute's second system (run seed
        // 9153, piece 2043254075): the first stands over the staff, an
        // octave above the row's F, as PMX places it, and the measure
        // number's frame runs over the clef and the first sharp.
        KindChangeCase{"WornTenorSharpsAt200", "key-worn-tenor-sharps-pmx-200.tif", 0, 200, 1, {16, 5}},
        // One-sign keys at 200 dpi, the sign's hairline strokes lost, so it
        // reads only as a lone mark at its place, which the page's staves
        // confirm together: one sharp on cello and piano (run seed 1546055621,
        // piece 1002331969, first system), one flat on a voice's first two
        // systems (run seed 393922642, piece 1659783742).
        KindChangeCase{"LoneWornSharpAt200", "key-lone-sharp-pmx-200.tif", 0, 530, 3, {16, 1}},
        KindChangeCase{"LoneWornFlatAt200", "key-lone-flat-pmx-200.tif", 0, 360, 2, {1, 1}},
        // Three sharps on a piano's second system at 200 dpi (run seed
        // 17850, piece 1697744101): on the bass staff the first sharp
        // stands against the clef's box, no column blank after it, and the
        // sign tests find only that one.
        KindChangeCase{"SharpsAgainstTheClefAt200", "fresh/pmx-1697744101-200-sharps-against-clef.tif", 0, 310, 2,
                       {16, 3}},
        // Six flats on a choir's tenor and bass at 200 dpi (run seed
        // 16200, piece 1038809074): the sign tests find the last four, and
        // the group's last mark takes in the fifth flat's edge with the
        // sixth, starting a few columns before the sixth's box.
        KindChangeCase{"FlatsInsideAWiderMarkAt200", "fresh/musescore-emmentaler-1038809074-200-flats-against-mark.tif",
                       0, 300, 2, {1, 6}},
        // Seven Gonville sharps on flute and oboe at 200 dpi (generated
        // piece 1776623339): one stroke of the flute's sixth sharp and of
        // the oboe's third has lost half its rows, and each scores a few
        // points short of a sharp, where the key's spacing puts it.
        KindChangeCase{"GonvilleWornSharpsAt200", "fresh/musescore-gonville-1776623339-200-worn-sharps.tif", 0, 230,
                       2, {16, 7}},
        // Six jazz-style sharps at 200 dpi (generated piece 860990503),
        // packed so tightly that the fourth scores short of a sharp and
        // the fifth's band above it, a dozen rows, holds the fourth's thin
        // strokes over the top line.
        KindChangeCase{"JazzPackedSharpsAt200", "fresh/musescore-musejazz-860990503-200-packed-sharps.tif", 0, 140,
                       1, {16, 6}},
        // Three jazz-style flats before a 2/4 on four staves at 200 dpi
        // (generated piece 731206638): the 2's hooked head stands in the
        // fourth flat's row, a whole slot past the third flat, and passed
        // for a fourth flat on the first violin.
        KindChangeCase{"JazzFlatsBeforeTimeAt200", "fresh/musescore-musejazz-731206638-200-flats-before-time.tif", 0,
                       760, 4, {1, 3}},
        // The same at 200 dpi on another piece (seed 17002, piece 1866174331):
        // the second violin's 2 reads as a time signature from its place a
        // whole slot past the third flat, which made the key no key.
        KindChangeCase{"JazzFlatsBeforeReadTwoAt200",
                       "fresh/musescore-musejazz-1866174331-200-flats-before-two-four.tif", 0, 600, 4, {1, 3}},
        // abcm2ps keys at 200 dpi whose hairline strokes are lost on one
        // sign in the middle: seven sharps on a trombone (generated piece
        // 488050807), the second sharp, C, keeping only its crossbars; seven
        // flats on both piano staves (piece 379078059), the treble's sixth
        // flat keeping only its bowl.
        KindChangeCase{"StrokelessSharpAt200", "fresh/abcm2ps-488050807-200-strokeless-sharp.tif", 0, 150, 1, {16, 7}},
        KindChangeCase{"StemlessFlatAt200", "fresh/abcm2ps-379078059-200-stemless-flats.tif", 0, 240, 2, {1, 7}}),
    [](const testing::TestParamInfo<KindChangeCase>& info) { return std::string(info.param.name); });

// A courtesy key behind a system's last barline, short of the staff's end:
// its flats and naturals, an upright by a hollow, passed for half notes in
// the measure before, and every measure after came one measure late. No
// chord stands behind the last barline; the courtesy key is the last one.
class CorpusCourtesyKeyTest : public ::testing::TestWithParam<KindChangeCase> {};

TEST_P(CorpusCourtesyKeyTest, NoChordStandsBehindTheLastBarline) {
    const KindChangeCase& c = GetParam();
    const PageRecognition result = RecognizeSystem(c);
    ASSERT_EQ(result.result, 1) << c.file;
    ASSERT_EQ(static_cast<int>(result.stems.size()), c.staves);
    ASSERT_EQ(result.keys.size(), result.stems.size());
    for (std::size_t staff = 0; staff < result.stems.size(); ++staff) {
        ASSERT_FALSE(result.barlines[staff].empty()) << c.name << " staff " << staff;
        const int lastBarline = result.barlines[staff].back();
        for (const WrittenStem& stem : result.stems[staff])
            EXPECT_LT(stem.x, lastBarline) << c.name << " staff " << staff << ": a chord behind the last barline";
        ExpectLastAndFirstKey(result, c, staff);
    }
}

// Generated pieces (run seed 17351) engraved by LilyPond: piece 2117878093's
// third system, a viola's in the alto clef, four flats behind the last
// barline after a key of none; piece 1790910181's first system, four sharps,
// then four naturals and four flats behind the last barline. Seed 17552,
// piece 623921279's first system, four staves in three flats: behind the
// last barline the natural of the A flat alone, at the third flat's place,
// then the two flats kept. Piece 907160472's first system, a viola in the
// alto clef and a cello in six sharps: six naturals then three flats, the
// viola's fifth natural, the A's, printed on the second line, an octave
// below the place above the staff that the key's A sharp has in the table.
INSTANTIATE_TEST_SUITE_P(
    Systems, CorpusCourtesyKeyTest,
    testing::Values(KindChangeCase{"FourFlatsAlto", "fresh/lilypond-2117878093-courtesy-flats.tif", 0, 215, 1, {1, 4}},
                    KindChangeCase{"NaturalsThenFourFlats", "fresh/lilypond-1790910181-courtesy-naturals-flats.tif", 0,
                                   200, 1, {1, 4}},
                    KindChangeCase{"OneNaturalThenTwoFlats", "fresh/lilypond-623921279-courtesy-natural-flats.tif", 0,
                                   900, 4, {1, 2}, {1, 3}},
                    KindChangeCase{"AltoNaturalsAnOctaveDown", "fresh/lilypond-907160472-courtesy-alto-naturals.tif", 0,
                                   445, 2, {1, 3}, {16, 6}}),
    [](const testing::TestParamInfo<KindChangeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lyr::test
