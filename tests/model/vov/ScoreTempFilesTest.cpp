#include "model/vov/ScoreTempFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/core/ProcessTag.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"
#include "tests/store/support/ScoreFixture.h"

namespace lyr {
namespace {

using namespace layout;
namespace fs = std::filesystem;

class ScoreTempFilesTest : public test::ScoreFixture {
protected:
    // Each test keeps its work copies in a temporary folder of its own, so
    // tests running side by side never count each other's files.
    void SetUp() override {
        if (const char* tmp = std::getenv("TMPDIR")) m_savedTmpDir = tmp;
        std::string pattern = (fs::temp_directory_path() / "lyr-workcopy-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_tmpDir = pattern;
        setenv("TMPDIR", m_tmpDir.c_str(), 1);
        ScoreFixture::SetUp();
        AddPart("Piano", 1, {2});
        AddPart("Voice", 1, {1});
    }
    void TearDown() override {
        for (const std::string& path : m_files) fs::remove(path);
        ScoreFixture::TearDown();
        if (m_savedTmpDir.empty()) {
            unsetenv("TMPDIR");
        } else {
            setenv("TMPDIR", m_savedTmpDir.c_str(), 1);
        }
        std::error_code error;
        fs::remove_all(m_tmpDir, error);
    }

    std::string Write() {
        std::string path;
        EXPECT_EQ(WriteScoreTempFile(data, path), 1);
        m_files.push_back(path);
        return path;
    }

    std::span<std::uint8_t> StaffBytes(int part, int staffIndex) {
        SeekTo(0, part, 0, 0, staffIndex);
        return CursorRow(data, 0).LevelBytes(kLevelStaff);
    }

    // Grows the first staff to 3,072 bytes with slurs, as editing would.
    void GrowFirstStaff() {
        SeekTo(0, 0, 0, 0, 0);
        while (StaffBytes(0, 0).size() < 3072) {
            CursorRow(data, 0).SetCurrentRecord(TypeSize(kTypeSbeg));
            ASSERT_NE(EmfInsertRecord(data, 0, TypeSize(kTypeSlur), kTypeSlur), nullptr);
        }
    }

    std::vector<std::string> m_files;
    std::string m_savedTmpDir;
    fs::path m_tmpDir;
};

TEST_F(ScoreTempFilesTest, AWorkCopyHoldsEveryStaffBlockWhole) {
    GrowFirstStaff();
    const std::string path = Write();
    EXPECT_EQ(fs::path(path).filename().string().rfind("QVU", 0), 0u);
    EXPECT_EQ(fs::path(path).extension(), ".TMP");
    EXPECT_EQ(fs::file_size(path), 3072u + 1024 + 1024);
}

TEST_F(ScoreTempFilesTest, ReadingRestoresStavesToTheirSizeAndBytes) {
    GrowFirstStaff();
    const std::vector<std::uint8_t> grown(StaffBytes(0, 0).begin(), StaffBytes(0, 0).end());
    const MemBlock handle = CursorRow(data, 0).Handle(kLevelStaff);
    const std::vector<std::uint8_t> voice(StaffBytes(1, 0).begin(), StaffBytes(1, 0).end());
    const std::string path = Write();

    // Shrink the first staff's content and scribble on the voice staff.
    SeekTo(0, 0, 0, 0, 0);
    CursorRow(data, 0).SetCurrentRecord(TypeSize(kTypeSbeg));
    ASSERT_NE(EmfDeleteRecordBytes(data, 0, TypeSize(kTypeSlur) * 10), nullptr);
    StaffBytes(1, 0)[100] = 0x5A;

    ASSERT_EQ(ReadScoreTempFile(data, path), 1);
    auto restored = StaffBytes(0, 0);
    EXPECT_EQ(restored.size(), 3072u);
    EXPECT_EQ(CursorRow(data, 0).Handle(kLevelStaff), handle);  // same block, other versions keep it
    EXPECT_EQ(std::vector<std::uint8_t>(restored.begin(), restored.end()), grown);
    auto voiceNow = StaffBytes(1, 0);
    EXPECT_EQ(std::vector<std::uint8_t>(voiceNow.begin(), voiceNow.end()), voice);
}

TEST_F(ScoreTempFilesTest, ACopyThatEndsEarlyOrLiesIsRefusedAtThatStaff) {
    const std::string path = Write();
    const auto before = std::vector<std::uint8_t>(StaffBytes(1, 0).begin(), StaffBytes(1, 0).end());
    fs::resize_file(path, 2048 + 100);
    EXPECT_EQ(ReadScoreTempFile(data, path), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(StaffBytes(1, 0).begin(), StaffBytes(1, 0).end()), before);

    // A header whose sizes do not add up is not taken into the score.
    const std::string lying = Write();
    {
        std::fstream file(lying, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(staff::kUsed);
        const char used[2] = {static_cast<char>(0xF0), 0x7F};
        file.write(used, 2);
    }
    const auto first = std::vector<std::uint8_t>(StaffBytes(0, 0).begin(), StaffBytes(0, 0).end());
    EXPECT_EQ(ReadScoreTempFile(data, lying), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(StaffBytes(0, 0).begin(), StaffBytes(0, 0).end()), first);
    EXPECT_EQ(ReadScoreTempFile(data, "/nonexistent/QVU1.TMP"), 0);
}

TEST_F(ScoreTempFilesTest, LeftoverCopiesAreRemovedAndCounted) {
    DeleteUndoTempFiles();
    const fs::path own = Write();
    EXPECT_EQ(own.filename().string().rfind("QVU" + ProcessTag() + "-", 0), 0U) << own;
    Write();
    std::ofstream(UndoTempFolder() / "other.txt") << "kept";
    // The copies of a program that still runs (the one that started this
    // test) are its undo steps; those of a program gone, of an earlier
    // process whose id another one has now, or named before the names told
    // their program, are leftovers.
    const std::string parent = std::to_string(getppid());
    const fs::path running = UndoTempFolder() / ("QVU" + parent + "-0-abc123.TMP");
    const fs::path reused = UndoTempFolder() / ("QVU" + parent + "-1-abc123.TMP");
    const fs::path gone = UndoTempFolder() / "QVU999999999-0-abc123.TMP";
    const fs::path unnamed = UndoTempFolder() / "QVUabc123.TMP";
    for (const fs::path& path : {running, reused, gone, unnamed}) std::ofstream(path) << "copy";
    EXPECT_EQ(DeleteUndoTempFiles(), 5);
    EXPECT_TRUE(fs::exists(UndoTempFolder() / "other.txt"));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_FALSE(fs::exists(reused));
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_FALSE(fs::exists(unnamed));
    fs::remove(UndoTempFolder() / "other.txt");
    fs::remove(running);
    m_files.clear();
}

}  // namespace
}  // namespace lyr
