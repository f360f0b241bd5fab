// What a score file may ask of memory: staff blocks get what their records
// take, not what the file declares, and the declared size goes back into the
// file on save; files that declare far more than they can fill, or whose
// score would pass the memory a read may take, are refused with the file and
// the cause. The hostile files are opened in a child process whose peak
// resident memory is measured.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "model/vov/ChunkTag.h"
#include "model/vov/VovReader.h"
#include "store/records/StaffStream.h"
#include "tests/model/vov/VovFixture.h"
#include "tests/model/vov/VovTestFile.h"
#include "tests/support/ChildPeakMemory.h"

namespace lyr {
namespace {

namespace fs = std::filesystem;
using namespace layout;
using test::PoolImage;
using test::StaffOptions;
using test::VovTestFile;

// Staves without records, as in the hostile files: 30 bytes each in the file.
constexpr int kFullSystem = kMaxStaves;
constexpr int kFullPage = kMaxSystems;

// The bytes of one page of `systems` systems of 36 empty staves declaring
// `declared` bytes each.
std::vector<std::uint8_t> EmptyPage(int systems, int declared) {
    VovTestFile file(299);
    file.Mark("page");
    file.PageHead(systems);
    StaffOptions options;
    options.allocated = declared;
    for (int s = 0; s < systems; ++s) {
        file.SystemHead(kFullSystem, 0);
        for (int i = 0; i < kFullSystem; ++i) file.Staff({}, PoolImage{}, options);
    }
    return {file.Bytes().begin() + static_cast<std::ptrdiff_t>(file.At("page")), file.Bytes().end()};
}

// A file of `parts` score parts of `pages` full pages of empty staves, each
// declaring `declared` bytes, written page by page.
void WriteEmptyStaves(const fs::path& path, int parts, int pages, int declared) {
    VovTestFile head(299);
    head.Styles(5);
    head.ScoreData(parts);
    VovTestFile part(299);
    part.Mark("part");
    part.PartHead(1, pages);
    const std::vector<std::uint8_t> page = EmptyPage(kFullPage, declared);
    std::ofstream out(path, std::ios::binary);
    auto put = [&out](std::span<const std::uint8_t> bytes) {
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    put(head.Bytes());
    for (int p = 0; p < parts; ++p) {
        put(std::span(part.Bytes()).subspan(part.At("part")));
        for (int i = 0; i < pages; ++i) put(page);
    }
}

// ---- In a child process: one hostile file is opened ----

// Reads the file LYR_VOV_PROBE_FILE names into a new score, as the score
// document does, and expects it refused with a message that starts with
// LYR_VOV_PROBE_MESSAGE.
TEST(VovMemoryProbe, DISABLED_OpenHostileFile) {
    const std::string path = test::ChildArgument("LYR_VOV_PROBE_FILE");
    ASSERT_FALSE(path.empty());
    test::RecordingMessageSink messages;
    const ScoreHeader header = EmfAllocScoreHeader();
    ASSERT_TRUE(header);
    {
        CEMFScore score(header, ScoreData{});
        EXPECT_EQ(ReadScoreFile(score, path), 0);
    }
    EmfFreeScoreHeader(header);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_TRUE(messages.Messages()[0].text.starts_with(test::ChildArgument("LYR_VOV_PROBE_MESSAGE")))
        << messages.Messages()[0].text;
}

class VovMemoryBoundTest : public test::VovFixture {
protected:
    void SetUp() override {
        test::VovFixture::SetUp();
        std::string pattern = (fs::temp_directory_path() / "lyr-vov-memory-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        std::error_code error;
        fs::remove_all(folder, error);
        test::VovFixture::TearDown();
    }

    fs::path folder;
};

TEST_F(VovMemoryBoundTest, HostileFilesAreRefusedWithinBoundedMemory) {
    // Where the staves of a file of empty staves declaring 32 KB each pass
    // what a file of its size may declare.
    const auto pastDeclaredBound = [](const fs::path& p) {
        const std::size_t bound = vov::DeclaredSizeBound(fs::file_size(p));
        const std::size_t staff = bound / 0x8000;  // from 0: the first one past the bound
        const std::size_t page = staff / (kFullPage * kFullSystem);
        const std::size_t system = staff / kFullSystem % kFullPage;
        return "File corrupted: its staves ask for more than " + std::to_string(bound >> 20) +
               " MB of memory, far more than a file of " + std::to_string((fs::file_size(p) + 1023) / 1024) +
               " KB can fill (reached in score part 1, page " + std::to_string(page + 1) + ", system " +
               std::to_string(system + 1) + ", staff " + std::to_string(staff % kFullSystem + 1) + ").";
    };
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::function<std::string(const fs::path&)> message;  // how it starts after "Cannot open <file>:\n"
    } cases[] = {
        // 2.5 MB declaring 2.7 GB.
        {"64 pages of 36 x 36 empty staves declaring 32 KB each",
         [](const fs::path& p) { WriteEmptyStaves(p, 1, kMaxPages, 0x8000); }, pastDeclaredBound},
        // 80 MB declaring 87 GB: even at 1 KB a staff the score would take 2.7 GB.
        {"the format's largest counts, every staff declaring 32 KB",
         [](const fs::path& p) { WriteEmptyStaves(p, kMaxParts, kMaxPages, 0x8000); },
         [](const fs::path&) {
             return std::string("Score too large: reading it would take more than 128 MB of memory (reached in score "
                                "part ");
         }},
        // Read whole into memory before reading it, were it not refused first.
        {"a file of 1 GB",
         [](const fs::path& p) {
             const int fd = ::open(p.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
             ASSERT_GE(fd, 0);
             EXPECT_EQ(::ftruncate(fd, off_t{1} << 30), 0);
             ::close(fd);
         },
         [](const fs::path&) { return std::string("Score too large: reading it would take more than 128 MB of memory."); }},
    };
    for (const auto& c : cases) {
        const fs::path path = folder / "hostile.vov";
        c.make(path);
        const test::ChildRun run =
            test::RunTestInChild("VovMemoryProbe.DISABLED_OpenHostileFile",
                                 {{"LYR_VOV_PROBE_FILE", path.string()},
                                  {"LYR_VOV_PROBE_MESSAGE", "Cannot open " + path.string() + ":\n" + c.message(path)}});
        EXPECT_TRUE(run.exited && run.code == 0) << c.what << ": exit " << run.code << "\n" << run.output;
        EXPECT_LT(run.peakKb, test::kBoundedPeakKb) << c.what;
        fs::remove(path);
    }
}

// ---- In this process ----

TEST_F(VovMemoryBoundTest, AStaffGetsWhatItsRecordsTakeAndIsSavedWithTheSizeItsFileDeclared) {
    VovTestFile file(299);
    StaffOptions options;
    options.allocated = 3000;
    const auto bytes = OneSystemFile(file, {{file.Sbeg(), file.Send()}}, {}, options);
    ASSERT_EQ(Read(bytes), 1);
    const auto staffAt = [this] { return StaffOf(TargetData(), 0, 0, 0, 0); };
    EXPECT_EQ(staffAt().size(), staff::kInitialSize);
    EXPECT_EQ(fld::U16(staffAt(), staff::kAllocated), staff::kInitialSize);
    EXPECT_EQ(fld::U16(staffAt(), staff::kFree), 1024 - 44 - 36 - 4);

    // Saved: the declared size and its free bytes again; saved again, the same bytes.
    const auto word = [](const std::vector<std::uint8_t>& b, std::size_t at) { return b.at(at) << 8 | b.at(at + 1); };
    std::vector<std::uint8_t> saved;
    ASSERT_EQ(WriteScoreBytes(Target(), nullptr, saved), 1);
    // The staff's size words come before its used, send and pool words, its
    // two records (16 bytes each in the file) and its pool (4).
    const std::size_t declared = saved.size() - 4 - 32 - 6 - 4;
    EXPECT_EQ(word(saved, declared), 3000);
    EXPECT_EQ(word(saved, declared + 2), 3000 - 44 - 36 - 4);
    ASSERT_EQ(Read(saved), 1);
    std::vector<std::uint8_t> again;
    ASSERT_EQ(WriteScoreBytes(Target(), nullptr, again), 1);
    EXPECT_EQ(again, saved);

    // Grown by editing: the larger of the two sizes is saved.
    const ScoreData d = TargetData();
    ASSERT_TRUE(EmfSeekPart(d, 0, 0) && EmfSeekPage(d, 0, 0) && EmfSeekSystem(d, 0, 0) && EmfSeekStaff(d, 0, 0));
    for (const int grown : {2048, 3072}) {
        ASSERT_EQ(EmfGrowStaffBlock(d, 0), grown);
        std::vector<std::uint8_t> edited;
        ASSERT_EQ(WriteScoreBytes(Target(), nullptr, edited), 1);
        const int written = std::max(grown, 3000);
        EXPECT_EQ(word(edited, declared), written) << grown;
        EXPECT_EQ(word(edited, declared + 2), written - 44 - 36 - 4) << grown;
    }
    EmfResetCursor(d, 0);
}

TEST_F(VovMemoryBoundTest, StavesDeclaringFarMoreThanTheFileCanFillAreRefused) {
    // 15 systems of 36 empty staves declaring 32 KB: past 16 MB at the 513th staff.
    VovTestFile file(299);
    file.Styles(5);
    file.ScoreData(1);
    file.PartHead(1, 1);
    const std::vector<std::uint8_t> page = EmptyPage(15, 0x8000);
    file.Raw(page);
    EXPECT_EQ(Read(file.Bytes()), 0);
    const std::string size = std::to_string((file.Size() + 1023) / 1024);
    ASSERT_EQ(Texts(), std::vector<std::string>{"Cannot open the score:\nFile corrupted: its staves ask for more "
                                                "than 16 MB of memory, far more than a file of " + size +
                                                " KB can fill (reached in score part 1, page 1, system 15, staff 9)."});
    EXPECT_EQ(messages.Messages()[0].icon, MsgIcon::Stop);

    // Declaring what they take, the same staves are read.
    messages.Clear();
    VovTestFile honest(299);
    honest.Styles(5);
    honest.ScoreData(1);
    honest.PartHead(1, 1);
    honest.Raw(EmptyPage(15, 1024));
    EXPECT_EQ(Read(honest.Bytes()), 1);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(VovMemoryBoundTest, BytesAfterTheEndOfTheScoreAreAskedAbout) {
    VovTestFile file(299);
    const std::vector<std::uint8_t> whole = OneSystemFile(file, {{file.Sbeg(), file.Send()}}, {});
    std::vector<std::uint8_t> doubled = whole;
    doubled.insert(doubled.end(), whole.begin(), whole.end());
    std::vector<std::uint8_t> garbage = whole;
    garbage.resize(whole.size() + 1000, 0xA5);
    std::vector<std::uint8_t> oneByte = whole;
    oneByte.push_back(0);
    const struct {
        const std::vector<std::uint8_t>& bytes;
        std::string count;
    } cases[] = {{doubled, std::to_string(whole.size()) + " bytes"}, {garbage, "1000 bytes"}, {oneByte, "1 byte"}};
    for (const auto& c : cases) {
        for (const MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
            messages.Clear();
            messages.Answer(answer);
            EXPECT_EQ(Read(c.bytes), answer == MsgAnswer::Yes ? 1 : 0) << c.count;
            ASSERT_EQ(Texts(), std::vector<std::string>{"Unknown data after the end of the score in the score (" +
                                                        c.count + ", not read) or file is corrupted.\nOpen the score anyway?"});
            EXPECT_EQ(messages.Messages()[0].icon, MsgIcon::Exclamation);
            EXPECT_EQ(messages.Messages()[0].buttons, MsgButtons::YesNo);
        }
    }
    messages.Clear();
    EXPECT_EQ(Read(whole), 1);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(VovMemoryBoundTest, UnknownChunksAreNamedInPrintableCharactersOrHex) {
    const struct {
        std::vector<std::uint8_t> tag;
        const char* shown;
    } cases[] = {
        {{'z', 'z', '~', 'z'}, "zz~z"},
        {{0x8F, 0x00, 0xFF, 'A'}, "0x8F00FF41"},
        {{'a', 'b', 'c', 0x7F}, "0x6162637F"},
        {{' ', '~', '!', '0'}, " ~!0"},
    };
    for (const auto& c : cases) EXPECT_EQ(ChunkTagText(c.tag), c.shown);

    // The reader's question about a record of a tag no table holds.
    VovTestFile file(299);
    const std::string tag = "\x8F\x01\xFFz";
    const auto bytes =
        OneSystemFile(file, {{file.Sbeg(), file.Record(tag, 24, std::vector<std::uint8_t>(8, 0)), file.Send()}}, {});
    messages.Answer(MsgAnswer::No);
    EXPECT_EQ(Read(bytes), 0);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0], "Unknown chunk ('0x8F01FF7A') in the score (score part 1, page 1, system 1, staff 1) or file is "
                          "corrupted.\nContinue reading ...?");
}

}  // namespace
}  // namespace lyr
