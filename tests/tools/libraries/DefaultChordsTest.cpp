// The built-in chords: the compiled-in bytes decode into the readable
// table's chords, in the library's order, one primary chord a label; a
// damaged packed form changes nothing.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/ByteFields.h"

#include "tests/support/TestPaths.h"
#include "tests/tools/libraries/ChordEntries.h"
#include "tools/libraries/DefaultChordBytes.h"
#include "tools/libraries/GuchLibrary.h"

namespace lyr::test {
namespace {

// Checks the compiled-in chords against the readable chord table. The table is parsed line by line
// into library entries, note names becoming note bytes, and those entries are compared with what
// the library decodes from its packed bytes. The decoded library is then tested for one primary
// chord per label and for already being sorted. Last, damaged copies of the packed bytes must be
// refused as a whole.
std::uint8_t NoteByte(const std::string& name) {
    if (name == "-") return 0;
    // C is 1 and B is 7, so "F#" gives 4 | kSharp. A letter outside the list makes find return
    // npos, and adding 1 wraps that to 0, the same as no note.
    const std::uint8_t letter = static_cast<std::uint8_t>(std::string("CDEFGAB").find(name[0]) + 1);
    if (name.size() > 1) return static_cast<std::uint8_t>(letter | (name[1] == '#' ? kSharp : kFlat));
    return letter;
}

// The chords of resources/chords/chords.txt as the table spells them.
std::vector<GuitarChordEntry> TableChords() {
    // If the table can't be opened the loop reads nothing, and the size check in the test that
    // uses it fails.
    std::ifstream table(SourcePath("resources/chords/chords.txt"));
    std::vector<GuitarChordEntry> chords;
    std::string line;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string root, tonality, extension, augmentation, bass, marks, barre, primary;
        int position = 0;
        // Fields are split at white space, so an empty column has to be written as "-".
        fields >> root >> tonality >> extension >> augmentation >> bass >> position >> marks >> barre >> primary;
        const auto text = [](const std::string& field) { return field == "-" ? "" : field.c_str(); };
        GuitarChordEntry entry = Chord({NoteByte(root), text(tonality), text(extension), text(augmentation),
                                        NoteByte(bass)},
                                       position, {}, primary == "*",
                                       static_cast<std::uint8_t>(marks.size() << 4 | 5));
        // "x32010" becomes 0x20, 0x13, 0x12, 0x10, 0x11, 0x10.
        for (std::size_t string = 0; string < marks.size(); ++string)
            SetStringItem(entry, static_cast<int>(string),
                          marks[string] == 'x' ? 0x20 : static_cast<std::uint16_t>(0x10 | (marks[string] - '0')));
        // Comes after the marks, whose loop overwrites whole items. Strings count from 1 in the
        // table: "3:2-6" adds 0x80 | 0x300 | 0x5000 to the item of string 1, counted from 0.
        if (barre != "-") {
            int row = 0, first = 0, last = 0;
            std::sscanf(barre.c_str(), "%d:%d-%d", &row, &first, &last);
            SetStringItem(entry, first - 1,
                          static_cast<std::uint16_t>(StringItemOf(entry, first - 1) | 0x80 | row << 8 |
                                                     (last - 1) << 12));
        }
        chords.push_back(entry);
    }
    return chords;
}

TEST(DefaultChordsTest, TheBuiltInBytesDecodeIntoTheTablesChords) {
    const std::vector<GuitarChordEntry> table = TableChords();
    ASSERT_GT(table.size(), 200u);
    CGuchLibrary library;
    ASSERT_EQ(library.LoadDefault(), static_cast<int>(table.size()));
    for (std::size_t i = 0; i < table.size(); ++i) EXPECT_EQ(library.At(static_cast<int>(i)), table[i]) << "chord " << i;
}

TEST(DefaultChordsTest, EveryLabelHasOnePrimaryChordAndTheTableIsInLibraryOrder) {
    CGuchLibrary library;
    library.LoadDefault();
    for (int i = 0; i < library.GetSize(); ++i) {
        int rank = 0;
        const int count = library.CountLabel(i, rank);
        int primaries = 0;
        // Counts over the whole library from each chord in turn, so a label without a primary
        // chord fails as well as one with two.
        for (int j = 0; j < library.GetSize(); ++j)
            primaries += CompareChordLabels(&library.At(i), &library.At(j)) == 0 && IsPrimary(library.At(j));
        EXPECT_EQ(primaries, 1) << "chord " << i << " of a label of " << count;
    }
    CGuchLibrary sorted;
    sorted.LoadDefault();
    // Sorting a second copy must move nothing.
    sorted.Sort();
    EXPECT_TRUE(std::equal(sorted.Entries().begin(), sorted.Entries().end(), library.Entries().begin()));
}

TEST(DefaultChordsTest, DamagedPackedFormsLeaveTheLibraryAsItWas) {
    const std::span<const std::uint8_t> packed = DefaultChordBytes();
    std::vector<std::uint8_t> cutInLastChord(packed.begin(), packed.end() - 1);
    std::vector<std::uint8_t> longTonality(packed.begin(), packed.end());
    std::fill(longTonality.begin() + 6, longTonality.begin() + 12, 'm');  // the first chord's texts, no NUL
    std::vector<std::uint8_t> oneByteOver(packed.begin(), packed.end());
    oneByteOver.push_back(0);
    // The bytes start with a little-endian count. The fixed cases are no count at all, a count of
    // 0, of -1, and of 0x7FFFFFFF with two bytes behind it.
    const std::vector<std::uint8_t> cases[] = {{}, {0, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0x7F, 1, 0},
                           cutInLastChord, longTonality, oneByteOver};
    for (const std::vector<std::uint8_t>& bytes : cases) {
        CGuchLibrary library;
        // One chord is already there, so a load that emptied the library would show.
        library.AddEntry(Record(Chord({kE}, 1, {0x10})));
        EXPECT_EQ(library.LoadPacked(bytes), 0);
        EXPECT_EQ(library.GetSize(), 1);
    }
}

}  // namespace
}  // namespace lyr::test
