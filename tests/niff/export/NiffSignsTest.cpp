// Signs of an exported staff built record by record: clefs with the empty
// key signature after them, time signatures, barline graphics, dynamics,
// and records that must be passed over without failing the export.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/elements/ChordElements.h"
#include "model/elements/TaggedElements.h"
#include "niff/export/NiffExporter.h"
#include "tests/model/support/StaffScoreFixture.h"
#include "tests/niff/NiffDump.h"

namespace fs = std::filesystem;

namespace lyr {
namespace {

// Tests append raw records to a fresh staff, export it to a real file and compare the literal
// chunk lines that DumpNiff prints for it. ExportedStaff does the export, the reading back and the
// success checks, and Chunks cuts its text down to comparable lines. ExportedStaff also sets
// `strings`, so a test must export before it looks at the string table.
class NiffSignsTest : public test::StaffScoreFixture {
protected:
    void SetUp() override {
        StaffScoreFixture::SetUp();
        // mkdtemp overwrites the X's in this buffer with the name it picked, so the pattern has to
        // be a writable string, and it holds the real path only after the call.
        std::string pattern = (fs::temp_directory_path() / "lyr-niff-signs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // No initial tempo: the staff holds only what each test puts there.
        fld::SetI16(data.Bytes(), layout::data::kTempo, -1);
    }
    void TearDown() override {
        fs::remove_all(folder);
        StaffScoreFixture::TearDown();
    }

    // The staff's part of the dump, from its header's name text on.
    std::string ExportedStaff(bool ffin = false, NiffExportOptions options = {true, false, false, false}) {
        // The name is the same for each export, so a test that exports more than once reads back
        // its latest file.
        const fs::path path = folder / "signs.nif";
        CNiffExporter exporter;
        // `options` counts only for NIFF; with `ffin` set it is not looked at.
        const int result = ffin ? exporter.ExportFfin(*score, path.string())
                                : exporter.ExportNiff(*score, path.string(), options);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and
        // cannot be used in a function that returns a string.
        EXPECT_EQ(result, kNiffExported) << exporter.FailureCause();
        std::ifstream in(path, std::ios::binary);
        // istreambuf_iterator hands over the raw bytes; a formatted istream_iterator would skip
        // those that look like white space.
        const NiffDump dump = DumpNiff(std::vector<std::uint8_t>{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
        EXPECT_TRUE(dump.Ok()) << (dump.errors.empty() ? "" : dump.errors.front()) << "\n" << dump.text;
        // Keeps only the string table's own line, so that a search in `strings` cannot match text
        // elsewhere in the dump. Each export replaces it.
        strings = dump.text.substr(dump.text.find("stbl"));
        strings = strings.substr(0, strings.find('\n'));
        // The tag and its newline are four characters, so the result begins on the line after it.
        // If the tag is missing the result is empty, and the tests then fail on their chunk
        // counts.
        const std::size_t staff = dump.text.find("#41\n");
        return staff == std::string::npos ? "" : dump.text.substr(staff + 4);
    }

    // The chunk lines of `text`, without their tags and indentation.
    static std::vector<std::string> Chunks(const std::string& text) {
        std::vector<std::string> chunks;
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t end = text.find('\n', at);
            // On a last line without a newline `end` is npos; the length is then far too large and
            // substr stops at the end of the text.
            std::string line = text.substr(at, end - at);
            at = end == std::string::npos ? text.size() : end + 1;
            // A line of blanks only gives npos here, which erases it whole, so the next check
            // drops it.
            line.erase(0, line.find_first_not_of(' '));
            // Lines starting with '#' are tags and LIST lines only open a group. Dropping both
            // lets a test compare a chunk's own data whatever tags hang on it.
            if (!line.empty() && line[0] != '#' && line.rfind("LIST", 0) != 0) chunks.push_back(line);
        }
        return chunks;
    }

    // Returns the record's place so that a test can change the barline afterwards. The kind is
    // stored in one byte, so it must not exceed 0xFF.
    int AppendBarline(int left, int kind, int measure) {
        const int at = Append(kTypeBarl, left, left + 4);
        Record(at)[22] = static_cast<std::uint8_t>(kind);
        SetField(Record(at), rec::barl::kMeasure, measure);
        return at;
    }

    // A chord with one stem of one quarter note at `left`.
    int Chord(int left) {
        const int chord = AppendChord(left, left + 12);
        SetField(Record(chord), rec::vrte::kStemCount, 1);
        return chord;
    }

    fs::path folder;
    std::string strings;  // the dump's string table line
};

// The staff holds a single clef record, so the second chunk can only come from the exporter
// itself.
TEST_F(NiffSignsTest, ABassClefWithoutAKeyIsFollowedByAnEmptyKeySignature) {
    const int clef = Append(kTypeClef, 10, 40);
    Record(clef)[16] = 2;
    const std::vector<std::string> chunks = Chunks(ExportedStaff());
    ASSERT_GE(chunks.size(), 2U);
    EXPECT_EQ(chunks[0], "clef 9 020600");
    EXPECT_EQ(chunks[1], "keys 7 00");
}

// Numerator 0 over 4 is the stored form of common time, and both bytes of its chunk become ff,
// which is -1 as a signed byte. A denominator of 0 gives no measure length, so the 4/4 set before
// it must still decide where the barlines fall.
TEST_F(NiffSignsTest, CommonTimeIsMinusOneOverMinusOneAndTimeSignaturesOverZeroKeepTheMeasure) {
    const int common = Append(kTypeTmsg, 10, 30);
    Record(common)[18] = 0;
    Record(common)[19] = 4;
    const int broken = Append(kTypeTmsg, 40, 60);
    // If this 3/0 changed the length, the slices checked below would no longer start at 1/1 and
    // 2/1.
    Record(broken)[18] = 3;
    Record(broken)[19] = 0;
    AppendBarline(200, 0x81, 2);
    AppendBarline(400, 0x81, 3);
    const std::vector<std::string> chunks = Chunks(ExportedStaff());
    ASSERT_GE(chunks.size(), 1U);
    EXPECT_EQ(chunks[0], "time 8 ffff");
    // Measures of 4/4: the second barline's measure starts a whole note after the first's.
    std::vector<std::string> starts;
    for (const std::string& chunk : chunks) {
        // The prefix is ten characters long; the eight after it are the start time, four hex
        // digits of numerator and four of denominator, so "00020001" is 2/1.
        if (chunk.rfind("tmsl 11 01", 0) == 0) starts.push_back(chunk.substr(10, 8));
    }
    ASSERT_EQ(starts.size(), 2U);
    EXPECT_EQ(starts[0], "00010001");
    EXPECT_EQ(starts[1], "00020001");
}

// One barline record has its kind rewritten for each case, so nothing else on the staff differs
// between the exports.
TEST_F(NiffSignsTest, BarlineKindsGiveTheirRepeatsAndBarlines) {
    // The graphics are listed in the order they are written: 0x84 is a thin line (01) and then a
    // thick one (02), and 0x8C puts a repeat sign on either side of its three lines. An empty list
    // means no graphics, yet the measure's slice is still expected.
    const struct {
        int kind;
        std::vector<std::string> chunks;
    } cases[] = {
        {0x81, {"barl 4 01010001"}},
        {0x84, {"barl 4 01010001", "barl 4 02010001"}},
        {0x8C, {"rept 3 000a02", "barl 4 01010001", "barl 4 02010001", "barl 4 01010001", "rept 3 000a01"}},
        {0x8D, {}},
        {0x92, {"barl 4 01010001", "barl 4 01010001", "barl 4 01010001"}},
        {0x7F, {}},
    };
    const int barline = AppendBarline(200, 0x81, 2);
    for (const auto& c : cases) {
        // Names the case in failures, those inside ExportedStaff included. It is printed in
        // decimal, so 0x8C shows as 140.
        SCOPED_TRACE(c.kind);
        Record(barline)[22] = static_cast<std::uint8_t>(c.kind);
        std::vector<std::string> chunks = Chunks(ExportedStaff());
        // The staff's opening barline: its graphics, then its measure's slice.
        ASSERT_GE(chunks.size(), 1U);
        EXPECT_EQ(chunks.back().rfind("tmsl 11 01", 0), 0U);
        // Leaves out the slice checked just above; `end() - 1` needs the size check before it,
        // since it is invalid on an empty vector.
        EXPECT_EQ(std::vector<std::string>(chunks.begin(), chunks.end() - 1), c.chunks);
    }
}

// Three records go in and two chunks come out. ExportedStaff also checks the result code, so the
// unknown word is shown to be dropped without making the export fail.
TEST_F(NiffSignsTest, DynamicsAndCrescendoWords) {
    const int forte = Append(kTypeDyns, 100, 120);
    Record(forte)[16] = 3;  // f
    const int cresc = Append(kTypeCres, 130, 160);
    SetField(Record(cresc), rec::U16(20), 1);
    const int other = Append(kTypeCres, 170, 190);
    SetField(Record(other), rec::U16(20), 3);  // of no known kind: passed over
    const std::vector<std::string> chunks = Chunks(ExportedStaff());
    ASSERT_EQ(chunks.size(), 2U);
    EXPECT_EQ(chunks[0], "dynm 7 02");
    EXPECT_EQ(chunks[1], "dynm 7 11");
}

// The flag word at 20 picks the side: 0x1000 gives 01 and 0x2000 gives 02 in the chunk's second
// byte.
TEST_F(NiffSignsTest, OttavasAboveAndBelow) {
    const int above = Append(kTypeAll8, 100, 300);
    SetField(Record(above), rec::U16(20), 0x1000);
    SetField(Record(above), rec::U16(16), 7);
    const int below = Append(kTypeAll8, 400, 500);
    SetField(Record(below), rec::U16(20), 0x2000);
    SetField(Record(below), rec::U16(16), 8);
    const std::vector<std::string> chunks = Chunks(ExportedStaff());
    // Only the first 14 characters are compared, up to the type byte. The text offset after them
    // depends on the string table's layout, so the texts are looked up in `strings` instead.
    ASSERT_EQ(chunks.size(), 2U);
    // (octaves, above or below, type, text offset): "8va" and "8vb" in the string table.
    EXPECT_EQ(chunks[0].substr(0, 14), "octv 25 010101");
    EXPECT_EQ(chunks[1].substr(0, 14), "octv 25 010201");
    EXPECT_NE(strings.find("\"8va\" \"8vb\""), std::string::npos) << strings;
}

// The low bits hold the root, counted from C as 1, so 7 is B, and 0x80 adds the flat that is
// written as '@'.
TEST_F(NiffSignsTest, AGuitarChordIsNamedWithAtForFlatAndHangsOnItsDiagram) {
    const int plain = Append(kTypeGuch, 100, 140);
    Record(plain)[16] = 7 | 0x80;  // B flat
    SetText(Record(plain), rec::guch::kSuffix, "7");
    const int grid = Append(kTypeGuch, 200, 240);
    Record(grid)[16] = 1;  // C, with a diagram of six strings and five frets
    // The high half of the byte is the strings and the low half the frets; the chunk gives them
    // the other way round, as "0506".
    Record(grid)[38] = 0x65;
    const std::vector<std::string> chunks = Chunks(ExportedStaff());
    // Three chunks from two records: the first chord stands alone, while the second is preceded by
    // the diagram it hangs on.
    ASSERT_EQ(chunks.size(), 3U) << strings;
    EXPECT_EQ(chunks[0].rfind("chrd ", 0), 0U);
    EXPECT_EQ(chunks[1].rfind("gtgr ", 0), 0U);
    // The search from position 5 finds the blank after the size, so the check holds however many
    // digits the size has.
    EXPECT_EQ(chunks[1].substr(chunks[1].find(' ', 5) + 1, 4), "0506");
    EXPECT_EQ(chunks[2].rfind("chrd ", 0), 0U);
    EXPECT_NE(strings.find("\"B@7\""), std::string::npos) << strings;
    EXPECT_NE(strings.find("\"000000\""), std::string::npos) << strings;  // six open strings
}

TEST_F(NiffSignsTest, ASforzandoNearerTheNextChordFollowsItsTimeSlice) {
    Chord(100);
    // It lies 190 to the right of the first chord but only 10 to the left of the second. In plain
    // record order its dynm would come before the second tmsl.
    const int accent = Append(kTypeSfzd, 290, 300);
    SetField(Record(accent), rec::U16(20), 1);
    Chord(300);
    const std::vector<std::string> chunks = Chunks(ExportedStaff());
    std::vector<std::string> kinds;
    for (const std::string& chunk : chunks) kinds.push_back(chunk.substr(0, 4));
    const std::vector<std::string> expected{"tmsl", "stem", "note", "tmsl", "dynm", "stem", "note"};
    EXPECT_EQ(kinds, expected);
}

TEST_F(NiffSignsTest, OnlyATextsFirstLineIsExported) {
    const int text = Append(kTypeText, 100, 200);
    // The text opens with the same two bytes that separate its lines, so "one" is the first line
    // and not an empty one.
    ASSERT_GE(CTextElement(score.get(), 0, text).SetText("\x04\x0D" "one\x04\x0D" "two\x04\x0D" "three"), 0);
    const std::vector<std::string> chunks = Chunks(ExportedStaff());
    ASSERT_EQ(chunks.size(), 1U);
    EXPECT_EQ(chunks[0].rfind("text ", 0), 0U);
    EXPECT_NE(strings.find("\"one\""), std::string::npos) << strings;
    EXPECT_EQ(strings.find("two"), std::string::npos);
}

// The exporter gathers the syllables of one word into the first chord's lyric; the later chords
// keep a lyric chunk that has no text of its own. The FFIN and NIFF forms differ in ids and verse
// numbers, so both are exported from the same staff.
TEST_F(NiffSignsTest, HyphenatedSyllablesJoinIntoOneLyric) {
    // \x0E introduces the syllables that a hyphen follows, \x0D the one that ends the word. The
    // literals are split because 'a', 'b' and 'c' are hex digits and would otherwise be read as
    // part of the escape.
    const char* syllables[] = {"\x04\x0E" "a", "\x04\x0E" "b", "\x04\x0D" "c"};
    int left = 100;
    for (const char* syllable : syllables) {
        const int chord = Chord(left);
        ASSERT_GE(CVrteElement(score.get(), 0, chord).SetLyric(syllable), 0);
        left += 100;
    }
    // Each 'lyrc' chunk with its tags, on one line.
    auto lyricsOf = [](const std::string& staff) {
        std::vector<std::string> lyrics;
        std::size_t chunkIndent = 0;
        bool inLyric = false;
        for (std::size_t at = 0; at < staff.size();) {
            const std::size_t end = staff.find('\n', at);
            const std::string line = staff.substr(at, end - at);
            at = end == std::string::npos ? staff.size() : end + 1;
            const std::size_t indent = line.find_first_not_of(' ');
            if (indent == std::string::npos) continue;
            if (line.compare(indent, 5, "lyrc ") == 0) {
                lyrics.push_back(line.substr(indent));
                chunkIndent = indent;
                inLyric = true;
            } else if (inLyric && indent > chunkIndent) {
                // Tags are printed on lines indented deeper than their chunk, so a deeper line
                // belongs to the lyric above it.
                lyrics.back() += " " + line.substr(indent);
            } else {
                // A line at the chunk's own depth or less ends the lyric; without this the tags of
                // a following chunk would be added to it.
                inLyric = false;
            }
        }
        return lyrics;
    };
    // FFIN: one text for the three chords, with an id and three nodes; the
    // two after it carry no text and the same id (verse 0).
    std::vector<std::string> lyrics = lyricsOf(ExportedStaff(true));
    ASSERT_EQ(lyrics.size(), 3U);
    EXPECT_NE(strings.find("\"a\\-b\\-c\""), std::string::npos) << strings;
    // The node count is carried by the first lyric of the group: three chords, three nodes.
    EXPECT_NE(lyrics[0].find("#28 0003"), std::string::npos) << lyrics[0];
    // "#18 " and four hex digits make eight characters, tag and id together, which the other two
    // lyrics must repeat.
    const std::string id = lyrics[0].substr(lyrics[0].find("#18 "), 8);
    for (int i : {1, 2}) {
        // The ffff is a text offset of -1, meaning no text, and the 00 after it is the verse.
        EXPECT_EQ(lyrics[i].rfind("lyrc 13 ffff00", 0), 0U) << lyrics[i];
        EXPECT_NE(lyrics[i].find(id), std::string::npos) << lyrics[i];
    }
    // NIFF for Lime: the same joined text without an id, verse 1; the others
    // no text, id -1, verse 1.
    lyrics = lyricsOf(ExportedStaff(false, NiffExportOptions{false, false, false, false}));
    ASSERT_EQ(lyrics.size(), 3U);
    EXPECT_EQ(lyrics[0].find("#18"), std::string::npos) << lyrics[0];
    // In "lyrc 13 XXXXvv" the blank is found at 7; five further on, past the four digits of the
    // text offset, is the verse.
    EXPECT_EQ(lyrics[0].substr(lyrics[0].find(' ', 5) + 5, 2), "01") << lyrics[0];
    for (int i : {1, 2}) {
        EXPECT_EQ(lyrics[i].rfind("lyrc 13 ffff01", 0), 0U) << lyrics[i];
        EXPECT_NE(lyrics[i].find("#18 ffff"), std::string::npos) << lyrics[i];
    }
}

}  // namespace
}  // namespace lyr
