#include "platform/core/UnfinishedSaves.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace lyr {

namespace fs = std::filesystem;

namespace {

// The start time of a process (clock ticks after boot, field 22 of its
// stat file) and whether it is a zombie; empty when it does not exist or
// /proc cannot tell.
struct ProcessStart {
    std::string ticks;
    bool ended = false;
};

ProcessStart StartOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name in parentheses may hold spaces: fields are counted after its end.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return {};
    std::vector<std::string> fields;
    std::size_t at = close + 1;
    while (at < stat.size() && fields.size() < 20) {
        while (at < stat.size() && stat[at] == ' ') ++at;
        const std::size_t end = stat.find(' ', at);
        fields.push_back(stat.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? stat.size() : end;
    }
    if (fields.size() < 20) return {};
    // Field 3 is the state, field 22 the start time.
    return {fields[19], fields[0] == "Z" || fields[0] == "X"};
}

// "<pid>-<start>": this process as its notes name it (a forked child is another process).
std::string SelfTag() {
    const pid_t pid = ::getpid();
    const ProcessStart start = StartOf(pid);
    return std::to_string(pid) + "-" + (start.ticks.empty() ? std::string("0") : start.ticks);
}

bool ProcessRuns(pid_t pid, const std::string& ticks) {
    if (ticks != "0") {
        const ProcessStart now = StartOf(pid);
        return !now.ended && now.ticks == ticks;
    }
    // Noted without /proc: only whether some process has the id.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Parses "<pid>-<start>-<n>"; false for any other name.
bool ParseNoteName(const std::string& name, pid_t& pid, std::string& ticks) {
    const std::size_t first = name.find('-');
    const std::size_t second = first == std::string::npos ? first : name.find('-', first + 1);
    if (second == std::string::npos || first == 0) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (i != first && i != second && (name[i] < '0' || name[i] > '9')) return false;
    }
    const std::string id = name.substr(0, first);
    if (id.size() > 9) return false;
    pid = static_cast<pid_t>(std::stol(id));
    ticks = name.substr(first + 1, second - first - 1);
    return !ticks.empty() && second + 1 < name.size();
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

fs::path UnfinishedSavesFolder() {
    fs::path state;
    if (const char* home = std::getenv("XDG_STATE_HOME"); home && *home == '/') {
        state = home;
    } else if (const char* user = std::getenv("HOME"); user && *user) {
        state = fs::path(user) / ".local" / "state";
    } else {
        return {};
    }
    return state / "lyrandelle" / "unfinished-saves";
}

fs::path NoteUnfinishedSave(const fs::path& temporary) {
    static std::atomic<unsigned> counter{0};
    const fs::path folder = UnfinishedSavesFolder();
    if (folder.empty()) return {};
    std::error_code error;
    // The notes name the user's files: for the user's eyes only.
    if (fs::create_directories(folder, error)) fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
    const std::string tag = SelfTag();
    const std::string text = temporary.string();
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path note = folder / (tag + "-" + std::to_string(counter++));
        const int fd = ::open(note.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return {};
        }
        const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        const bool closed = ::close(fd) == 0;
        if (written && closed) return note;
        ::unlink(note.c_str());
        return {};
    }
    return {};
}

void ForgetUnfinishedSave(const fs::path& note) {
    if (!note.empty()) ::unlink(note.c_str());
}

bool IsSaveTemporaryName(std::string_view name) {
    const std::size_t mark = name.rfind(".~");
    return name.size() > 1 && name[0] == '.' && EndsWith(name, ".tmp") && mark != std::string_view::npos && mark > 1;
}

int RemoveAbandonedSaveFiles() {
    const fs::path folder = UnfinishedSavesFolder();
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error)) return 0;
    std::set<fs::path> running;
    std::vector<std::pair<fs::path, fs::path>> ended;  // note, temporary file
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        pid_t pid = 0;
        std::string ticks;
        if (!ParseNoteName(it->path().filename().string(), pid, ticks)) continue;
        std::ifstream in(it->path());
        const fs::path temporary(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        if (ProcessRuns(pid, ticks)) {
            running.insert(temporary);
        } else {
            ended.emplace_back(it->path(), temporary);
        }
    }
    int removed = 0;
    for (const auto& [note, temporary] : ended) {
        // A later save of a running process may have been given the same name.
        if (temporary.is_absolute() && IsSaveTemporaryName(temporary.filename().string()) && !running.count(temporary) &&
            ::unlink(temporary.c_str()) == 0)
            ++removed;
        ::unlink(note.c_str());
    }
    return removed;
}

}  // namespace lyr
