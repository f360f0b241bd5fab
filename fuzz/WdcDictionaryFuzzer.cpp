// Reads arbitrary bytes as a ".wdc" dictionary: the load either refuses them
// (the table unchanged) or gives a table whose every link points at a record;
// lookups, the language rules and a suggestion search then finish, whatever
// the links do, and every suggestion has the word's length.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "fuzz/QuietImaging.h"
#include "ocr/engine/Dictionary.h"

using namespace lyr;

using lyr::fuzz::Check;

namespace {

// The first word the trie spells from the root, at most 12 letters.
std::string FirstPath() {
    const std::vector<DictNode>& nodes = DictNodes();
    std::string word;
    std::uint32_t node = nodes[static_cast<std::size_t>(DictRoot())].child;
    while (node != 0 && word.size() < 12) {
        word += static_cast<char>(nodes[node].character);
        node = nodes[node].child;
    }
    return word;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SilenceImagingReports();
    const std::uint8_t empty = 255;
    Check(DictLoadBytes(&empty, 1, "empty") == 0);
    if (DictLoadBytes(data, size, "fuzz") != 0) {
        Check(DictRoot() == 0);  // refused: the empty table stays
        return 0;
    }
    const std::vector<DictNode>& nodes = DictNodes();
    Check(DictRoot() <= kMaxDictionaryRecords && nodes.size() == static_cast<std::size_t>(DictRoot()) + 1);
    for (const DictNode& node : nodes) Check(node.child <= nodes.size() - 1 && node.sibling <= nodes.size() - 1);

    const std::string path = FirstPath();
    const char* const words[] = {"house", "l'\xE9" "cole", "Qu'il", "ECOLE", "John's", "self-made", "(word).", "aaaaaaaaaaaa"};
    for (int language : {kLanguageEnglish, kLanguageFrench, kLanguageDutch}) {
        OcrLoadDictionary(kLanguageNone, nullptr);
        OcrLoadDictionary(language, "/nonexistent");  // sets the language, keeps the table
        for (const char* word : words) IsInDict(word, 0);
        IsInDict(path, 0);
        IsInDict(path + "-", 1);
        DictFindUnaccented(path);
        DictPrefixUnaccented(path);
        std::vector<std::string> list;
        Check(SuggestApprox(path, list) == static_cast<int>(list.size()));
        for (const std::string& suggestion : list) Check(suggestion.size() == path.size());
    }
    OcrLoadDictionary(kLanguageNone, nullptr);
    return 0;
}
