#pragma once
// The index of the recognition accuracy corpus (tests/data/recognition/corpus/pages):
// a line per page, "<page> <truth> <engraver>", in the order of the tables.
// The page's images are <page>.tif (300 dpi), <page>-200.tif (200 dpi) and
// <page>-scan.tif (scanned), its truth <truth>.midi and <truth>.listing, all
// below the corpus folder; the engraver (the rest of the line, "MuseScore
// Bravura") groups the figures. Empty lines and lines from "#" are passed over.

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace lyr::accuracy {

struct CorpusEntry {
    std::string page;
    std::string truth;
    std::string engraver;
};

// Calls `read` with each line of a corpus text file (the index, a listing, a
// words file) as a stream of its fields, and its number from 1; false as
// soon as `read` answers false.
bool ForEachCorpusLine(std::string_view text, const std::function<bool(std::istringstream& fields, int number)>& read);

// False with `error` naming the line that is not one: fewer than three
// fields, or a path that may leave the corpus folder (absolute, with "..",
// a backslash or an empty part).
bool ParseCorpusIndex(std::string_view text, std::vector<CorpusEntry>& entries, std::string& error);

}  // namespace lyr::accuracy
