/*
 * Keeps one small note file per named temporary, so that a later start can delete what a killed
 * save left behind. The note's name carries the tag of the process that wrote it, and its contents
 * are the temporary's path. NoteUnfinishedSave must run before the temporary is created and
 * ForgetUnfinishedSave after it is renamed or removed. RemoveAbandonedSaveFiles reads the notes
 * back and acts on those whose process has ended.
 */
#include "platform/core/UnfinishedSaves.h"

#include <fcntl.h>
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

#include "platform/core/ProcessTag.h"

namespace lyr {

namespace fs = std::filesystem;

namespace {

// The process tag of a note "<pid>-<start>-<n>"; empty for any other name.
std::string_view NoteTag(std::string_view name) {
    const std::string_view tag = LeadingProcessTag(name);
    // For "812-5531-0" the tag is "812-5531"; "812-5531-" is refused because no digit follows the
    // second dash.
    if (tag.empty() || tag.size() + 1 >= name.size() || name[tag.size()] != '-') return {};
    for (std::size_t i = tag.size() + 1; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return {};
    }
    return tag;
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

fs::path UnfinishedSavesFolder() {
    fs::path state;
    // A relative XDG_STATE_HOME is passed over in favour of HOME, since it would name a different
    // folder for each working directory.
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
    // An empty path means no note was made. The save can go on without one, and
    // ForgetUnfinishedSave accepts the empty path.
    if (folder.empty()) return {};
    std::error_code error;
    // The notes name the user's files: for the user's eyes only.
    if (fs::create_directories(folder, error)) fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
    const std::string tag = ProcessTag();
    const std::string text = temporary.string();
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path note = folder / (tag + "-" + std::to_string(counter++));
        const int fd = ::open(note.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return {};
        }
        // A short write would leave a cut-off path that names some other file, so an incomplete
        // note is removed and not kept.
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
    // The mark must lie beyond index 1, so that some target name stands between the leading dot
    // and ".~": ".a.~8-1.tmp" passes with the mark at 2, "..~8-1.tmp" fails with it at 1.
    return name.size() > 1 && name[0] == '.' && EndsWith(name, ".tmp") && mark != std::string_view::npos && mark > 1;
}

int RemoveAbandonedSaveFiles() {
    const fs::path folder = UnfinishedSavesFolder();
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error)) return 0;
    // All notes are sorted into running and ended before anything is deleted, because the folder
    // lists them in no fixed order. A temporary's name holds the process id but not the start
    // time, so an ended process 812 and a new one with the same id can both have noted
    // .song.mid.~812-1.tmp; that file must stay.
    std::set<fs::path> running;
    std::vector<std::pair<fs::path, fs::path>> ended;  // note, temporary file
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const std::string_view tag = NoteTag(name);
        // Files whose names do not have the form of a note are left alone.
        if (tag.empty()) continue;
        std::ifstream in(it->path());
        const fs::path temporary(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        if (ProcessOfTagRuns(tag)) {
            running.insert(temporary);
        } else {
            ended.emplace_back(it->path(), temporary);
        }
    }
    // Counts deleted temporaries, not notes: a save killed between writing its note and creating
    // its file leaves a note with nothing to delete.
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
