#include "platform/core/ProcessTag.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <vector>

namespace lyr {

namespace {

// The start time of a process (field 22 of its stat file) and whether it
// is a zombie; empty when it does not exist or /proc cannot tell.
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

std::size_t DigitsFrom(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    return end - at;
}

}  // namespace

std::string ProcessTag() {
    const pid_t pid = ::getpid();
    const ProcessStart start = StartOf(pid);
    return std::to_string(pid) + "-" + (start.ticks.empty() ? std::string("0") : start.ticks);
}

std::string_view LeadingProcessTag(std::string_view text) {
    const std::size_t id = DigitsFrom(text, 0);
    if (id == 0 || id > 9 || id >= text.size() || text[id] != '-') return {};
    const std::size_t ticks = DigitsFrom(text, id + 1);
    return ticks == 0 ? std::string_view{} : text.substr(0, id + 1 + ticks);
}

bool ProcessOfTagRuns(std::string_view tag) {
    if (tag.empty() || LeadingProcessTag(tag).size() != tag.size()) return false;
    const std::size_t dash = tag.find('-');
    const auto pid = static_cast<pid_t>(std::stol(std::string(tag.substr(0, dash))));
    const std::string_view ticks = tag.substr(dash + 1);
    if (ticks != "0") {
        const ProcessStart now = StartOf(pid);
        return !now.ended && now.ticks == ticks;
    }
    // Tagged without /proc: only whether some process has the id.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace lyr
