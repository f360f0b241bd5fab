// Saving a file through a temporary file: whole or not at all, with every
// kind of temporary file, and nothing left behind by a save that failed, was
// dropped or was killed once the next start has cleaned up.

#include "platform/core/ReplacementFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/UnfinishedSaves.h"
#include "tests/support/KilledSaves.h"

namespace lyr::test {
namespace {

namespace fs = std::filesystem;

// What the folder held when the temporary file was created (the probe's record).
std::vector<std::string>& NamesAtCreation() {
    static std::vector<std::string> names;
    return names;
}
fs::path& ProbedFolder() {
    static fs::path folder;
    return folder;
}
void RecordCreation(ReplaceStep step) {
    if (step == ReplaceStep::Created) NamesAtCreation() = FolderNames(ProbedFolder());
}

class ReplacementFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = MakeScratchFolder("lyr-replace");
        ASSERT_FALSE(m_root.empty());
        m_folder = m_root / "files";
        fs::create_directory(m_folder);
        m_state.emplace(m_root / "state");
    }
    void TearDown() override {
        SetTemporaryFileKind(TemporaryFileKind::Best);
        SetReplaceStepProbe(nullptr);
        m_state.reset();
        fs::permissions(m_folder, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(m_root);
    }
    std::vector<std::string> Notes() const { return FolderNames(UnfinishedSavesFolder()); }

    fs::path m_root;
    fs::path m_folder;
    std::optional<ScopedStateFolder> m_state;
};

struct KindCase {
    TemporaryFileKind kind;
    const char* name;
    bool namedWhileWritten;
};
const KindCase kKinds[] = {
    {TemporaryFileKind::Best, "unnamed", false},
    {TemporaryFileKind::NamedOnly, "named", true},
    {TemporaryFileKind::UnnamedWithoutLink, "unnamed, copied to a named file", false},
};

TEST_F(ReplacementFileTest, ASaveReplacesTheFileWholeAndKeepsItsPermissions) {
    const fs::path target = m_folder / "song.mid";
    const FileBytes bytes(300000, 0x5A);
    ProbedFolder() = m_folder;
    SetReplaceStepProbe(&RecordCreation);
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.name);
        SetTemporaryFileKind(c.kind);
        fs::remove(target);
        // A new file.
        ASSERT_TRUE(ReplaceFileBytes(target, FileBytes{1, 2, 3}));
        EXPECT_EQ(ReadFileBytes(target), (FileBytes{1, 2, 3}));
        // Over a file: its permissions stay.
        ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
        ASSERT_TRUE(ReplaceFileBytes(target, bytes));
        EXPECT_EQ(ReadFileBytes(target), bytes);
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        // Only a named temporary file is seen beside the target while it is written.
        ASSERT_EQ(NamesAtCreation().size(), c.namedWhileWritten ? 2u : 1u);
        if (c.namedWhileWritten) {
            EXPECT_TRUE(IsSaveTemporaryName(NamesAtCreation()[0])) << NamesAtCreation()[0];
            EXPECT_EQ(NamesAtCreation()[0].rfind(".song.mid.~" + std::to_string(::getpid()) + "-", 0), 0u);
        }
        EXPECT_EQ(FolderNames(m_folder), std::vector<std::string>{"song.mid"});
        EXPECT_EQ(Notes(), std::vector<std::string>{});
    }
}

TEST_F(ReplacementFileTest, AFailedOrDroppedSaveLeavesTheOldFileAloneAndNothingElse) {
    const fs::path target = m_folder / "pages.tif";
    WriteFileBytes(target, {'o', 'l', 'd'});
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.name);
        SetTemporaryFileKind(c.kind);
        errno = 0;
        EXPECT_FALSE(ReplaceFileBytes(m_folder / "missing" / "pages.tif", FileBytes{1}));
        EXPECT_EQ(errno, ENOENT);
        {
            ReplacementFile dropped(target);
            ASSERT_TRUE(dropped.IsOpen());
            ASSERT_TRUE(dropped.WriteAll("new", 3));
        }
        {
            ReplacementFile byName(target, ReplacementFile::Access::Path);
            ASSERT_TRUE(byName.IsOpen());
            EXPECT_EQ(byName.Fd(), -1);
            WriteFileBytes(byName.Path(), {'n', 'e', 'w'});
        }
        EXPECT_EQ(ReadFileBytes(target), (FileBytes{'o', 'l', 'd'}));
        EXPECT_EQ(FolderNames(m_folder), std::vector<std::string>{"pages.tif"});
        EXPECT_EQ(Notes(), std::vector<std::string>{});
    }
    if (::geteuid() != 0) {
        // A folder that cannot be written to: nothing is made, and errno says why.
        fs::permissions(m_folder, fs::perms::owner_read | fs::perms::owner_exec);
        errno = 0;
        EXPECT_FALSE(ReplaceFileBytes(target, FileBytes{1}));
        EXPECT_EQ(errno, EACCES);
        EXPECT_EQ(ReadFileBytes(target), (FileBytes{'o', 'l', 'd'}));
    }
}

// A writer that needs a path (another library, or a save of its own over
// the temporary file) writes by name; the commit syncs and renames it.
TEST_F(ReplacementFileTest, AFileWrittenByNameTakesTheTargetsPlace) {
    const fs::path target = m_folder / "scan.tif";
    WriteFileBytes(target, {'o', 'l', 'd'});
    ReplacementFile file(target, ReplacementFile::Access::Path);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_TRUE(IsSaveTemporaryName(file.Path().filename().string()));
    ASSERT_TRUE(ReplaceFileBytes(file.Path(), FileBytes{'n', 'e', 'w'}));
    EXPECT_EQ(Notes().size(), 1u);  // the outer save's
    ASSERT_TRUE(file.Commit());
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(ReadFileBytes(target), (FileBytes{'n', 'e', 'w'}));
    EXPECT_EQ(FolderNames(m_folder), std::vector<std::string>{"scan.tif"});
    EXPECT_EQ(Notes(), std::vector<std::string>{});
}

TEST_F(ReplacementFileTest, AKilledSaveLeavesTheOldFileOrTheNewOneAndNothingAfterTheNextStart) {
    const fs::path target = m_folder / "score.vov";
    FileBytes big(1 << 20);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7);
    CheckKilledSaves(target, FileBytes(1000, 1), [&] { return ReplaceFileBytes(target, big); }, {},
                     {TemporaryFileKind::Best, TemporaryFileKind::NamedOnly, TemporaryFileKind::UnnamedWithoutLink});
}

// The clean-up removes only the files of saves whose process has ended, and
// only files named like a save's temporary file.
TEST_F(ReplacementFileTest, TheCleanUpRemovesOnlyWhatKilledSavesLeft) {
    // A process that has ended.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const fs::path notes = UnfinishedSavesFolder();
    fs::create_directories(notes);
    const auto note = [&](const std::string& name, const fs::path& names) {
        std::ofstream(notes / name) << names.string();
    };
    const fs::path abandoned = m_folder / ".song.mid.~99-1.tmp";
    const fs::path running = m_folder / ".song.mid.~99-2.tmp";
    const fs::path precious = m_folder / "song.mid";
    for (const fs::path& file : {abandoned, running, precious}) WriteFileBytes(file, {1});
    const std::string ended = std::to_string(child) + "-1-";
    note(ended + "0", abandoned);
    note(ended + "1", precious);          // not a temporary file's name
    note(ended + "2", "relative/.a.~1-1.tmp");  // not a full path
    note(ended + "3", running);          // a running save has the same name again
    note("readme", abandoned);           // not a note
    const fs::path own = NoteUnfinishedSave(running);
    ASSERT_FALSE(own.empty());

    EXPECT_EQ(RemoveAbandonedSaveFiles(), 1);
    EXPECT_EQ(FolderNames(m_folder), (std::vector<std::string>{".song.mid.~99-2.tmp", "song.mid"}));
    EXPECT_EQ(Notes(), (std::vector<std::string>{own.filename().string(), "readme"}));
    ForgetUnfinishedSave(own);
    EXPECT_EQ(RemoveAbandonedSaveFiles(), 0);
    EXPECT_EQ(Notes(), std::vector<std::string>{"readme"});
}

}  // namespace
}  // namespace lyr::test
