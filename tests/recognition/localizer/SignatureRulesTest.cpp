// The decisions of the key and time signature recognition that need no
// page: the vote across a system's staves, which key reading wins, whether
// a barline's reading changes the key in force, the allowed denominators.

#include <gtest/gtest.h>

#include <vector>

#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/notes/KeySignatureSearch.h"
#include "recognition/notes/TimeDigitBoxes.h"
#include "recognition/notes/TimeSignatureSearch.h"

namespace lyr::test {
namespace {

// Packs a reading as the vote expects it, numerator in the high byte and denominator in the low
// one: 3/4 is 3 * 256 + 4 = 772. A reading of 0 means that the staff showed nothing.
constexpr int Digits(int numerator, int denominator) { return numerator * 256 + denominator; }

TEST(SystemTimeVoteTest, TheStavesVoteForOneTimeSignature) {
    struct Case {
        const char* what;
        std::vector<int> readings;
        int expected;
    };
    // Numerators and denominators are counted apart, so 8/8 with two 3/8 gives numerator 3 by two
    // votes to one and denominator 8 by three. The stricter rule for 8 concerns the numerator: a
    // single 12/8 passes with its 8 below, while a single 8/8 yields 0.
    const Case cases[] = {
        {"3/4, 3/4, 8/4: numerator mode 3, denominator mode 4", {Digits(3, 4), Digits(3, 4), Digits(8, 4)},
         Digits(3, 4)},
        {"8/8 and nothing: an 8 needs more than two votes", {Digits(8, 8), 0}, 0},
        {"8/8 and two 3/8", {Digits(8, 8), Digits(3, 8), Digits(3, 8)}, Digits(3, 8)},
        {"numerator counts equal at 3 and 8: 3", {Digits(8, 8), Digits(3, 8)}, Digits(3, 8)},
        {"equal counts elsewhere: the higher wins", {Digits(2, 4), Digits(6, 4)}, Digits(6, 4)},
        {"common time on 2 of 3 staves", {kCommonTime, kCommonTime, 0}, kCommonTime},
        {"cut time on 1 of 3 staves is too few", {kCutTime, 0, 0}, 0},
        {"symbols outvote a lone digit pair", {kCutTime, kCutTime, Digits(2, 2)}, kCutTime},
        {"one staff, one reading", {Digits(12, 8)}, Digits(12, 8)},
        {"nothing read", {0, 0, 0}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(VoteSystemTime(c.readings), c.expected) << c.what;
}

TEST(KeyReadingTest, TheReadingThatStartsFurtherLeftWins) {
    // The arguments are the count and left edge of the sharps, then those of the flats, then the
    // tolerance u. The result has the kind in the high byte, 1 for sharps and 2 for flats, and the
    // count in the low byte: 0x103 is three sharps. A kind with count 0 is out of the running,
    // whatever its left edge.
    const int u = 4;
    EXPECT_EQ(ChooseKeyReading(3, 100, 0, 0, u), 0x103);
    EXPECT_EQ(ChooseKeyReading(0, 0, 2, 100, u), 0x202);
    EXPECT_EQ(ChooseKeyReading(0, 0, 0, 0, u), 0);
    // Both found: the flats starting 1 pixel right of the sharps lose, whatever the counts.
    EXPECT_EQ(ChooseKeyReading(1, 100, 5, 101, u), 0x101);
    // The sharps must start left of the flats' start + u.
    EXPECT_EQ(ChooseKeyReading(4, 104, 2, 100, u), 0x202);
    // With flats at 100 and u = 4 the limit is 104 and is exclusive: sharps at 103 still win
    // though they start 3 pixels further right, and at 104 they lose.
    EXPECT_EQ(ChooseKeyReading(4, 103, 2, 100, u), 0x104);
}

// A sign test that finds its accidental only at staff position 128 and, like
// the flat test, moves the box's left edge even when it fails.
std::vector<std::pair<int, int>> g_asked;  // position, box left
std::int16_t OnlyAt128(const AnalysisPage&, CShortRect& box, std::int16_t position, std::span<std::int16_t>) {
    g_asked.emplace_back(position, box.left);
    // A second call that sees 46 instead of 50 would reveal that the caller did not restore the
    // box before its retry.
    box.left = static_cast<std::int16_t>(box.left - 4);
    return position == 128 ? 90 : 0;
}

// An octave is seven staff positions: 135 is retried at 128 and 129 at 136. The retry goes down
// from a high position and up from a low one, and a position in the middle gets none.
TEST(KeyReadingTest, AMissedFirstAccidentalIsRetriedAnOctaveAwayOnlyForCClefRows) {
    struct Case {
        const char* what;
        int position;
        bool retries;
        bool found;
        std::vector<std::pair<int, int>> asked;
    };
    const Case cases[] = {
        {"alto sharps: 135 missed, 128 found from the same box", 135, true, true, {{135, 50}, {128, 50}}},
        {"a low position is retried an octave up", 129, true, false, {{129, 50}, {136, 50}}},
        {"treble or bass rows: no retry", 135, false, false, {{135, 50}}},
        {"alto flats' 131 lies between 130 and 134: no retry", 131, true, false, {{131, 50}}},
    };
    for (const Case& c : cases) {
        // The log is global, so it has to be emptied or the calls of earlier cases would count
        // here too.
        g_asked.clear();
        CShortRect box{};
        box.Set(50, 0, 80, 40);
        EXPECT_EQ(FindKeyAccidental(OnlyAt128, CurrentAnalysisPage(), box, c.position, c.retries, {}), c.found)
            << c.what;
        EXPECT_EQ(g_asked, c.asked) << c.what;
    }
}

TEST(KeyChangeTest, ABarlineReadingChangesTheKeyInForceOnlyWhenItShowsMore) {
    struct Case {
        const char* what;
        // Both keys use the packing of kind and count, 0x104 being four sharps; 0 stands for no
        // key.
        int current, key, naturals;
        bool changed;
        // The two flags come last and have defaults, so a row that leaves them out describes a
        // reading at a note head and not at the staff's end.
        bool clearOfNotes = false;
        bool atStaffEnd = false;
    };
    // Naturals have to account for the old key: 0x104 with two naturals leaves 4 - 2 = 2 sharps
    // and is accepted, and a change of kind needs as many naturals as the old key had accidentals.
    // Without naturals, more of the same kind is accepted at once, while fewer, another kind or a
    // first key must stand clear of notes. Fewer of the same kind with just one left must also be
    // at the staff's end.
    const Case cases[] = {
        {"nothing read", 0x104, 0, 0, false},
        {"4 sharps -> 2 sharps after two naturals", 0x104, 0x102, 2, true},
        {"four naturals, nothing after", 0x104, 0, 4, true},
        {"more naturals than the key has", 0x102, 0, 3, false},
        {"same kind, fewer, no naturals", 0x104, 0x102, 0, false},
        {"same kind, more", 0x102, 0x104, 0, true},
        {"a first key, clear of notes", 0, 0x203, 0, true, true},
        {"a first key at a note head (a stem's foot and its beams)", 0, 0x201, 0, false},
        {"other kind without naturals, at a note head", 0x102, 0x203, 0, false},
        {"other kind without naturals, clear of notes", 0x102, 0x203, 0, true, true},
        {"one flat after sharps, clear of notes", 0x103, 0x201, 0, true, true},
        {"same kind, fewer, clear of notes", 0x104, 0x102, 0, true, true},
        {"same kind, one left, clear of notes", 0x104, 0x101, 0, false, true},
        {"same kind, one left, clear of notes at the staff's end", 0x207, 0x201, 0, true, true, true},
        {"same kind, one left at the staff's end, at a note head", 0x207, 0x201, 0, false, false, true},
        {"other kind after naturals of the whole old key", 0x102, 0x201, 2, true},
        {"other kind after some of its naturals", 0x103, 0x201, 2, false},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyChanged(c.current, c.key, c.naturals, c.clearOfNotes, c.atStaffEnd), c.changed) << c.what;
}

TEST(KeyRowsTest, ClefsWithoutRowsHaveNoKeyAndNoCancellation) {
    // Clefs 1 and 7 share one value, as do clefs 2 and 8; the values go up in steps of two.
    EXPECT_EQ(KeySharpsRow(1), 0);
    EXPECT_EQ(KeySharpsRow(7), 0);
    EXPECT_EQ(KeySharpsRow(3), 2);
    EXPECT_EQ(KeySharpsRow(4), 4);
    EXPECT_EQ(KeySharpsRow(5), 6);
    EXPECT_EQ(KeySharpsRow(2), 8);
    EXPECT_EQ(KeySharpsRow(8), 8);
    std::vector<std::int16_t> buffer(64);
    const std::uint16_t list[8] = {12, 0, 0, 0, 10, 0, 12, 40};
    for (int clef : {0, 6, 9}) {
        // Record and box are built afresh for each clef, because the search takes the box by
        // reference and may change it, as the last check of this test shows.
        CShortRect record[8] = {};
        record[0].Set(10, 0, 20, 40);
        EXPECT_EQ(RecognizeKeySignature(AnalysisStaveTable(), CurrentAnalysisPage(), 1, clef, record, buffer), 0)
            << clef;
        CShortRect box{};
        box.Set(10, 0, 20, 40);
        // Four sharps are in force here, so the 0 is due to the clef and not to a lack of
        // accidentals. The call after the loop turns this round, with clef 1 and no key.
        EXPECT_EQ(FindKeyCancellation(AnalysisStaveTable(), CurrentAnalysisPage(), clef, 0x104, box, list, buffer), 0)
            << clef;
    }
    // No accidentals in force: nothing to cancel; the box closes to the middle of where it was.
    CShortRect box{};
    box.Set(10, 0, 20, 40);
    EXPECT_EQ(FindKeyCancellation(AnalysisStaveTable(), CurrentAnalysisPage(), 1, 0, box, list, buffer), 0);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.right, 10);
}

TEST(TimeDenominatorTest, ThreeAndSixReadAsEight) {
    EXPECT_EQ(AllowedDenominator(3), 8);
    EXPECT_EQ(AllowedDenominator(6), 8);
    for (int d : {2, 4, 8, 16}) EXPECT_EQ(AllowedDenominator(d), d);
    // 0 means that the digit cannot be a denominator. 12 is refused here although the vote accepts
    // it as a numerator.
    for (int d : {0, 1, 5, 9, 12}) EXPECT_EQ(AllowedDenominator(d), 0) << d;
}

}  // namespace
}  // namespace lyr::test
