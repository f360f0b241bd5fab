// The guitar-chord library's idea of one chord and its order: label and
// diagram comparisons, look-ups, primary entries, sorting, barre rows.

#include <gtest/gtest.h>

#include <vector>

#include "tests/tools/libraries/ChordEntries.h"
#include "tools/libraries/GuchLibrary.h"

namespace lyr::test {
namespace {

// C major open: x32010.
constexpr std::initializer_list<std::uint16_t> kOpenCItems = {0x20, 0x13, 0x12, 0x10, 0x11, 0x10};

// Entries keep the order given here, and the tests rely on it when they name chords by index.
CGuchLibrary LibraryOf(std::initializer_list<GuitarChordEntry> entries) {
    CGuchLibrary library;
    for (const GuitarChordEntry& entry : entries) library.AddEntry(Record(entry));
    return library;
}

TEST(ChordOrderTest, LabelsCompareByTheirShortFormsAndCaseRules) {
    struct Case {
        const char* what;
        ChordName a, b;
        int expected;
    };
    // The kind of accidental outranks the letter: F sharp comes before D flat although D comes
    // before F. "maj" and "ma" compare as "M", and "min" as "m". Case counts for tonality and
    // extension, where small letters come later, but not for the augmentation. The bass is looked
    // at last, and no bass comes before any bass.
    const Case cases[] = {
        {"maj is M", {kC, "maj"}, {kC, "M"}, 0},
        {"ma is M", {kC, "ma", "7"}, {kC, "M", "7"}, 0},
        {"min is m", {kA, "min"}, {kA, "m"}, 0},
        {"m is not M", {kC, "m"}, {kC, "M"}, 1},
        {"augmentation ignores case", {kC, "", "7", "(B5)"}, {kC, "", "7", "(b5)"}, 0},
        {"extension minds case", {kC, "", "add9"}, {kC, "", "ADD9"}, 1},
        {"natural before sharp", {kB}, {kC | kSharp}, -1},
        {"sharp before flat", {kF | kSharp}, {kD | kFlat}, -1},
        {"letters within naturals", {kD}, {kC}, 1},
        {"bass decides last", {kC, "", "", "", kG}, {kC, "", "", "", kE}, 1},
        {"no bass first", {kC}, {kC, "", "", "", kE}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GuitarChordEntry a = Chord(c.a, 1, kOpenCItems), b = Chord(c.b, 1, kOpenCItems);
        EXPECT_EQ(CompareChordLabels(&a, &b), c.expected);
        // Sorting needs the two directions to agree, so swapping the chords must flip the sign.
        EXPECT_EQ(CompareChordLabels(&b, &a), -c.expected);
    }
    const GuitarChordEntry c = Chord({kC}, 1, kOpenCItems);
    // A null entry sorts before a real one, and two nulls are equal.
    EXPECT_EQ(CompareChordLabels(nullptr, &c), -1);
    EXPECT_EQ(CompareChordLabels(nullptr, nullptr), 0);
}

TEST(ChordOrderTest, DiagramsCompareByPositionSizeAndStringsButNotTheFlags) {
    const GuitarChordEntry open = Chord({kC}, 1, kOpenCItems);
    GuitarChordEntry flagged = open;
    // Touches the high half only; the position in the low half stays 1, so the diagrams still
    // count as equal.
    flagged[chord_entry::kPosition] |= 0xF0;  // primary and the open bits 4-6
    EXPECT_EQ(CompareChordDiagrams(&open, &flagged), 0);
    EXPECT_EQ(CompareChords(&open, &flagged), 0);
    const GuitarChordEntry higher = Chord({kC}, 3, kOpenCItems);
    EXPECT_EQ(CompareChordDiagrams(&open, &higher), -1);
    const GuitarChordEntry fourStrings = Chord({kC}, 1, kOpenCItems, false, 0x45);
    // Size bytes compare as numbers, strings in the high half and lines in the low half: fewer
    // strings come first, and with equal strings, fewer lines.
    EXPECT_EQ(CompareChordDiagrams(&open, &fourStrings), 1);
    const GuitarChordEntry moreRows = Chord({kC}, 1, kOpenCItems, false, 0x66);
    EXPECT_EQ(CompareChordDiagrams(&open, &moreRows), -1);
    const GuitarChordEntry otherString = Chord({kC}, 1, {0x20, 0x13, 0x12, 0x10, 0x11, 0x13});
    EXPECT_EQ(CompareChordDiagrams(&open, &otherString), -1);
}

TEST(GuchLibraryTest, LookUpsFindLabelsAndWholeChords) {
    const GuitarChordEntry openC = Chord({kC}, 1, kOpenCItems);
    // The second item comes to 0x5191, a dot on row 1 with a barre on row 1 up to string 5.
    const GuitarChordEntry barreC = Chord({kC}, 3, {0x20, 0x1191 | 0x5000, 0x13, 0x13, 0x13, 0x11});
    CGuchLibrary library = LibraryOf({Chord({kG}, 1, kOpenCItems), openC, barreC});
    // Only the label counts here: the chord asked for has another position and no strings, and the
    // first C is found.
    EXPECT_EQ(library.FindLabel(Record(Chord({kC}, 5, {})), 0), 1);
    // The search includes the start index itself, so it finds the second C and not the first.
    EXPECT_EQ(library.FindLabel(Record(openC), 2), 2);
    EXPECT_EQ(library.FindLabel(Record(Chord({kD}, 1, kOpenCItems))), -1);
    EXPECT_EQ(library.FindChord(Record(barreC)), 2);
    // A whole chord must match in its diagram too, and no C stands at position 5.
    EXPECT_EQ(library.FindChord(Record(Chord({kC}, 5, kOpenCItems))), -1);

    std::array<std::uint8_t, 72> record{};
    EXPECT_EQ(library.GetEntry(2, record), 2);
    EXPECT_EQ(EntryOfRecord(record), barreC);
    // With three chords the last index is 2. Reading at 3, setting at -1 and inserting at 4 all
    // answer -1.
    EXPECT_EQ(library.GetEntry(3, record), -1);
    EXPECT_EQ(library.SetEntry(-1, record), -1);
    EXPECT_EQ(library.InsertEntry(4, record), -1);
    EXPECT_EQ(library.InsertEntry(0, record), 0);
    // Three chords and the one insertion that was accepted; the refused calls added nothing.
    EXPECT_EQ(library.GetSize(), 4);
}

TEST(GuchLibraryTest, CountLabelRanksAndSetPrimaryMarksOneEntryOfTheLabel) {
    CGuchLibrary library = LibraryOf({Chord({kC, "M"}, 1, kOpenCItems, true), Chord({kG}, 1, kOpenCItems, true),
                                      Chord({kC, "maj"}, 3, kOpenCItems), Chord({kC, "ma"}, 5, kOpenCItems)});
    int rank = 0;
    // "M", "maj" and "ma" are one label, held by the entries 0, 2 and 3. The rank is the place
    // among them from 0, so entry 2 has rank 1.
    EXPECT_EQ(library.CountLabel(2, rank), 3);
    EXPECT_EQ(rank, 1);
    EXPECT_EQ(library.CountLabel(3, rank), 3);
    EXPECT_EQ(rank, 2);
    // An index past the end gives a count of 0 and a rank of -1.
    EXPECT_EQ(library.CountLabel(9, rank), 0);
    EXPECT_EQ(rank, -1);

    // A copy taken before the change, to compare the other bits of the entry afterwards.
    GuitarChordEntry flags = library.At(3);
    EXPECT_EQ(library.SetPrimary(3), 3);
    const std::vector<bool> primary = {IsPrimary(library.At(0)), IsPrimary(library.At(1)), IsPrimary(library.At(2)),
                                       IsPrimary(library.At(3))};
    // The mark moves from entry 0 to entry 3, while the G chord keeps its own because its label
    // differs.
    EXPECT_EQ(primary, (std::vector<bool>{false, true, false, true}));
    flags[chord_entry::kPosition] |= chord_entry::kPrimary;
    EXPECT_EQ(library.At(3), flags) << "only the mark changes";
}

TEST(GuchLibraryTest, SortPutsNaturalsSharpsFlatsAndEachLabelsPrimaryFirst) {
    CGuchLibrary library = LibraryOf({
        Chord({kD | kFlat}, 4, kOpenCItems, true),
        Chord({kC | kSharp}, 4, kOpenCItems, true),
        Chord({kC}, 1, kOpenCItems),
        Chord({kC}, 3, kOpenCItems, true),
        Chord({kB}, 2, kOpenCItems, true),
        Chord({kC}, 8, kOpenCItems),
    });
    library.Sort();
    std::vector<std::pair<int, int>> order;  // root, position with its primary mark
    for (const GuitarChordEntry& entry : library.Entries())
        order.emplace_back(entry[chord_entry::kRoot], entry[chord_entry::kPosition]);
    // The primary mark is 0x80 in the position byte, so 0x83 is a primary chord at position 3. It
    // comes before the C at position 1, and the unmarked chords follow by position.
    const std::vector<std::pair<int, int>> expected = {
        {kC, 0x83}, {kC, 1}, {kC, 8}, {kB, 0x82}, {kC | kSharp, 0x84}, {kD | kFlat, 0x84}};
    EXPECT_EQ(order, expected);
}

TEST(GuchLibraryTest, BarreRowsShiftWithinTheDiagram) {
    // Barre items on the strings 1 and 2 (rows 2 and 0), a marker without a barre on string 3 (row 2),
    // and a barre item beyond the string count.
    const std::initializer_list<std::uint16_t> items = {0x0280 | 0x5000 | 0x12, 0x0080 | 0x10, 0x0212, 0, 0x0380};
    struct Case {
        int direction;
        std::uint8_t size;
        std::vector<std::uint16_t> expected;
    };
    // A row moves by one but stays between 0 and the line count less one. With 0x44 the limit is 3
    // and row 2 moves to 3; with 0x43 it is 2 and the row stays. Items without the 0x80 bit, or on
    // a string the size does not count, are left alone.
    const Case cases[] = {
        {-1, 0x45, {0x0180 | 0x5000 | 0x12, 0x0080 | 0x10, 0x0212, 0, 0x0380}},
        {1, 0x45, {0x0380 | 0x5000 | 0x12, 0x0180 | 0x10, 0x0212, 0, 0x0380}},
        {1, 0x44, {0x0380 | 0x5000 | 0x12, 0x0180 | 0x10, 0x0212, 0, 0x0380}},
        {1, 0x43, {0x0280 | 0x5000 | 0x12, 0x0180 | 0x10, 0x0212, 0, 0x0380}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction << " size " << int(c.size));
        CGuchLibrary library = LibraryOf({Chord({kC}, 1, items, false, c.size)});
        library.ShiftBarreRows(c.direction);
        std::vector<std::uint16_t> got;
        // Reads five strings although the size counts four, to see that the item beyond them did
        // not move.
        for (int string = 0; string < 5; ++string) got.push_back(StringItemOf(library.At(0), string));
        EXPECT_EQ(got, c.expected);
    }
}

}  // namespace
}  // namespace lyr::test
