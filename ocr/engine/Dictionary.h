#pragma once
// The word dictionary of the recognition language: a ".wdc" file loaded into
// a trie of child and sibling links, the language rules of the test whether a
// recognised word is known, and the search for near spellings. One dictionary
// is loaded at a time, process-wide (the engine runs on one thread).
//
// A ".wdc" file is a run of 6-byte records ended by a byte 255 (or the end of
// the file): the character (Windows-1252), flags (bit 0 a word ends here,
// bits 1–3 and 4–6 bits 16–18 of the child and sibling links), the child link
// and the sibling link (bits 0–15, little-endian). Records count from 1; a
// link of 0 is none; the last record is the root, whose child leads to the
// first letters. French words are stored with their accents split
// (Accents.h), English and Dutch ones as they are.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lyr {

// Recognition languages.
inline constexpr int kLanguageNone = 0;
inline constexpr int kLanguageEnglish = 1;
inline constexpr int kLanguageFrench = 2;
inline constexpr int kLanguageDutch = 3;

// The most records a dictionary may hold.
inline constexpr int kMaxDictionaryRecords = 159999;

struct DictNode {
    std::uint8_t character = 0;
    std::uint8_t endOfWord = 0;
    std::uint32_t child = 0;
    std::uint32_t sibling = 0;
};

// "english.wdc", "french.wdc", "dutch.wdc"; null for another language.
const char* DictionaryFileName(int language);

// Sets the recognition language and loads its dictionary from the folder,
// unless it is the one loaded. A missing or damaged file leaves the table as
// it was (a damaged one is traced) and is read again on the next request.
// 0 for languages 1 to 3; for any other the language becomes 0, the table
// stays and −1 is answered.
int OcrLoadDictionary(int language, const char* folder);
int OcrGetLanguage();

// Replaces the table with the records of a ".wdc" image when they are whole
// and every link points at a record read; otherwise traces the refusal under
// the given name and answers −1, the table unchanged.
int DictLoadBytes(const std::uint8_t* bytes, std::size_t size, const char* name);

// The loaded table: records from index 1, the root last (0 when empty).
const std::vector<DictNode>& DictNodes();
int DictRoot();

// The node of the word's last letter, or −1 (the root for an empty word).
int DictFind(std::string_view word);
// The word is a path of the trie and (prefixOK or a word ends there).
bool DictHasWord(std::string_view word, bool prefixOK);
// As DictFind, accepting any accent mark after a, c, e, i, o or u: a whole
// word, or any prefix.
bool DictFindUnaccented(std::string_view word);
bool DictPrefixUnaccented(std::string_view word);

// 1 when the recognised word (Windows-1252) counts as known in the language,
// else 0; atLineEnd allows a final hyphen. Always 0 for language 0.
int IsInDict(std::string_view word, int atLineEnd);

// Appends every dictionary word the word becomes with at most (length + 4) / 5
// substitutions or accent changes (none at all beyond the first in the first
// two letters); answers the size of the list.
int SuggestApprox(std::string_view word, std::vector<std::string>& list);

}  // namespace lyr
