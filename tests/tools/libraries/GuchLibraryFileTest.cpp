// Guitar-chord library files: every version read, files refused or cut
// short, the program's own library and its built-in stand-in, and saving.

#include <string>

#include "tests/support/ScopedFileSizeLimit.h"
#include "tests/tools/libraries/ChordEntries.h"
#include "tests/tools/libraries/LibraryFileFixture.h"
#include "tools/libraries/DefaultChordBytes.h"
#include "tools/libraries/GuchLibrary.h"

namespace lyr::test {
namespace {

// Checks reading and writing of guitar-chord library files. Files are built byte by byte for a
// given version, written into the test's own folder and loaded, then the result, the entries, the
// read state and the number of messages are compared. Loading by path is tested apart from the
// program's own load, which falls back to the built-in chords. The saving tests compare files byte
// for byte, including the old file after a save that fails.
const GuitarChordEntry kOpenC = Chord({kC}, 1, {0x20, 0x13, 0x12, 0x10, 0x11, 0x10}, true);
// F with a barre over the first row (row 2 as versions 0 and 1 store it), row 0 on another string.
const GuitarChordEntry kStoredF = Chord({kF}, 1, {0x0280 | 0x5000 | 0x11, 0x13, 0x13, 0x12, 0x0080 | 0x11, 0x11});
// Reading versions 0 and 1 lowers a barre row by one, here 0x5291 to 0x5191. The barre on row 0
// has no row below it and stays as it is.
const GuitarChordEntry kReadF = Chord({kF}, 1, {0x0180 | 0x5000 | 0x11, 0x13, 0x13, 0x12, 0x0080 | 0x11, 0x11});
// Built by a lambda called at once, so the entry can be altered and still be const.
const GuitarChordEntry kFlagged = [] {
    GuitarChordEntry entry = Chord({kG, "m", "7"}, 3, {0x11, 0x13, 0x11, 0x11, 0x11, 0x11});
    entry[chord_entry::kPosition] |= 0x70;  // bits 4-6, whose meaning is open
    return entry;
}();

// A library file: header, then each entry in the version's record.
Bytes GclBytes(std::uint32_t version, std::int32_t count, std::initializer_list<GuitarChordEntry> entries,
               const char* magic = "glib") {
    // Takes exactly four characters, without the terminating NUL.
    Bytes out(magic, magic + 4);
    PutLE32(out, version);
    // The count is written as given and not taken from the entries, which lets a case announce
    // more chords than it holds, or -1.
    PutLE32(out, static_cast<std::uint32_t>(count));
    for (const GuitarChordEntry& entry : entries) {
        // The filler is not zero, so a reader that failed to skip these 14 bytes would produce
        // visibly wrong entries.
        if (version < 3) out.insert(out.end(), 14, 0xEE);  // the old records' ignored head
        out.insert(out.end(), entry.begin(), entry.end());
    }
    return out;
}

Bytes Cut(Bytes bytes, std::size_t drop) {
    // The drop must not exceed the size, as the subtraction is unsigned.
    bytes.resize(bytes.size() - drop);
    return bytes;
}

class GuchLibraryFileTest : public LibraryFileTest {
protected:
    std::filesystem::path FilePath() const { return Folder() / "chords.GCL"; }
    // The packed built-in chords begin with their count, so the expected number follows the data.
    static int DefaultCount() { return static_cast<int>(ReadLE<std::int32_t>(DefaultChordBytes(), 0).value_or(0)); }
};

TEST_F(GuchLibraryFileTest, FilesReadIntoTheLibraryOrLeaveItAsItWas) {
    const std::vector<GuitarChordEntry> before = {kFlagged};
    struct Case {
        const char* what;
        Bytes file;
        int result;
        std::vector<GuitarChordEntry> entries;  // the library afterwards
        GuchRead read;
        std::size_t messages;
    };
    // A file that ends early keeps its whole chords and replaces the library, even when that
    // leaves it empty. A refused file answers -1 and leaves the old entries alone. A cut or
    // refused file shows one message, except that a header cut short is refused silently.
    const Case cases[] = {
        {"version 3", GclBytes(3, 2, {kOpenC, kFlagged}), 2, {kOpenC, kFlagged}, GuchRead::kComplete, 0},
        {"version 3, no chords", GclBytes(3, 0, {}), 0, {}, GuchRead::kComplete, 0},
        {"version 2 keeps its barres", GclBytes(2, 2, {kOpenC, kStoredF}), 2, {kOpenC, kStoredF},
         GuchRead::kComplete, 0},
        {"version 1 lifts its barres", GclBytes(1, 2, {kOpenC, kStoredF}), 2, {kOpenC, kReadF},
         GuchRead::kComplete, 0},
        {"version 0 lifts its barres", GclBytes(0, 1, {kStoredF}), 1, {kReadF}, GuchRead::kComplete, 0},
        {"version 3 cut in its second chord", Cut(GclBytes(3, 2, {kOpenC, kFlagged}), 1), 1, {kOpenC},
         GuchRead::kCutShort, 1},
        {"version 3 announcing more than it holds", GclBytes(3, 5, {kOpenC}), 1, {kOpenC}, GuchRead::kCutShort, 1},
        {"version 1 cut in its second chord", Cut(GclBytes(1, 2, {kOpenC, kStoredF}), 30), 1, {kOpenC},
         GuchRead::kCutShort, 1},
        {"version 3 cut in its first chord", Cut(GclBytes(3, 1, {kOpenC}), 1), 0, {}, GuchRead::kCutShort, 1},
        {"a header cut short", Bytes{'g', 'l', 'i', 'b', 3, 0, 0, 0}, -1, before, GuchRead::kRefused, 0},
        {"version 4", GclBytes(4, 1, {kOpenC}), -1, before, GuchRead::kRefused, 1},
        {"another magic", GclBytes(3, 1, {kOpenC}, "GLIB"), -1, before, GuchRead::kRefused, 1},
        {"count -1", GclBytes(3, -1, {kOpenC}), -1, before, GuchRead::kRefused, 1},
        {"a count past any file", GclBytes(3, 0x7FFFFFFF, {kOpenC}), -1, before, GuchRead::kRefused, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(FilePath(), c.file);
        CGuchLibrary library;
        // The chord already there tells a library left alone from one that was emptied.
        library.AddEntry(Record(kFlagged));
        // The sink belongs to the fixture and collects across cases, so it is emptied before each
        // load.
        m_messages.Clear();
        EXPECT_EQ(library.LoadFromFile(FilePath()), c.result);
        EXPECT_EQ(std::vector<GuitarChordEntry>(library.Entries().begin(), library.Entries().end()), c.entries);
        EXPECT_EQ(library.LastRead(), c.read);
        EXPECT_EQ(m_messages.Messages().size(), c.messages);
    }
    CGuchLibrary library;
    EXPECT_EQ(library.LoadFromFile(Folder() / "none.GCL"), -1);
    // The result is -1 as for a refused file; only the read state tells the two apart.
    EXPECT_EQ(library.LastRead(), GuchRead::kAbsent);
}

TEST_F(GuchLibraryFileTest, TheProgramsLibraryStandsInForTheDefaultOnlyWhenItReads) {
    struct Case {
        const char* what;
        std::optional<Bytes> file;
        int result;  // -1: the built-in count
        std::vector<std::string> messages;
    };
    const std::string notALibrary =
        "This is not guitar chord library or its version is unsupported.\nDefault library will be loaded instead.";
    const Case cases[] = {
        {"absent", std::nullopt, -1, {}},
        {"its own", GclBytes(3, 1, {kOpenC}), 1, {}},
        {"version 4", GclBytes(4, 1, {kOpenC}), -1, {notALibrary}},
        {"count -1", GclBytes(3, -1, {}), -1, {notALibrary}},
    };
    const std::filesystem::path path = Folder() / "lyrandelle.GCL";
    // Ties the test to the path the program really uses; otherwise Load() would not see the files
    // written below.
    ASSERT_EQ(GetGuchLibraryPath(), path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the file of the case before, so that "absent" holds whatever the order of the
        // cases.
        std::filesystem::remove(path);
        if (c.file) WriteBytes(path, *c.file);
        m_messages.Clear();
        CGuchLibrary library;
        const int expected = c.result < 0 ? DefaultCount() : c.result;
        EXPECT_EQ(library.Load(), expected);
        EXPECT_EQ(library.GetSize(), expected);
        std::vector<std::string> texts;
        for (const Message& message : m_messages.Messages()) texts.push_back(message.text);
        EXPECT_EQ(texts, c.messages);
        // Both sides are optional, so this also checks that no file appears where there was none.
        EXPECT_EQ(ReadBytes(path), c.file) << "reading never writes";
    }
}

TEST_F(GuchLibraryFileTest, ASavedLibraryLoadsByteEqualWithItsOpenFlagBits) {
    CGuchLibrary library;
    library.AddEntry(Record(kOpenC));
    library.AddEntry(Record(kFlagged));
    ASSERT_TRUE(library.SaveToFile(FilePath()));
    // Compared with bytes built by hand, so a mistake shared by the writer and the reader would
    // still show.
    EXPECT_EQ(ReadBytes(FilePath()), GclBytes(3, 2, {kOpenC, kFlagged}));
    CGuchLibrary again;
    ASSERT_EQ(again.LoadFromFile(FilePath()), 2);
    EXPECT_EQ(again.At(1), kFlagged);
    // Saving what was loaded must give the same file again, so a load and save cycle loses
    // nothing.
    ASSERT_TRUE(again.SaveToFile(Folder() / "again.GCL"));
    EXPECT_EQ(ReadBytes(Folder() / "again.GCL"), ReadBytes(FilePath()));
}

TEST_F(GuchLibraryFileTest, AFailedSaveShowsWhyAndKeepsTheOldFile) {
    const Bytes before = GclBytes(3, 1, {kOpenC});
    WriteBytes(FilePath(), before);
    CGuchLibrary library;
    ASSERT_GT(library.LoadDefault(), 100);  // more than the 4 KiB allowed below

    // Starts as true so that only a real answer of false can pass.
    bool written = true;
    {
        // The limit holds for this block only and is gone before the checks below.
        ScopedFileSizeLimit limit(4096);
        ASSERT_TRUE(limit.Ok());
        written = library.SaveToFile(FilePath());
    }

    EXPECT_FALSE(written);
    EXPECT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(ReadBytes(FilePath()), before);
    // The old file alone remains, with no partly written file beside it.
    EXPECT_EQ(FilesInFolder(), 1u);
}

}  // namespace
}  // namespace lyr::test
