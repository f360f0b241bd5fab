#pragma once
// Making ".wdc" dictionaries from word lists: each word converted to the form
// the lookups expect, the words stored as a minimised graph of child and
// sibling records written children first, so that every link points back.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lyr {

// A UTF-8 list word as the dictionary of the language stores it (Windows-1252;
// French with its accents split), or nothing when the word has a character
// the engine cannot read or is an English possessive.
std::optional<std::string> DictionaryWordFromUtf8(std::string_view utf8, int language);

struct WordGraphRecord {
    std::uint8_t character = 0;
    bool endOfWord = false;
    std::uint32_t child = 0;
    std::uint32_t sibling = 0;
};

// Records 1 to n of the minimised graph of the words (index 0 unused), the
// root last. Sorts the words and removes repeats.
std::vector<WordGraphRecord> BuildWordGraph(std::vector<std::string> words);

// The ".wdc" bytes of the records, the terminator last.
std::vector<std::uint8_t> EncodeWordGraph(const std::vector<WordGraphRecord>& records);

struct FittedDictionary {
    std::vector<WordGraphRecord> records;
    std::size_t words = 0;
    std::map<std::size_t, std::size_t> droppedByLength;  // letters → words left out
};

// The graph of the words within maxRecords records: when all do not fit, the
// longest words go first, and of the longest length kept as many as fit (in
// sorted order).
FittedDictionary FitWordGraph(std::vector<std::string> words, std::size_t maxRecords);

}  // namespace lyr
