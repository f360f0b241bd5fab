// The NIFF reader on files written by our own writer, as written and after
// byte edits: the failure codes and their messages, the setup section, the
// page, system and staff geometry (from tags and from the layout pass), the
// cursors, and malformed files that must fail cleanly.
#include <gtest/gtest.h>

#include <functional>

#include "niff/reader/NiffReader.h"
#include "tests/niff/NiffTestFiles.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr {
namespace {

using nifftest::File;
using nifftest::FindChunk;
using nifftest::GetU32;
using nifftest::PutU32;

// The name given with the bytes and nothing more: the tests hand over an image in memory, so no
// such file has to exist. The expected messages spell this path out, so a change here must be made
// there too.
constexpr const char* kPath = "/music/x.nif";

// The outcome of one open, copied out of the reader and the sink so that it can still be checked
// after both are gone.
struct Opened {
    bool ok = false;
    int code = 0;
    std::vector<Message> messages;
};

// The sink is never handed to the reader, so it has to be alive before the bytes are opened. Its
// messages are copied while it still exists. Taking the reader by reference lets the caller go on
// to query the opened file.
Opened OpenBytes(NiffBytes bytes, CNiffReader& reader) {
    test::RecordingMessageSink sink;
    Opened opened;
    opened.ok = reader.OpenBytes(std::move(bytes), kPath);
    opened.code = reader.LastResult();
    opened.messages = sink.Messages();
    return opened;
}

// For tests that look only at the outcome: the reader ends with this call, and with it everything
// it read.
Opened OpenBytes(NiffBytes bytes) {
    CNiffReader reader;
    return OpenBytes(std::move(bytes), reader);
}

// The data bytes of the first chunk with `id`.
std::size_t DataOf(const NiffBytes& bytes, const char (&id)[5], int n = 0) { return FindChunk(bytes, id, n) + 8; }

// The file is a function and not bytes, so each image is built only when its row runs, inside that
// row's trace.
struct CodeCase {
    const char* name;
    std::function<NiffBytes()> file;
    int code;
    const char* message;  // empty: none
    MsgIcon icon;
};

TEST(NiffReaderTest, EachFailureHasItsCodeAndItsMessageNamingTheFile) {
    // The lambdas below capture this image by reference, so each edits its own copy and leaves the
    // original unchanged for the later rows.
    const NiffBytes good = nifftest::Write(nifftest::OnePageFile());
    // Texts are compared character by character, including the doubled quotes and uneven spaces.
    // The twelve-byte row still carries the full length in its header, yet expects -2 and not -1:
    // an image that small is refused as no NIFF file before its length counts.
    const CodeCase cases[] = {
        {"a file one byte short of its length", [&] { return NiffBytes(good.begin(), good.end() - 1); }, -1,
         "File \"\"/music/x.nif\"\" has size mismatch !", MsgIcon::None},
        {"an odd length without its pad byte",
         [&] {
             // Chunks are padded to an even size. If the length were 1000 in a file of 1008 bytes,
             // it becomes 1001, which needs 8 + 1001 + 1 = 1010 bytes, while the extra byte brings
             // the file only to 1009.
             NiffBytes bytes = good;
             PutU32(bytes, 4, GetU32(bytes, 4) + 1);  // odd: the image needs one byte more than the file has
             bytes.push_back(0);
             return bytes;
         },
         -1, "File \"\"/music/x.nif\"\" has size mismatch !", MsgIcon::None},
        {"an FFIN file",
         [&] {
             NiffBytes bytes = good;
             // The form type stands at offset 8, after the outer id at 0 and the length at 4. The
             // length is untouched, so the size test passes and the type decides.
             PutU32(bytes, 8, 0x4646494E);
             return bytes;
         },
         -2, "\"\"/music/x.nif\"\" is not a valid NIFF file !", MsgIcon::None},
        {"twelve bytes", [&] { return NiffBytes(good.begin(), good.begin() + 12); }, -2,
         "\"\"/music/x.nif\"\" is not a valid NIFF file !", MsgIcon::None},
        {"no pages",
         [] {
             File file = nifftest::OnePageFile();
             // A file without pages shares its code and text with a failed allocation, and is the
             // one row that expects the Stop icon.
             file.pages.clear();
             return nifftest::Write(file);
         },
         -3, "Could not allocate memory for file \"\"/music/x.nif\"\"  !", MsgIcon::Stop},
        {"no chunk length table",
         [&] {
             NiffBytes bytes = good;
             // Only the id is overwritten. The chunk keeps its length, so the walk can step over
             // it to the chunks behind, and what fails is the lack of this table.
             PutU32(bytes, FindChunk(bytes, "clt "), 0x78787878);
             return bytes;
         },
         -4, "Invalid NIFF Setup Section in file \"\"/music/x.nif\"\" !", MsgIcon::None},
        {"a page that does not start with its header",
         [&] {
             NiffBytes bytes = good;
             PutU32(bytes, FindChunk(bytes, "pghd"), 0x78787878);
             return bytes;
         },
         -5, "Errors in NIFF Data Section in file\"\"/music/x.nif\"\" !", MsgIcon::None},
        {"version 6c",
         [] {
             File file = nifftest::OnePageFile();
             file.version = "6c";
             return nifftest::Write(file);
         },
         -6, "File \"\"/music/x.nif\"\" :\nNIFF version 6c is not supported .", MsgIcon::Information},
        {"units 0 with absolute units 0",
         [] {
             File file = nifftest::OnePageFile();
             // Both values must be 0 to fail. With standard units of 1 to 3, absolute units of 0
             // would be replaced by a default, as the next test shows.
             file.standardUnits = 0;
             file.absoluteUnits = 0;
             return nifftest::Write(file);
         },
         -7, "File \"\"/music/x.nif\"\" has not enough graphical data .", MsgIcon::Information},
        {"version 6B", [] {
             File file = nifftest::OnePageFile();
             // The capital B must be accepted like the small one, so the version letter is
             // compared without regard to case.
             file.version = "6B";
             return nifftest::Write(file);
         }, 0, "", MsgIcon::None},
        {"the file as written", [&] { return good; }, 0, "", MsgIcon::None},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Opened opened = OpenBytes(c.file());
        EXPECT_EQ(opened.ok, c.code == 0);
        EXPECT_EQ(opened.code, c.code);
        // An empty text marks a row that must open silently. Leaving the row here also keeps the
        // lookup of message 0 below away from an empty list.
        if (*c.message == 0) {
            EXPECT_TRUE(opened.messages.empty());
            continue;
        }
        // ASSERT and not EXPECT, because the lines below index the first message, which does not
        // exist if none was recorded.
        ASSERT_EQ(opened.messages.size(), 1U);
        EXPECT_EQ(opened.messages[0].text, c.message);
        EXPECT_EQ(opened.messages[0].icon, c.icon);
    }
}

// The last row is the control: 45 is not zero, so it must be kept although its standard units have
// a default of 118.
TEST(NiffReaderTest, ZeroAbsoluteUnitsTakeTheDefaultOfTheirStandardUnits) {
    const struct {
        int standard, absolute, expected;
    } cases[] = {{1, 0, 300}, {2, 0, 118}, {3, 0, 1}, {2, 45, 45}};
    for (const auto& c : cases) {
        File file = nifftest::OnePageFile();
        file.standardUnits = c.standard;
        file.absoluteUnits = c.absolute;
        CNiffReader reader;
        ASSERT_TRUE(OpenBytes(nifftest::Write(file), reader).ok);
        EXPECT_EQ(reader.AbsoluteUnits(), c.expected) << c.standard << "/" << c.absolute;
    }
}

TEST(NiffReaderTest, AFileReadFromDiskIsTheSameAsItsBytes) {
    const std::string path = ::testing::TempDir() + "/reader_disk.nif";
    nifftest::Save(path, nifftest::Write(nifftest::OnePageFile(2, 3)));
    CNiffReader reader;
    // Stays in place for both opens, so the message of the failed one goes to the sink as well.
    test::RecordingMessageSink sink;
    ASSERT_TRUE(reader.Open(path));
    EXPECT_EQ(reader.GetPageCount(), 1);
    EXPECT_EQ(reader.GetStaffCountOfSystem(0, 1), 3);
    CNiffReader missing;
    // Nothing was ever saved under this name. A file that cannot be read gives the same code as
    // one that is not NIFF, so callers cannot tell the two apart by the code.
    EXPECT_FALSE(missing.Open(path + ".none"));
    EXPECT_EQ(missing.LastResult(), kNiffNotNiff);
}

TEST(NiffReaderTest, TheSetupSectionGivesPartsFontsStringsAndTheOffsetWidth) {
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "32-bit offsets" : "16-bit offsets");
        File file = nifftest::OnePageFile(1, 2);
        file.wide = wide;
        // The version changes together with the width, so one loop covers both version indexes, 0
        // for 6a and 1 for 6b.
        file.version = wide ? "6b" : "6a";
        file.fonts = {{"Times", 240, 1}, {"Arial", 200, 0}};
        CNiffReader reader;
        ASSERT_TRUE(OpenBytes(nifftest::Write(file), reader).ok);
        EXPECT_EQ(reader.WideOffsets(), wide);
        EXPECT_EQ(reader.VersionIndex(), wide ? 1 : 0);
        ASSERT_EQ(reader.Parts().size(), 2U);
        EXPECT_EQ(reader.GetString(reader.StringOffsetAt(reader.Parts()[1], 2)), "Part 2");
        // A part record has two bytes before its name offset, and the abbreviation's offset
        // follows the name's. With 16-bit offsets that is 2 + 2 = 4, with 32-bit offsets 2 + 4 =
        // 6. A font record starts with its name offset, hence the 0 below.
        EXPECT_EQ(reader.GetString(reader.StringOffsetAt(reader.Parts()[1], wide ? 6 : 4)), "P2");
        ASSERT_EQ(reader.Fonts().size(), 2U);
        EXPECT_EQ(reader.GetString(reader.StringOffsetAt(reader.Fonts()[1], 0)), "Arial");
    }
}

TEST(NiffReaderTest, StringsStopAtTheTablesEnd) {
    File file = nifftest::OnePageFile(1, 1);
    file.parts = {{0, "ab", "c", 0}};  // "ab\0c\0": the table is 5 bytes
    NiffBytes bytes = nifftest::Write(file);
    const std::size_t table = DataOf(bytes, "stbl");
    // Offset 4 is the table's last byte, so the string at 3 now has no end of its own and has to
    // be ended by the size of the table.
    bytes[table + 4] = 'd';  // the last string loses its NUL
    CNiffReader reader;
    ASSERT_TRUE(OpenBytes(bytes, reader).ok);
    EXPECT_EQ(reader.GetString(0), "ab");
    EXPECT_EQ(reader.GetString(3), "cd");
    // Offset 5 is one past the last byte. Like a negative or a huge offset it gives an empty
    // string, so a bad offset in a file never reads outside the table.
    EXPECT_EQ(reader.GetString(5), "");
    EXPECT_EQ(reader.GetString(-1), "");
    EXPECT_EQ(reader.GetString(1 << 30), "");
}

// The creator text is matched with regard to case, and a version number may follow the program
// name or be absent. The same maker with another program does not count.
TEST(NiffReaderTest, TheCreatorTextSetsTheFixUpOnlyInItsOwnCapitals) {
    const struct {
        const char* software;
        bool fixUp;
    } cases[] = {{"CORVANT's TONPILOT 3.2", true}, {"CORVANT's TONPILOT", true}, {"Corvant's Tonpilot 3.2", false},
                 {"CORVANT's LYRANDELLE 2.0", false}};
    for (const auto& c : cases) {
        File file = nifftest::OnePageFile(1, 2);
        file.software = c.software;
        file.pages[0].systems[0].staves[0].width = 1500;  // shorter than the system
        CNiffReader reader;
        ASSERT_TRUE(OpenBytes(nifftest::Write(file), reader).ok);
        EXPECT_EQ(reader.CreatorFixUp(), c.fixUp) << c.software;
        // With the fix-up the short staff is stretched to its system's width, giving 150 + 2000 -
        // 1 = 2149. Without it the staff keeps its own width and ends at 1649.
        EXPECT_EQ(reader.GetStaffRect(0, 0, 0).right, c.fixUp ? 150 + 2000 - 1 : 150 + 1500 - 1) << c.software;
    }
}

// The right edge belongs to the staff: x 150 with width 2000 ends at 2149. The changed staff at x
// 120 ends at 2119, so the system's rectangle takes its left and bottom from that staff and its
// top and right from the other.
TEST(NiffReaderTest, StaffTagsGiveInclusiveRectanglesAndSystemsTheirUnion) {
    File file = nifftest::OnePageFile(2, 2);
    file.pages[0].systems[1].staves[1].x = 120;
    file.pages[0].systems[1].staves[1].lines = 4;
    // An id and a part id of -1 must come back as -1 and not as 0, which is the valid number the
    // staff above it carries.
    file.pages[0].systems[1].staves[1].id = -1;
    file.pages[0].systems[1].staves[1].partId = -1;
    CNiffReader reader;
    ASSERT_TRUE(OpenBytes(nifftest::Write(file), reader).ok);
    EXPECT_EQ(reader.GetSystemCountOfPage(0), 2);
    EXPECT_EQ(reader.GetPageSize(0), (POINT{2480, 3508}));
    EXPECT_EQ(reader.GetStaffRect(0, 0, 0), (NiffRect{150, 200, 2149, 300}));
    EXPECT_EQ(reader.GetStaffRect(0, 1, 1), (NiffRect{120, 1300, 2119, 1400}));
    EXPECT_EQ(reader.GetSystemRect(0, 1), (NiffRect{120, 1000, 2149, 1400}));
    EXPECT_EQ(reader.GetStaffLines(0, 1, 0), 5);
    EXPECT_EQ(reader.GetStaffLines(0, 1, 1), 4);
    EXPECT_EQ(reader.StaffEntry(0, 1, 0)->id, 0);
    EXPECT_EQ(reader.StaffEntry(0, 1, 0)->partId, 0);
    EXPECT_EQ(reader.StaffEntry(0, 1, 1)->id, -1);
    EXPECT_EQ(reader.StaffEntry(0, 1, 1)->partId, -1);
    // An index past the end is answered, not refused with a message: counts give -1 and rectangles
    // come back empty.
    EXPECT_EQ(reader.GetStaffLines(0, 2, 0), -1);
    EXPECT_EQ(reader.GetSystemCountOfPage(1), -1);
    EXPECT_EQ(reader.GetStaffRect(1, 0, 0), NiffRect{});
}

// Two systems of one staff each whose measure-start slices give the sizes.
File LaidOutFile() {
    File file;
    nifftest::Page page;
    page.width = 2000;
    page.height = 3000;
    for (int s = 0; s < 2; ++s) {
        nifftest::Staff staff;
        // Leaves the size out of the staff header, which is what sends the reader to the layout
        // pass.
        staff.sized = false;
        // The widths add up and the heights are averaged: 400 + 600 = 1000 wide and (100 + 110) /
        // 2 = 105 high.
        staff.measures = {{400, 100}, {600, 110}};
        page.systems.push_back({{staff}, {}});
    }
    file.pages.push_back(page);
    return file;
}

TEST(NiffReaderTest, OneHeaderWithoutItsSizeLaysOutEveryStaffFromTheTimeSlices) {
    File file = LaidOutFile();
    auto& second = file.pages[0].systems[1].staves[0];
    second.sized = true;  // a complete header still takes the laid-out rectangle
    second.x = 5;
    second.y = 5;
    // The third number is the ending. Endings 1 and 2 are alternatives over the same stretch, so
    // only the longer one counts towards the width; adding both would give 1700 instead of 1200.
    second.measures = {{300, 100}, {500, 100, 1}, {800, 100, 2}, {100, 100}};
    CNiffReader reader;
    ASSERT_TRUE(OpenBytes(nifftest::Write(file), reader).ok);
    // Widths: 1000, and 300 + 100 + the longer ending 800 = 1200; heights 105 and 100.
    // margin (2000 - 1200) / 2 = 400; room 3000 - 800 - 205 = 1995 over two gaps: 998.
    EXPECT_EQ(reader.GetStaffRect(0, 0, 0), (NiffRect{600, 400, 1600, 505}));
    // Between two systems lie two gaps. 1995 / 2 = 997.5 is rounded up to 998 and then used twice,
    // so the staff starts at 2501 and ends at 2601, one unit beyond the bottom margin at 2600.
    EXPECT_EQ(reader.GetStaffRect(0, 1, 0), (NiffRect{400, 505 + 998 + 998, 1600, 505 + 998 + 998 + 100}));
    EXPECT_EQ(reader.GetSystemRect(0, 1), reader.GetStaffRect(0, 1, 0));
}

// Each row takes away something the pass computes with: the gaps that share the free height, the
// slices that give the size, or the room on the page. Widths add up to 5000 + 600 = 5600 against
// 2000, and heights average (9000 + 110) / 2 = 4555 against 3000.
TEST(NiffReaderTest, TheLayoutPassRefusesWhatItCannotPlace) {
    const struct {
        const char* name;
        std::function<void(File&)> edit;
        int code;
    } cases[] = {
        {"one system of one staff: no gap", [](File& file) { file.pages[0].systems.pop_back(); }, -5},
        {"a staff without measure starts", [](File& file) { file.pages[0].systems[0].staves[0].measures.clear(); }, -5},
        {"staves wider than the page", [](File& file) { file.pages[0].systems[0].staves[0].measures[0].x = 5000; }, -5},
        {"staves taller than the page", [](File& file) { file.pages[0].systems[0].staves[0].measures[0].y = 9000; }, -5},
    };
    for (const auto& c : cases) {
        // Built anew for each row, since the edit changes the file in place.
        File file = LaidOutFile();
        c.edit(file);
        EXPECT_EQ(OpenBytes(nifftest::Write(file)).code, c.code) << c.name;
    }
}

TEST(NiffReaderTest, PagesTheirSystemsOverrunGrowWhenSquareAndTurnOtherwise) {
    File file = nifftest::OnePageFile(1, 1);
    file.pages[0].width = 2000;
    file.pages[0].height = 2000;
    file.pages[0].systems[0].staves[0].y = 1950;  // bottom 2050
    file.pages.push_back(file.pages[0]);
    file.pages[1].height = 3000;
    // The page was copied with its staff at 1950. Moving it up leaves the width as the only
    // overrun, and keeps the staff within the height of 2000 that the page has after turning.
    file.pages[1].systems[0].staves[0].y = 100;
    file.pages[1].systems[0].staves[0].width = 2500;  // right 2649, past the width
    CNiffReader reader;
    ASSERT_TRUE(OpenBytes(nifftest::Write(file), reader).ok);
    EXPECT_EQ(reader.GetPageSize(0), (POINT{2000, 2050 + 2 * 100 + 1}));
    // The right edge 150 + 2500 - 1 = 2649 is past 2000, and since the page is not square its
    // sides are swapped; 2649 then fits into 3000.
    EXPECT_EQ(reader.GetPageSize(1), (POINT{3000, 2000}));
}

// The file has a first page of two systems with three staves each and a second page of one system
// with two staves, so each move has a different count to run into.
TEST(NiffReaderTest, CursorsMoveWithinTheTablesAndStayWhereAMoveCannotGo) {
    File file = nifftest::OnePageFile(2, 3);
    file.pages.push_back(nifftest::RegularPage(1, 2));
    CNiffReader reader;
    ASSERT_TRUE(OpenBytes(nifftest::Write(file), reader).ok);
    const int n = reader.NewCursor();
    ASSERT_EQ(n, 0);
    // A new cursor stands on no page, so there is nothing to count and the answer is -1.
    EXPECT_EQ(reader.CursorSystemCount(n), -1);
    // A system move from an unset page selects the first page.
    EXPECT_EQ(reader.SeekSystem(n, kNiffSeekLast), 1);
    EXPECT_EQ(reader.CursorPage(n), 0);
    EXPECT_EQ(reader.CursorStaffCount(n), 3);
    EXPECT_EQ(reader.SeekStaff(n, 2), 2);
    EXPECT_EQ(reader.CursorStaffRect(n), reader.GetStaffRect(0, 1, 2));
    EXPECT_EQ(reader.SeekStaff(n, 3), -4);  // past the count: nothing changes
    EXPECT_EQ(reader.CursorStaff(n), 2);
    EXPECT_EQ(reader.SeekPage(n, kNiffSeekNext), 1);
    // Moving to another page clears the system, because the old index might not exist there: this
    // page has one system, while the cursor stood on the second.
    EXPECT_EQ(reader.CursorSystem(n), -1);
    EXPECT_EQ(reader.SeekPage(n, kNiffSeekNext), -1);  // past the last page
    EXPECT_EQ(reader.CursorPage(n), 1);
    EXPECT_EQ(reader.SeekPage(n, 1), 1);
    EXPECT_EQ(reader.SeekPage(n, kNiffSeekPrevious), 0);
    EXPECT_EQ(reader.SeekPage(n, kNiffSeekPrevious), -1);
    // A reset returns -1 as its new position, the same value a refused move gives. Only the
    // cursor's page tells them apart: it stays after a refusal and is -1 after a reset.
    EXPECT_EQ(reader.SeekPage(n, kNiffSeekReset), -1);
    EXPECT_EQ(reader.CursorPage(n), -1);
    EXPECT_EQ(reader.SeekPage(n, kNiffSeekPrevious), 1);  // from unset: the last

    const int clone = reader.CloneCursor(n);
    EXPECT_EQ(reader.CursorPage(clone), 1);
    EXPECT_EQ(reader.FreeCursor(clone), 0);
    // A freed cursor is as invalid as one never made: freeing or moving it gives -2.
    EXPECT_EQ(reader.FreeCursor(clone), -2);
    EXPECT_EQ(reader.SeekPage(clone, 0), -2);
    // Cursor 0 is still in use and the clone's number 1 is free again, so the new cursors get 1, 2
    // and so on until the table is full. After that both a new cursor and a clone give -3.
    for (int i = 1; i < CNiffReader::kMaxCursors; ++i) EXPECT_EQ(reader.NewCursor(), i);
    EXPECT_EQ(reader.NewCursor(), -3);
    EXPECT_EQ(reader.CloneCursor(n), -3);
}

TEST(NiffReaderTest, AStaffWalkStepsThroughItsChunksAndTheirTags) {
    File file = nifftest::OnePageFile(1, 1);
    file.pages[0].systems[0].staves[0].measures = {{10, 20, 2}, {30, 40}};
    CNiffReader reader;
    ASSERT_TRUE(OpenBytes(nifftest::Write(file), reader).ok);
    const int n = reader.NewCursor();
    // From a cleared walk a step gives the staff header itself; how 0 the chunk after it.
    EXPECT_EQ(reader.NextStaffChunk(n, 1).id, NiffId("sthd"));
    const NiffChunk first = reader.NextStaffChunk(n, 0);
    EXPECT_EQ(first.id, NiffId("tmsl"));
    // The cursor was never moved by hand: starting the walk has selected the first staff.
    EXPECT_EQ(reader.CursorStaff(n), 0);
    POINT point{};
    EXPECT_EQ(reader.GetCurrentPlacement(n, point), 1);
    EXPECT_EQ(point, (POINT{10, 20}));
    EXPECT_EQ(reader.FindCurrentTag(n, nifftag::kAltEnding, 1).data[0], 2);
    // The lookups above did not move the tag walk, so it still starts at the first tag. Here 0
    // steps on with each call, and after the last tag the result is empty.
    EXPECT_EQ(reader.NextCurrentTag(n, 0).id, nifftag::kAbsPlacement);
    EXPECT_EQ(reader.NextCurrentTag(n, 0).id, nifftag::kAltEnding);
    EXPECT_FALSE(reader.NextCurrentTag(n, 0));
    EXPECT_EQ(reader.NextStaffChunk(n, 1).id, NiffId("tmsl"));
    // The second slice has no ending, so the 2 of the slice before must not be found any more.
    EXPECT_FALSE(reader.FindCurrentTag(n, nifftag::kAltEnding));
    EXPECT_FALSE(reader.NextStaffChunk(n, 1));
    POINT size{};
    // The walk has run off the end, so no chunk is current and the result is -1. Cursor 7 was
    // never made and gives -2. A current chunk gives 1 with the tag and 0 without it.
    EXPECT_EQ(reader.GetCurrentPlacementAndSize(n, point, size), -1);
    EXPECT_EQ(reader.GetCurrentPlacementAndSize(7, point, size), -2);
}

TEST(NiffReaderTest, ATagShorterThanItsFieldsCountsAsAbsent) {
    File file = nifftest::OnePageFile(1, 1);
    file.pages[0].systems[0].staves[0].measures = {{10, 20}};
    NiffBytes bytes = nifftest::Write(file);
    // The slice's placement tag claims 2 bytes instead of 4 (its last two are now a tag of their own).
    const std::size_t slice = DataOf(bytes, "tmsl");
    // Makes sure that the placement tag's id stands right behind the slice's five fixed bytes; the
    // byte edited next is that tag's length.
    ASSERT_EQ(bytes[slice + 5], 1);
    bytes[slice + 6] = 2;
    CNiffReader reader;
    ASSERT_TRUE(OpenBytes(bytes, reader).ok);
    const int n = reader.NewCursor();
    reader.NextStaffChunk(n, 0);
    // Starts with values other than zero, so the check below proves that the point is cleared when
    // the tag does not count.
    POINT point{5, 5};
    EXPECT_EQ(reader.GetCurrentPlacement(n, point), 0);
    EXPECT_EQ(point, POINT{});
    // The tag itself is still there: asking for at least 2 bytes finds it, while the placement
    // needs 4.
    EXPECT_TRUE(reader.FindCurrentTag(n, nifftag::kAbsPlacement, 2));
}

TEST(NiffReaderTest, ATupletDescriptionOfFourBytesIsNoTupletDescription) {
    File file = nifftest::OnePageFile(1, 1);
    file.pages[0].systems[0].staves[0].headerTags = {{45, 4}, {47, 2}};
    CNiffReader reader;
    ASSERT_TRUE(OpenBytes(nifftest::Write(file), reader).ok);
    const int n = reader.NewCursor();
    const NiffChunk header = reader.NextStaffChunk(n, 1);
    // The last argument is the least size accepted. Asked for 10 bytes, the tag of 4 counts as
    // absent; without a least size it is found with the bytes it has.
    EXPECT_FALSE(reader.FindTag(header, 45, 10));
    EXPECT_EQ(reader.FindTag(header, 45).data.size(), 4U);
    EXPECT_TRUE(reader.FindTag(header, 47, 2)) << "the tags after it are still found";
}

TEST(NiffReaderTest, TheFileSummaryNamesVersionProgramUnitsAndInfoTexts) {
    File file = nifftest::OnePageFile(2, 2);
    file.standardUnits = 2;
    file.absoluteUnits = 120;
    file.title = "Air";
    file.artist = "Anonymous";
    file.software = "ours";
    CNiffReader reader;
    ASSERT_TRUE(OpenBytes(nifftest::Write(file), reader).ok);
    NiffFileInfo info;
    reader.FillFileInfo(info);
    EXPECT_EQ(info.version, "6a");
    EXPECT_EQ(info.programType, "engraving program");
    // The 120 absolute units are shown multiplied by 100 for standard units 2, hence 12000.
    EXPECT_EQ(info.units, "12000 PPM");
    EXPECT_EQ(info.midiClocks, "no MIDI data");
    ASSERT_EQ(info.infoCount, 3);
    EXPECT_EQ(info.infoLabels[0], "Name");
    EXPECT_EQ(info.infoTexts[0], "Air");
    EXPECT_EQ(info.infoLabels[1], "Artist");
    EXPECT_EQ(info.infoLabels[2], "Software");
    EXPECT_EQ(info.infoTexts[2], "ours");
    EXPECT_EQ(info.pages, "1");
    EXPECT_EQ(info.systems, "2");
    // Staves are counted over the whole file: two systems of two staves each.
    EXPECT_EQ(info.staves, "4");
}

TEST(NiffReaderTest, MalformedFilesFailWithTheirMessage) {
    const NiffBytes good = nifftest::Write(nifftest::OnePageFile(2, 2));
    const struct {
        const char* name;
        std::function<NiffBytes()> file;
        int code;
    } cases[] = {
        {"a staff header past its staff",
         [&] {
             NiffBytes bytes = good;
             // The length stands four bytes into the chunk. It has to be held against the end of
             // the enclosing staff, not just against the end of the file.
             PutU32(bytes, FindChunk(bytes, "sthd") + 4, 400);
             return bytes;
         },
         -5},
        {"a staff header past the file",
         [&] {
             NiffBytes bytes = good;
             // Added to a position in 32 bits, this length would wrap round to a small number and
             // seem to fit, so the bounds test has to hold for it as well.
             PutU32(bytes, FindChunk(bytes, "sthd", 3) + 4, 0xFFFFFFF0);
             return bytes;
         },
         -5},
        {"the setup section past the file",
         [&] {
             NiffBytes bytes = good;
             // The setup list follows the 12-byte file header, so its id is at 12 and its length
             // at 16.
             PutU32(bytes, 16, 0x7FFFFFFF);
             return bytes;
         },
         -4},
        {"a part of five bytes",
         [&] {
             NiffBytes bytes = good;
             const std::size_t part = FindChunk(bytes, "part");
             PutU32(bytes, part + 4, 5);
             // The five bytes left over become a chunk header that does not fit.
             return bytes;
         },
         -4},
        {"parts of two bytes",
         [&] {
             NiffBytes bytes = good;
             for (int i = 0; i < 2; ++i) {
                 const std::size_t part = FindChunk(bytes, "part", i);
                 PutU32(bytes, part + 4, 2);
                 // The rest of the old ten bytes: a chunk of 0 bytes holding nothing.
                 PutU32(bytes, part + 10, NiffId("fill"));
                 // The filler uses up exactly what the parts gave up: 2 + 8 = 10 bytes. The chunks
                 // behind stay in step, so it is the short part records that make the setup fail.
                 PutU32(bytes, part + 14, 0);
             }
             return bytes;
         },
         -4},
        {"a data section that is not a list",
         [&] {
             NiffBytes bytes = good;
             // A list has its id, its length and then its type, so the id to spoil lies 8 bytes
             // before the type found here.
             PutU32(bytes, FindChunk(bytes, "data") - 8, NiffId("LYST"));
             return bytes;
         },
         -5},
        {"a page header without its height",
         [&] {
             NiffBytes bytes = good;
             const std::size_t header = DataOf(bytes, "pghd");
             // The header chunk itself stays valid, so this is not an error of the data section
             // (-5) but a lack of graphical data (-7).
             bytes[header + 4] = 99;  // tag 17 becomes tag 99
             return bytes;
         },
         -7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Opened opened = OpenBytes(c.file());
        EXPECT_FALSE(opened.ok);
        EXPECT_EQ(opened.code, c.code);
        EXPECT_EQ(opened.messages.size(), 1U);
    }
}

TEST(NiffReaderTest, APartTableSmallerThanItsListGrows) {
    File file = nifftest::OnePageFile(1, 1);
    // Starts at 1 because the file already has one part: 1 + 39 = 40.
    for (int i = 1; i < 40; ++i) file.parts.push_back({i, "p", "", 0});
    CNiffReader reader;
    ASSERT_TRUE(OpenBytes(nifftest::Write(file), reader).ok);
    EXPECT_EQ(reader.Parts().size(), 40U);
}

// An unmended cut is caught by its size alone. Mending the length gets the even sizes past that
// test, so the cut falls into the sections and chunks themselves. Odd sizes still fail there, as
// they lack the pad byte.
TEST(NiffReaderTest, EveryCutOfAValidFileFailsWithOneMessage) {
    File file = nifftest::OnePageFile(2, 2);
    file.fonts = {{"Times", 240, 1}};
    file.title = "Title";
    file.pages[0].systems[0].staves[0].measures = {{10, 20, 1}};
    const NiffBytes good = nifftest::Write(file);
    for (std::size_t size = 0; size < good.size(); ++size) {
        // Cut short, and cut short with the header's length mended to match.
        NiffBytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        // The bytes are passed by value, so the cut is still whole for the mending below.
        const Opened opened = OpenBytes(cut);
        EXPECT_FALSE(opened.ok) << size;
        EXPECT_EQ(opened.messages.size(), 1U) << size;
        // Below 12 bytes there is no complete file header to mend, and below 8 the length, size -
        // 8, would wrap round.
        if (size < 12) continue;
        PutU32(cut, 4, static_cast<std::uint32_t>(size - 8));
        const Opened mended = OpenBytes(cut);
        EXPECT_FALSE(mended.ok) << size;
        EXPECT_EQ(mended.messages.size(), 1U) << size;
    }
}

}  // namespace
}  // namespace lyr
