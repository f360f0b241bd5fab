/*
 * Parses a dictionary file into a table of linked records and answers look-ups by walking from the
 * root record, one character a step. A load builds its table aside and swaps it into the single
 * process-wide state only after the record count and the links pass, so a refused file leaves the
 * look-ups on the old table. Exact look-ups follow one path, while the unaccented ones go back and
 * try accent marks where the plain path fails. Until a load succeeds the table has just the empty
 * slot 0, and no letter is found.
 */
#include "ocr/engine/Dictionary.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "imaging/library/ErrorReport.h"
#include "ocr/engine/Accents.h"
#include "ocr/engine/DictionaryWalk.h"

namespace lyr {

namespace {

constexpr std::size_t kRecordBytes = 6;
constexpr std::uint8_t kEndOfRecords = 255;

// The language asked for and the language of the table are kept apart because a request may fail
// to read its file: language then names the new one while loaded stays 0 and the old nodes remain.
struct DictionaryState {
    std::vector<DictNode> nodes = std::vector<DictNode>(1);  // slot 0 is never a record
    int root = 0;
    int language = kLanguageNone;
    int loaded = kLanguageNone;  // whose table is held, 0 when the next request must read
};

DictionaryState& State() {
    static DictionaryState state;
    return state;
}

// Joins a 19-bit link from two bytes and three flag bits: bytes 0x34 and 0x12 with flag bits 1
// give 4660 + 65536 = 70196. The mask is needed for the child, whose shifted flags still carry the
// sibling's bits.
std::uint32_t Link(std::uint8_t low, std::uint8_t high, int flagBits) {
    return static_cast<std::uint32_t>(low | high << 8) + static_cast<std::uint32_t>(flagBits & 7) * 65536u;
}

// Reads the whole file; false when it cannot be opened. Anything longer than
// the largest dictionary is cut there (the record count then refuses it).
bool ReadFile(const std::string& path, std::vector<std::uint8_t>* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    constexpr std::size_t kLongest = (kMaxDictionaryRecords + 1) * kRecordBytes + 1;
    bytes->resize(kLongest);
    // A file shorter than the buffer puts the stream in its fail state here, which is expected;
    // gcount tells how many bytes arrived.
    in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(kLongest));
    bytes->resize(static_cast<std::size_t>(in.gcount()));
    return true;
}

}  // namespace

const char* DictionaryFileName(int language) {
    switch (language) {
        case kLanguageEnglish: return "english.wdc";
        case kLanguageFrench: return "french.wdc";
        case kLanguageDutch: return "dutch.wdc";
        default: return nullptr;
    }
}

int DictLoadBytes(const std::uint8_t* bytes, std::size_t size, const char* name) {
    std::vector<DictNode> nodes(1);
    nodes.reserve(1 + std::min(size / kRecordBytes, static_cast<std::size_t>(kMaxDictionaryRecords) + 1));
    std::size_t at = 0;
    while (at < size && bytes[at] != kEndOfRecords) {
        // The size includes slot 0, so it is 160000 once 159999 records are in, and one more is
        // refused. Fewer than six bytes left means a record was cut short.
        if (size - at < kRecordBytes || nodes.size() > static_cast<std::size_t>(kMaxDictionaryRecords)) {
            ImgTrace("OcrLoadDictionary", kTraceError, "Damaged dictionary %s", name);
            return -1;
        }
        const std::uint8_t* record = bytes + at;
        DictNode node;
        node.character = record[0];
        node.endOfWord = record[1] & 1;
        node.child = Link(record[2], record[3], record[1] >> 1);
        node.sibling = Link(record[4], record[5], record[1] >> 4);
        nodes.push_back(node);
        at += kRecordBytes;
    }
    const std::uint32_t count = static_cast<std::uint32_t>(nodes.size() - 1);
    // Links may point forward, so they can be checked only once the count is known. The check
    // keeps every index inside the table but does not rule out circles.
    for (const DictNode& node : nodes) {
        if (node.child > count || node.sibling > count) {
            ImgTrace("OcrLoadDictionary", kTraceError, "Damaged dictionary %s", name);
            return -1;
        }
    }
    DictionaryState& state = State();
    state.nodes = std::move(nodes);
    state.root = static_cast<int>(count);
    state.loaded = kLanguageNone;  // the caller that read a language's file says so
    return 0;
}

int OcrLoadDictionary(int language, const char* folder) {
    DictionaryState& state = State();
    const char* file = DictionaryFileName(language);
    if (!file) {
        state.language = kLanguageNone;
        // Forgetting whose table is held makes the next valid request read its file again, even if
        // that table is still in memory.
        state.loaded = kLanguageNone;
        return -1;
    }
    state.language = language;
    if (state.loaded == language) return 0;
    state.loaded = kLanguageNone;
    const std::string path = std::string(folder ? folder : ".") + "/" + file;
    std::vector<std::uint8_t> bytes;
    if (!ReadFile(path, &bytes)) return 0;
    if (DictLoadBytes(bytes.data(), bytes.size(), path.c_str()) == 0) state.loaded = language;
    return 0;
}

int OcrGetLanguage() { return State().language; }

const std::vector<DictNode>& DictNodes() { return State().nodes; }
int DictRoot() { return State().root; }

int DictFind(std::string_view word) {
    const std::vector<DictNode>& nodes = DictNodes();
    std::uint32_t node = static_cast<std::uint32_t>(DictRoot());
    for (const char c : word) {
        node = FindChild(nodes, node, static_cast<std::uint8_t>(c));
        if (node == 0) return -1;
    }
    return static_cast<int>(node);
}

bool DictHasWord(std::string_view word, bool prefixOK) {
    const int node = DictFind(word);
    return node >= 0 && (prefixOK || DictNodes()[static_cast<std::size_t>(node)].endOfWord);
}

namespace {

// The rest of the word from a matched node, taking any mark after an
// accentable letter as part of it. The budget bounds the work on a file whose
// links run in circles.
bool UnaccentedFrom(std::uint32_t node, std::string_view rest, bool prefix, WalkBudget& budget) {
    const std::vector<DictNode>& nodes = DictNodes();
    if (rest.empty()) return prefix || nodes[node].endOfWord;
    if (!budget.Spend()) return false;
    const std::uint8_t c = static_cast<std::uint8_t>(rest.front());
    const std::uint32_t next = FindChild(nodes, node, c);
    if (next == 0) return false;
    // The plain path goes first; only if the rest of the word fails there are the marks below this
    // letter tried. "ete" thus reaches a French word stored as e, mark, t, e, mark.
    if (UnaccentedFrom(next, rest.substr(1), prefix, budget)) return true;
    if (!IsAccentableLetter(c)) return false;
    bool found = false;
    ForEachChild(nodes, next, [&](std::uint32_t mark) {
        if (!budget.Spend()) return false;
        if (!IsAccentMark(nodes[mark].character)) return true;
        found = UnaccentedFrom(mark, rest.substr(1), prefix, budget);
        return !found;
    });
    return found;
}

}  // namespace

bool DictFindUnaccented(std::string_view word) {
    WalkBudget budget;
    return UnaccentedFrom(static_cast<std::uint32_t>(DictRoot()), word, false, budget);
}

bool DictPrefixUnaccented(std::string_view word) {
    WalkBudget budget;
    return UnaccentedFrom(static_cast<std::uint32_t>(DictRoot()), word, true, budget);
}

}  // namespace lyr
