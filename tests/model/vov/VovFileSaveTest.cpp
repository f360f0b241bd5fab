// Saving to disk: the previous file survives every save that does not
// complete (failed, cancelled, or killed with the process), and no
// temporary file is left beside it.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/Progress.h"
#include "tests/model/vov/VovFixture.h"
#include "tests/support/KilledSaves.h"

namespace lyr {
namespace {

namespace fs = std::filesystem;

class VovFileSaveTest : public test::VovFixture {
protected:
    void SetUp() override {
        VovFixture::SetUp();
        if (HasFatalFailure()) return;
        m_folder = test::MakeScratchFolder("lyr-vov");
        ASSERT_FALSE(m_folder.empty());
        m_path = (m_folder / "score.vov").string();
        AddPart("Piano", 2, {2, 2});
    }
    void TearDown() override {
        fs::remove_all(m_folder);
        VovFixture::TearDown();
    }

    static std::vector<std::uint8_t> FileBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::vector<std::string> FolderNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder)) names.push_back(entry.path().filename().string());
        return names;
    }
    // Saves a first version of the file and changes the score afterwards.
    std::vector<std::uint8_t> SaveFirstVersion() {
        EXPECT_EQ(WriteScoreFile(*score, m_path), 1);
        StoreFixedText(data.Bytes().subspan(layout::data::kTitle, layout::data::kTitleSize), "Changed");
        return FileBytes(m_path);
    }

    fs::path m_folder;
    std::string m_path;
};

// Steps the save slowly (seconds a staff, far longer than the parent waits
// before killing it); tells a pipe at each staff.
struct SlowProgress : ProgressSink {
    int fd = -1;
    int cancelAt = 0;  // 0: never
    int steps = 0;
    void Begin(std::string_view) override {}
    void SetRange(int, int) override {}
    void SetStep(int) override {}
    bool StepIt() override {
        ++steps;
        if (fd >= 0) {
            const char c = 's';
            (void)!::write(fd, &c, 1);
            ::sleep(5);
        }
        return cancelAt == 0 || steps < cancelAt;
    }
    bool SetPos(int) override { return true; }
    void End() override {}
};

TEST_F(VovFileSaveTest, ASavedFileReadsBack) {
    ASSERT_EQ(WriteScoreFile(*score, m_path), 1);
    EXPECT_EQ(FileBytes(m_path), Write());
    int version = 0;
    EXPECT_EQ(ReadScoreFile(Target(), m_path, nullptr, &version), 1);
    EXPECT_EQ(version, 299);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"score.vov"});
}

TEST_F(VovFileSaveTest, SavingOverAFileReplacesItAndKeepsItsPermissions) {
    const std::vector<std::uint8_t> first = SaveFirstVersion();
    ASSERT_EQ(::chmod(m_path.c_str(), 0640), 0);
    ASSERT_EQ(WriteScoreFile(*score, m_path), 1);
    EXPECT_NE(FileBytes(m_path), first);
    EXPECT_EQ(FileBytes(m_path), Write());
    struct stat st {};
    ASSERT_EQ(::stat(m_path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"score.vov"});
}

TEST_F(VovFileSaveTest, ACancelledSaveLeavesThePreviousFile) {
    const std::vector<std::uint8_t> first = SaveFirstVersion();
    SlowProgress progress;
    progress.cancelAt = 3;
    ProgressSink* previous = SetProgressSink(&progress);
    EXPECT_EQ(WriteScoreFile(*score, m_path), 0);
    SetProgressSink(previous);
    EXPECT_EQ(FileBytes(m_path), first);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"score.vov"});
}

TEST_F(VovFileSaveTest, ASaveThatCannotWriteShowsWhyAndCreatesNothing) {
    const std::string path = (m_folder / "missing" / "score.vov").string();
    EXPECT_EQ(WriteScoreFile(*score, path), 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Cannot save " + path + ":\nNo such file or directory."});
    EXPECT_TRUE(FolderNames().empty());
}

TEST_F(VovFileSaveTest, AScoreWhoseRowCannotBeReleasedIsNotSaved) {
    const ScoreHeader empty = EmfAllocScoreHeader();  // no score data block: no cursor row
    {
        CEMFScore nothing(empty, ScoreData{});
        EXPECT_EQ(WriteScoreFile(nothing, m_path), 0);
    }
    EmfFreeScoreHeader(empty);
    SetCurrentScore(header);
    EXPECT_TRUE(FolderNames().empty());
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(VovFileSaveTest, AMissingFileIsNotRead) {
    EXPECT_EQ(ReadScoreFile(Target(), m_path), 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Cannot open " + m_path + ":\nNo such file or directory."});
}

TEST_F(VovFileSaveTest, KillingTheProcessDuringASaveLeavesThePreviousFile) {
    const std::vector<std::uint8_t> first = SaveFirstVersion();
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        SlowProgress progress;
        progress.fd = fds[1];
        SetProgressSink(&progress);
        WriteScoreFile(*score, m_path);
        ::_exit(0);  // not reached in time: the parent kills us first
    }
    ::close(fds[1]);
    char c = 0;
    ASSERT_EQ(::read(fds[0], &c, 1), 1);  // the save is under way
    ::usleep(50000);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    EXPECT_EQ(FileBytes(m_path), first);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"score.vov"});
    EXPECT_EQ(ReadScoreFile(Target(), m_path), 1);
}

// A save killed while its file is written or put in place (any moment, any
// step, either kind of temporary file) leaves one whole version, and nothing
// else once the next start has cleaned up.
TEST_F(VovFileSaveTest, AKilledSaveLeavesOneWholeFileAndNothingAfterTheNextStart) {
    const test::ScopedStateFolder state(m_folder / "state");
    fs::create_directory(m_folder / "scores");
    const fs::path path = m_folder / "scores" / "score.vov";
    AddPart("Organ", 40, {4, 4, 4, 4});
    test::CheckKilledSaves(path, test::FileBytes(100, 7), [&] { return WriteScoreFile(*score, path.string()) == 1; });
    EXPECT_EQ(ReadScoreFile(Target(), path.string()), 1);
}

}  // namespace
}  // namespace lyr
