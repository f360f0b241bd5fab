/*
 * Reads the corpus's text files line by line and turns index lines into entries. ParseCorpusIndex
 * works as the callback of ForEachCorpusLine, whose false answer stops the reading at the first
 * bad line; entries then still holds the ones read before it.
 */
#include "bench/accuracy/CorpusIndex.h"

#include <sstream>
#include <utility>

namespace lyr::accuracy {
namespace {

// ".." is refused anywhere in the path, so a name like "a..b" fails too.
bool InsideCorpus(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos || path.find("..") != std::string::npos)
        return false;
    std::istringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/'))
        if (part.empty()) return false;
    return true;
}

}  // namespace

bool ForEachCorpusLine(std::string_view text, const std::function<bool(std::istringstream& fields, int number)>& read) {
    std::istringstream in{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream fields(line);
        if (!read(fields, number)) return false;
    }
    return true;
}

bool ParseCorpusIndex(std::string_view text, std::vector<CorpusEntry>& entries, std::string& error) {
    return ForEachCorpusLine(text, [&](std::istringstream& fields, int number) {
        CorpusEntry entry;
        if (!(fields >> entry.page) || entry.page.front() == '#') return true;
        // The engraver is the rest of the line and keeps its inner blanks; the loop below trims
        // trailing ones and the "\r" of Windows line ends. If the truth field is missing, the
        // failed stream leaves engraver empty, which is reported below.
        std::getline(fields >> entry.truth >> std::ws, entry.engraver);
        while (!entry.engraver.empty() && (entry.engraver.back() == ' ' || entry.engraver.back() == '\r'))
            entry.engraver.pop_back();
        const std::string where = "index line " + std::to_string(number);
        if (entry.truth.empty() || entry.engraver.empty()) {
            error = where + ": not \"<page> <truth> <engraver>\"";
            return false;
        }
        if (!InsideCorpus(entry.page) || !InsideCorpus(entry.truth)) {
            error = where + ": a path outside the corpus folder";
            return false;
        }
        entries.push_back(std::move(entry));
        return true;
    });
}

}  // namespace lyr::accuracy
