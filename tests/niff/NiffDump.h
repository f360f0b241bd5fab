#pragma once
// An independent reader of NIFF and FFIN files for the tests: it walks the
// big-endian RIFX tree with its own code, checks every length, pad byte,
// list parity and nesting, and the fixed part of every chunk and the size
// of every tag against the file's own "clt " table and a table of tag sizes
// kept here, and prints one line per chunk and tag.
//
// A line per chunk, indented two blanks per level:
//   RIFX NIFF 28                    the root: form type and length
//   LIST page 4                     a list: its type and length
//   note 12 01fe00010004            a chunk: its length and fixed part in hex
//     #1 000afffd                   a tag: its id and data in hex
//   stbl 7 "abc" "de"               the string table's strings
//   INAM 6 "Title"                  an INFO text
//   clt  328 offsets=16             the chunk-length table and its offset width

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace lyr {

struct NiffDump {
    std::string text;                          // the lines, each ending in '\n'
    std::vector<std::string> errors;           // what the checks found wrong
    std::map<std::string, int> chunkSizes;     // the "clt " table: code -> fixed-part size
    bool Ok() const { return errors.empty(); }
};

NiffDump DumpNiff(std::span<const std::uint8_t> bytes);

// How often `what` occurs in a dump's text.
std::size_t CountIn(const std::string& text, const std::string& what);

}  // namespace lyr
