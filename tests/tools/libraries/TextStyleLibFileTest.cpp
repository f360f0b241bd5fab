// The text-style library file: what a file reads as, when the library object
// writes it back, and a failed write.

#include <functional>
#include <string>

#include "tests/support/ScopedFileSizeLimit.h"
#include "tests/tools/libraries/LibraryFileFixture.h"
#include "tools/libraries/TextStyleLibFile.h"

namespace lyr::test {
namespace {

// Checks how the text-style library is read from its file and when it is written back. The library
// object loads when it is constructed and saves when it goes away, so tests keep it in an inner
// block and look at the file, the folder and the messages after the block ends. Other tests call
// the load and save functions directly on a plain library. Styles are made with a fixed face and
// height, and a value in the reserved byte shows whether records survive unchanged.
TextStyle Style(const char* name, int reserved = 0) {
    TextStyle style;
    style.SetName(name);
    style.SetFaceName("Arial");
    style.SetHeight(-12);
    style.bytes[TextStyle::kReserved] = static_cast<std::uint8_t>(reserved);
    return style;
}

// "STSL", the version bytes, then the records.
Bytes LibraryBytes(std::initializer_list<TextStyle> styles, Bytes version = {0, 0, 0, 1}) {
    Bytes out = {'S', 'T', 'S', 'L'};
    out.insert(out.end(), version.begin(), version.end());
    for (const TextStyle& style : styles) out.insert(out.end(), style.bytes.begin(), style.bytes.end());
    return out;
}

class TextStyleLibFileTest : public LibraryFileTest {
protected:
    std::filesystem::path LibraryPath() const { return Folder() / "Lyrandel.tsl"; }
};

TEST_F(TextStyleLibFileTest, TheLibraryIsTheUsersFileInTheDataFolder) {
    EXPECT_EQ(GetTextStyleLibraryPath(), LibraryPath());
}

TEST_F(TextStyleLibFileTest, AFileReadsAsItsWholeRecordsAndIsWrittenBackOnlyWhenSafeAndChanged) {
    Bytes trailing = LibraryBytes({Style("one"), Style("two")});
    // 100 bytes are less than one record, so the file reads as two styles and an unfinished third.
    trailing.insert(trailing.end(), 100, 0x55);
    struct Case {
        const char* what;
        std::optional<Bytes> file;  // none: no file
        TextStyleRead read;
        int styles;
        bool addStyle;  // a style added before the object goes away
        std::optional<Bytes> after;  // the file once the object is gone
        std::size_t messages;
    };
    // Two things decide whether the file is written: the styles changed, and the file was clean or
    // absent. A foreign or cut-short file stays byte for byte as it was, and losing an added style
    // is reported with one message. An unchanged library writes nothing and shows nothing, and it
    // creates no file.
    const Case cases[] = {
        {"header alone, untouched", LibraryBytes({}), TextStyleRead::kClean, 0, false, LibraryBytes({}), 0},
        {"header alone, a style added", LibraryBytes({}), TextStyleRead::kClean, 0, true,
         LibraryBytes({Style("added", 7)}), 0},
        {"version 01 00 00 00", LibraryBytes({Style("one")}, {1, 0, 0, 0}), TextStyleRead::kForeign, 0, true,
         LibraryBytes({Style("one")}, {1, 0, 0, 0}), 1},
        {"not a library", Bytes{'S', 'T', 'S'}, TextStyleRead::kForeign, 0, false, Bytes{'S', 'T', 'S'}, 0},
        {"100 trailing bytes", trailing, TextStyleRead::kCutShort, 2, true, trailing, 1},
        {"100 trailing bytes, untouched", trailing, TextStyleRead::kCutShort, 2, false, trailing, 0},
        {"missing, untouched", std::nullopt, TextStyleRead::kAbsent, 0, false, std::nullopt, 0},
        {"missing, a style added", std::nullopt, TextStyleRead::kAbsent, 0, true, LibraryBytes({Style("added", 7)}),
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(LibraryPath());
        if (c.file) WriteBytes(LibraryPath(), *c.file);
        m_messages.Clear();
        {
            // The closing brace of this block destroys the object, which is when it may write; the
            // checks on the file must come after it.
            CTextStyleLibFile library;
            EXPECT_EQ(library.LoadResult(), c.read);
            EXPECT_EQ(library.GetSize(), c.styles);
            if (c.styles == 2) {
                EXPECT_EQ(library.GetAt(1).Name(), "two");
            }
            if (c.addStyle) library.Add(Style("added", 7));
        }
        EXPECT_EQ(ReadBytes(LibraryPath()), c.after);
        EXPECT_EQ(m_messages.Messages().size(), c.messages);
        // Also shows that an untouched library creates no file where there was none.
        EXPECT_EQ(FilesInFolder(), c.after ? 1u : 0u) << "no file left beside the library";
    }
}

TEST_F(TextStyleLibFileTest, ALibraryThatCannotBeReadIsReportedAndNeverWrittenOver) {
    std::filesystem::create_directories(LibraryPath());  // opens, but every read fails
    {
        CTextStyleLibFile library;
        EXPECT_EQ(library.LoadResult(), TextStyleRead::kReadError);
        EXPECT_EQ(m_messages.Messages().size(), 1u);
        // Without a change there would be nothing to save and no second message.
        library.Add(Style("added"));
    }
    EXPECT_TRUE(std::filesystem::is_directory(LibraryPath()));
    EXPECT_EQ(m_messages.Messages().size(), 2u) << "the styles that could not be saved are reported";
}

TEST_F(TextStyleLibFileTest, LoadingAppendsAndAnswersWhetherTheReadWasClean) {
    Bytes cut = LibraryBytes({Style("one")});
    // Growing the vector adds 40 zero bytes, too few for a record, so the read isn't clean but
    // still yields its one whole style.
    cut.resize(cut.size() + 40);
    // The counts are the five standard styles plus those read: 5 + 0, 5 + 2 and 5 + 1.
    for (const auto& [bytes, clean, count] : {std::tuple{LibraryBytes({}), true, 5},
                                             std::tuple{LibraryBytes({Style("one"), Style("two")}), true, 7},
                                             std::tuple{cut, false, 6}}) {
        WriteBytes(LibraryPath(), bytes);
        CTextStyleLib library;  // the five standard styles
        EXPECT_EQ(LoadLibraryFile(library), clean);
        EXPECT_EQ(library.GetSize(), count);
    }
}

TEST_F(TextStyleLibFileTest, TwoStylesSaveAs272BytesThatReadBackTheSame) {
    CTextStyleLib library;
    // Drops the standard styles, so the file holds the two added here and nothing else.
    library.SetSize(0);
    library.Add(Style("first", 0x5A));
    library.Add(Style("second"));
    ASSERT_TRUE(SaveLibraryFile(library));
    EXPECT_EQ(ReadBytes(LibraryPath()), LibraryBytes({Style("first", 0x5A), Style("second")}));
    // The header takes 8 bytes, the magic and the version, and each record 132: 8 + 2 * 132 = 272.
    EXPECT_EQ(ReadBytes(LibraryPath())->size(), 272u);
    CTextStyleLibFile again;
    // The file's object starts without the standard styles, so the count is just what was read.
    ASSERT_EQ(again.GetSize(), 2);
    EXPECT_EQ(again.GetAt(0), library.GetAt(0)) << "the reserved word comes back";
}

TEST_F(TextStyleLibFileTest, AFailedWriteAnswersFalseShowsWhyAndKeepsTheFileThatWasThere) {
    CTextStyleLib big;
    big.SetSize(0);
    // 40 records make 8 + 40 * 132 = 5288 bytes, past the limit of 4096 set below.
    for (int i = 0; i < 40; ++i) big.Add(Style(("style " + std::to_string(i)).c_str()));
    const Bytes before = LibraryBytes({Style("kept")});
    WriteBytes(LibraryPath(), before);

    bool written = true;
    {
        // Files may grow to 4 KiB at most while the library (5 KiB) is written.
        ScopedFileSizeLimit limit(4096);
        // Without a working limit the save would succeed and the test would prove nothing, so it
        // stops here.
        ASSERT_TRUE(limit.Ok());
        written = SaveLibraryFile(big);
    }

    EXPECT_FALSE(written);
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_NE(m_messages.Messages()[0].text.find("could not be saved"), std::string::npos);
    // The earlier library must still be whole, although the save failed after the limit was
    // reached.
    EXPECT_EQ(ReadBytes(LibraryPath()), before);
    EXPECT_EQ(FilesInFolder(), 1u) << "nothing half-written beside it";
}

TEST_F(TextStyleLibFileTest, AFolderThatCannotBeMadeAnswersFalseWithAMessage) {
    const std::filesystem::path folder = m_home.ProgramFolder(false);
    // The real folder has to go first, because a file can't take its name while it exists.
    std::filesystem::remove_all(folder);
    WriteBytes(folder, {'x'});  // a file where the folder should be
    CTextStyleLib library;
    EXPECT_FALSE(SaveLibraryFile(library));
    EXPECT_EQ(m_messages.Messages().size(), 1u);
    // The file in the folder's place must be left as it was, not removed to make room.
    EXPECT_EQ(ReadBytes(folder), Bytes{'x'});
}

}  // namespace
}  // namespace lyr::test
