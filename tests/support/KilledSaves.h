#pragma once
// Saves killed with SIGKILL in a child process, for the tests of every kind
// of file the program saves, and a notes folder of their own for a test.
//
// CheckKilledSaves forks a child that saves over the target and kills it:
// at moments spread over the time one save takes, as soon as a temporary
// file shows beside the target, and at each step of the commit (the child
// kills itself there). It does so for the unnamed
// temporary file and for the named one of file systems without unnamed
// files. After each kill the target holds its old bytes or the whole new
// ones, and once the next start's clean-up has run nothing else is left in
// its folder or among the notes of unfinished saves.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/ReplacementFile.h"
#include "platform/core/UnfinishedSaves.h"

namespace lyr::test {

using FileBytes = std::vector<std::uint8_t>;

inline FileBytes ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    FileBytes bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

inline void WriteFileBytes(const std::filesystem::path& path, const FileBytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A new folder for a test's files: in memory (/dev/shm) where there is one,
// so that the many saves of a kill test do not wait for a disk; removed by the caller.
inline std::filesystem::path MakeScratchFolder(const char* prefix) {
    std::error_code error;
    const std::filesystem::path memory("/dev/shm");
    const std::filesystem::path base =
        std::filesystem::is_directory(memory, error) && ::access(memory.c_str(), W_OK) == 0
            ? memory
            : std::filesystem::temp_directory_path();
    std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

// XDG_STATE_HOME in a folder of the test's own for its lifetime, so that the
// notes of unfinished saves and their clean-up are the test's alone.
class ScopedStateFolder {
public:
    explicit ScopedStateFolder(const std::filesystem::path& folder) {
        if (const char* value = std::getenv("XDG_STATE_HOME")) m_previous = value;
        ::setenv("XDG_STATE_HOME", folder.c_str(), 1);
    }
    ~ScopedStateFolder() {
        if (m_previous) ::setenv("XDG_STATE_HOME", m_previous->c_str(), 1);
        else ::unsetenv("XDG_STATE_HOME");
    }
    ScopedStateFolder(const ScopedStateFolder&) = delete;
    ScopedStateFolder& operator=(const ScopedStateFolder&) = delete;

private:
    std::optional<std::string> m_previous;
};

namespace killed_saves {

// The step at which the child kills itself (set in the child only).
inline std::optional<ReplaceStep>& KillStep() {
    static std::optional<ReplaceStep> step;
    return step;
}

inline void KillAtStep(ReplaceStep step) {
    if (KillStep() == step) ::raise(SIGKILL);
}

// A moment to kill a save at: a delay after it started, as soon as anything
// but the target shows in its folder (at the latest after the delay), or a
// step of its commit.
struct Moment {
    enum class Kind { Delay, FileShows, Step } kind;
    std::chrono::microseconds delay{0};
    ReplaceStep step = ReplaceStep::Created;
    std::string Describe() const {
        switch (kind) {
            case Kind::Delay: return "after " + std::to_string(delay.count()) + " us";
            case Kind::FileShows: return "once a file shows beside the target";
            case Kind::Step: return "at commit step " + std::to_string(static_cast<int>(step));
        }
        return {};
    }
};

// Runs `save` in a child and kills it at the moment; false when the child
// was not killed (it ended first).
inline bool KillSave(const std::function<bool()>& save, const Moment& moment, const std::filesystem::path& target) {
    int ready[2];
    if (::pipe(ready) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::close(ready[0]);
        if (moment.kind == Moment::Kind::Step) KillStep() = moment.step;
        SetReplaceStepProbe(&KillAtStep);
        const char go = 'g';
        [[maybe_unused]] const ssize_t told = ::write(ready[1], &go, 1);
        save();
        ::_exit(0);
    }
    ::close(ready[1]);
    char go = 0;
    [[maybe_unused]] const ssize_t heard = ::read(ready[0], &go, 1);
    ::close(ready[0]);
    if (moment.kind == Moment::Kind::FileShows) {
        const auto until = std::chrono::steady_clock::now() + moment.delay;
        while (FolderNames(target.parent_path()).size() < 2 && std::chrono::steady_clock::now() < until) {
        }
    } else if (moment.kind == Moment::Kind::Delay) {
        std::this_thread::sleep_for(moment.delay);
    }
    if (moment.kind != Moment::Kind::Step) ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace killed_saves

// `save` writes the new version over `target`, which holds `old` before each
// kill. The folder of the target must hold nothing else, and the notes of
// unfinished saves must be the test's own (ScopedStateFolder). A file that
// is not the same bytes at every save (a time in it) gives `isNew`, which
// tells whether bytes are the whole new version.
inline void CheckKilledSaves(const std::filesystem::path& target, const FileBytes& old, const std::function<bool()>& save,
                             std::function<bool(const FileBytes&)> isNew = {},
                             std::initializer_list<TemporaryFileKind> kinds = {TemporaryFileKind::Best,
                                                                               TemporaryFileKind::NamedOnly}) {
    using namespace killed_saves;
    const std::filesystem::path folder = target.parent_path();
    const std::vector<std::string> alone = {target.filename().string()};
    // One whole save, timed: its bytes are the new version and its time
    // spreads the kills.
    WriteFileBytes(target, old);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(save());
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    const FileBytes fresh = ReadFileBytes(target);
    ASSERT_NE(fresh, old);
    if (!isNew) isNew = [&fresh](const FileBytes& bytes) { return bytes == fresh; };

    std::vector<Moment> moments;
    for (int k = 0; k <= 3; ++k) moments.push_back({Moment::Kind::Delay, took * k / 3});
    moments.push_back({Moment::Kind::FileShows, took * 2});
    for (ReplaceStep step : {ReplaceStep::Created, ReplaceStep::Durable, ReplaceStep::Named, ReplaceStep::Replaced})
        moments.push_back({Moment::Kind::Step, {}, step});

    const char* const kindNames[] = {"unnamed temporary", "named temporary", "unnamed temporary copied to a named one"};
    for (TemporaryFileKind kind : kinds) {
        SetTemporaryFileKind(kind);
        int oldKept = 0;
        for (const Moment& moment : moments) {
            SCOPED_TRACE(std::string(kindNames[static_cast<int>(kind)]) + ", killed " + moment.Describe());
            WriteFileBytes(target, old);
            const bool killed = KillSave(save, moment, target);
            if (moment.kind == Moment::Kind::Step) {
                EXPECT_TRUE(killed);
            }
            const FileBytes now = ReadFileBytes(target);
            if (now == old) {
                ++oldKept;
            } else {
                EXPECT_TRUE(isNew(now)) << "the file holds neither version whole (" << now.size() << " bytes)";
            }
            if (moment.kind == Moment::Kind::Step && moment.step != ReplaceStep::Replaced) {
                EXPECT_TRUE(now == old);
            }

            RemoveAbandonedSaveFiles();  // the next start
            EXPECT_EQ(FolderNames(folder), alone);
            EXPECT_EQ(FolderNames(UnfinishedSavesFolder()), std::vector<std::string>{});
        }
        EXPECT_GE(oldKept, 3);  // at least the kills before the rename
    }
    SetTemporaryFileKind(TemporaryFileKind::Best);
}

}  // namespace lyr::test
