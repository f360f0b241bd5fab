// What the import makes of a NIFF staff's codes and words: note values from
// heads, beams and flags, barline kinds, signatures, tempo, chord names,
// lyric syllables, and the damaged values a file may hold.
#include <gtest/gtest.h>

#include <string>

#include "niff/import/NiffCodes.h"
#include "niff/import/NiffWords.h"

namespace lyr {
namespace {

// The wanted triple is note value, stem and beams. A filled head is 4 and each beam or flag adds
// one, so two flags give 6. The stem is 9 up or 5 down, one more when beamed, and 0 for a whole
// note. Beams are packed left in the high half and right in the low half: 1 and 2 give 0x12.
TEST(NiffCodes, NoteValueComesFromHeadBeamsAndFlags) {
    const struct {
        int head, left, right, flags;
        bool up;
        NiffNoteShape want;
    } cases[] = {
        {4, 0, 0, 2, true, {6, 9, 0}},      // filled head, two flags
        {4, 0, 0, 2, false, {6, 5, 0}},
        {3, 0, 0, 0, true, {3, 9, 0}},      // half note
        {2, 0, 0, 0, true, {2, 0, 0}},      // whole note: no stem
        {4, 1, 2, 0, true, {6, 10, 0x12}},  // beamed: the larger side counts, flags ignored
        {4, 2, 1, 3, false, {6, 6, 0x21}},
        {7, 0, 0, 0, true, {4, 9, 0}},      // unknown head counts as filled
        {4, 0, 0, 9, true, {9, 9, 0}},      // capped at 9
    };
    for (const auto& c : cases)
        EXPECT_EQ(NiffNoteValue(c.head, c.left, c.right, c.flags, c.up), c.want)
            << c.head << " " << c.left << "/" << c.right << " flags " << c.flags;
}

// Voices wrap into 0 to 3 for negative numbers too: -1 gives 3, where C++'s own % would leave -1.
// The dot loop feeds each result back in, so it shows that the count stops at 15 instead of
// running over.
TEST(NiffCodes, VoiceDotsAndAccidentalsStayInRange) {
    EXPECT_EQ(NiffVoice(-1), 3);
    EXPECT_EQ(NiffVoice(-4), 0);
    EXPECT_EQ(NiffVoice(6), 2);
    int dots = 0;
    for (int i = 0; i < 20; ++i) dots = NiffAddDot(dots);
    EXPECT_EQ(dots, 15);
    EXPECT_EQ(NiffAccidental(1), 0x30);
    EXPECT_EQ(NiffAccidental(4), 0x80);
    EXPECT_EQ(NiffAccidental(9), 0);
}

TEST(NiffCodes, BarlineCodeGivesTheStoreKind) {
    // thin (2) + thick (16) is a final barline; a repeat before it adds 1.
    EXPECT_EQ(NiffBarlineValue(0, 1) + NiffBarlineValue(1, 2), 18);
    // An unknown line type adds nothing to the sum, so it cannot turn the barline into another
    // kind.
    EXPECT_EQ(NiffBarlineValue(3, 2), 0);
    const struct {
        // Codes are sums: 19 is the 18 of a final barline plus 1 for the repeat before it. A sum
        // with no kind of its own, such as 7, falls back to the plain 0x81. In 0x118 the 0x100
        // passes through to the kind while the low byte falls back in the same way, giving 0x181.
        int code, kind;
    } cases[] = {{2, 0x81}, {18, 0x84}, {19, 0x89}, {42, 0x92}, {179, 0x8C}, {149, 0x91}, {7, 0x81}, {0x118, 0x181}};
    for (const auto& c : cases) EXPECT_EQ(NiffBarlineKind(c.code), c.kind) << c.code;
    EXPECT_EQ(NiffEndingFlags(3), 0x11);
    // The second number is a count of endings, not the last one: 1 to 3 gives 3, and "2." gives 1.
    // Text without a number counts as ending 1 alone.
    EXPECT_EQ(NiffEndingNumbers("1.-3."), (NiffEnding{1, 3}));
    EXPECT_EQ(NiffEndingNumbers("2."), (NiffEnding{2, 1}));
    EXPECT_EQ(NiffEndingNumbers("fine"), (NiffEnding{1, 1}));
    EXPECT_EQ(NiffEndingNumbers("3, 1"), (NiffEnding{3, 1}));  // the last never below the first
}

// Values with no counterpart in the store give nullopt, not a default, so a caller can tell them
// from real ones.
TEST(NiffCodes, ClefsKeysAndTimes) {
    EXPECT_EQ(NiffClef(1, 2, 0), 1);
    // Same shape and position as above; only the octave argument differs, and it selects another
    // clef.
    EXPECT_EQ(NiffClef(1, 2, 2), 7);
    EXPECT_EQ(NiffClef(2, 6, 1), 8);
    EXPECT_EQ(NiffClef(3, 4, 0), 4);
    EXPECT_EQ(NiffClef(3, 0, 0), 5);
    EXPECT_EQ(NiffClef(4, 0, 0), 10);
    EXPECT_EQ(NiffClef(9, 2, 0), std::nullopt);

    // Sharps take 1 to 7 and flats follow, so 10 is 10 - 7 = 3 flats; 15 lies past the seventh
    // flat.
    EXPECT_EQ(NiffKeySignature(10), (NiffKey{kNiffFlats, 3}));
    EXPECT_EQ(NiffKeySignature(3), (NiffKey{kNiffSharps, 3}));
    EXPECT_EQ(NiffKeySignature(-1), std::nullopt);
    EXPECT_EQ(NiffKeySignature(15), std::nullopt);

    // 255 and 254 are -1 and -2 read as unsigned bytes. They are recognised by the numerator, so
    // their denominator of 0 is accepted where 3 over 0 is refused.
    EXPECT_EQ(NiffTimeSignature(255, 0), (NiffTime{0, 4}));
    EXPECT_EQ(NiffTimeSignature(254, 0), (NiffTime{0, 2}));
    EXPECT_EQ(NiffTimeSignature(6, 8), (NiffTime{6, 8}));
    EXPECT_EQ(NiffTimeSignature(3, 0), std::nullopt);
    // 6 is refused because it is no power of two; 128 is one, and is refused all the same.
    EXPECT_EQ(NiffTimeSignature(3, 6), std::nullopt);
    EXPECT_EQ(NiffTimeSignature(3, 128), std::nullopt);
}

TEST(NiffCodes, SymbolTables) {
    EXPECT_EQ(NiffDynamic(1), 13);
    EXPECT_EQ(NiffDynamic(19), 2);
    // 11 lies between codes that are known and still has no counterpart, so a plain range check
    // would not be enough.
    EXPECT_EQ(NiffDynamic(11), 0);
    EXPECT_EQ(NiffDynamic(20), 0);
    EXPECT_EQ(NiffRepeatSign(20), 1);
    EXPECT_EQ(NiffRepeatSign(3), 0);
}

// '3' becomes 0x13, and 'A' in either case becomes 0x1A, fret ten. Zero is the answer for an open
// string as well as for a fret or character that cannot be used.
TEST(NiffCodes, GuitarGridFretsAsOurExportWritesThem) {
    const struct {
        char c;
        int frets;
        int word;
    } cases[] = {{'0', 5, 0}, {'3', 5, 0x13}, {'9', 12, 16}, {'A', 12, 0x1A}, {'a', 12, 0x1A},
                 {'7', 5, 0},  // outside the diagram
                 {'Z', 5, 0},  {'-', 5, 0}};
    for (const auto& c : cases) EXPECT_EQ(NiffFretWord(c.c, c.frets), c.word) << c.c;
}

// Words match whatever their case and outer blanks, but only as a whole: "Allegro" with more words
// after it is not taken for an allegro.
TEST(NiffWords, TempoWordsUnitsAndInitialTempo) {
    EXPECT_EQ(NiffTempoWord("Allegretto"), 6);
    EXPECT_EQ(NiffTempoWord(" allegro "), 5);
    EXPECT_EQ(NiffTempoWord("Allegro ma non troppo"), 0);
    EXPECT_EQ(std::string(NiffTempoSpannerWord("rit.").tag), "ritt");
    EXPECT_EQ(NiffTempoSpannerWord("Accelerando").kind, 4);
    EXPECT_EQ(NiffTempoSpannerWord("Decel.").kind, 8);
    EXPECT_EQ(NiffTempoSpannerWord("Fine").kind, 0);

    EXPECT_EQ(NiffQuarterTempo(240, NiffBeatUnit(1, 4)), 0);  // out of range
    // The tempo is scaled from its beat to quarters: 60 dotted quarters are 60 * 3/8 / 1/4 = 90.
    EXPECT_EQ(NiffQuarterTempo(60, NiffBeatUnit(3, 8)), 90);
    EXPECT_EQ(NiffQuarterTempo(60, NiffBeatUnit(1, 2)), 120);
    EXPECT_EQ(NiffQuarterTempo(60, NiffBeatUnit(1, 16)), 0);  // no such unit
}

TEST(NiffWords, ChordNames) {
    // Roots and basses count from C as 1, with 0x40 added for a sharp and 0x80 for a flat, which
    // may be written 'b' or '@'. So "F#" is 4 + 0x40. Text that is no chord name, such as "N.C.",
    // is kept whole in the fourth part with root 0.
    const struct {
        const char* text;
        NiffChordParts want;
    } cases[] = {
        {"F#m7b5/C", {4 + 0x40, "m", "7", "b5", 1}},
        {" B@maj9 ", {7 + 0x80, "maj", "9", "", 0}},
        {"Dsus4/F#", {2, "", "sus", "4", 4 + 0x40}},
        {"Ebdim", {3 + 0x80, "dim", "", "", 0}},
        {"N.C.", {0, "", "", "N.C.", 0}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(NiffChordName(c.text), c.want) << c.text;
}

// A text is split at each backslash and hyphen; the first syllable is returned and the rest wait
// under the key. An empty text asks for the next one, which fits the export, where only a word's
// first lyric has text.
TEST(NiffWords, LyricSyllablesContinueUnderTheirKey) {
    NiffLyricTable table;
    bool last = false;
    EXPECT_EQ(table.TakeSyllable(5, "fa\\-mous", last), "fa");
    EXPECT_FALSE(last);
    EXPECT_TRUE(table.HasMore(5));
    EXPECT_EQ(table.TakeSyllable(5, "", last), "mous");
    EXPECT_TRUE(last);
    EXPECT_FALSE(table.HasMore(5));
    EXPECT_EQ(table.TakeSyllable(5, "", last), "");  // nothing left: nothing placed

    // A new text replaces what was left; keys do not mix.
    EXPECT_EQ(table.TakeSyllable(1, "a\\-b\\-c", last), "a");
    EXPECT_EQ(table.TakeSyllable(2, "word", last), "word");
    EXPECT_TRUE(last);
    // Taking "word" under key 2 has not disturbed what waits under key 1.
    EXPECT_EQ(table.TakeSyllable(1, "", last), "b");
    // "c" was still waiting here; the new text discards it, so nothing is left under the key.
    EXPECT_EQ(table.TakeSyllable(1, "x", last), "x");
    EXPECT_FALSE(table.HasMore(1));
}

}  // namespace
}  // namespace lyr
