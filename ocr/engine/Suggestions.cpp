// Near spellings of a recognised word: dictionary words of the same length
// reached by a few substitutions or accent changes.

#include "ocr/engine/Accents.h"
#include "ocr/engine/Dictionary.h"
#include "ocr/engine/DictionaryWalk.h"

namespace lyr {

namespace {

bool IsVowel(std::uint8_t c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

constexpr long kSpellingCost = 64;

class Search {
public:
    Search(int maxErrors, std::vector<std::string>& list) : m_maxErrors(maxErrors), m_list(list) {}

    // Chooses the letter at `position` among the children of `parent`.
    void From(std::uint32_t parent, const std::string& word, std::size_t position, int errors) {
        const std::vector<DictNode>& nodes = DictNodes();
        const std::uint8_t wanted = static_cast<std::uint8_t>(word[position]);
        const bool nextIsMark = position + 1 < word.size() && IsAccentMark(static_cast<std::uint8_t>(word[position + 1]));
        const bool errorAllowed = position <= 1 ? errors == 0 : errors < m_maxErrors;
        ForEachChild(nodes, parent, [&](std::uint32_t node) {
            if (!m_budget.Spend()) return false;
            const std::uint8_t c = nodes[node].character;
            if (c == wanted) {
                Continue(node, word, position, errors);
                if (errorAllowed && nextIsMark) Continue(node, Without(word, position + 1), position, errors + 1);
            } else if (errorAllowed && !IsAccentMark(wanted)) {
                if (IsAccentableLetter(wanted) && nextIsMark) {
                    Continue(node, Without(Replaced(word, position, c), position + 1), position, errors + 1);
                    if (IsVowel(c)) Continue(node, Replaced(word, position, c), position, errors + 1);
                } else {
                    Continue(node, Replaced(word, position, c), position, errors + 1);
                }
            }
            return true;
        });
    }

private:
    // The letter at `position` matched `node`: on to the next, or a word ends.
    void Continue(std::uint32_t node, const std::string& word, std::size_t position, int errors) {
        const std::vector<DictNode>& nodes = DictNodes();
        if (position + 1 == word.size()) {
            // A spelling found costs as much as a few visits: a file whose
            // links run in circles cannot fill the list for the whole budget.
            if (nodes[node].endOfWord && m_budget.Spend(kSpellingCost)) m_list.push_back(word);
            return;
        }
        From(node, word, position + 1, errors);
    }

    static std::string Replaced(std::string word, std::size_t position, std::uint8_t c) {
        word[position] = static_cast<char>(c);
        return word;
    }
    static std::string Without(std::string word, std::size_t position) {
        word.erase(position, 1);
        return word;
    }

    int m_maxErrors;
    std::vector<std::string>& m_list;
    WalkBudget m_budget;
};

}  // namespace

int SuggestApprox(std::string_view word, std::vector<std::string>& list) {
    const int language = OcrGetLanguage();
    if (language == kLanguageNone || word.empty()) return static_cast<int>(list.size());
    const bool french = language == kLanguageFrench;
    const std::string searched = french ? DecomposeAccents(word) : std::string(word);
    const std::size_t first = list.size();
    Search search(static_cast<int>((searched.size() + 4) / 5), list);
    search.From(static_cast<std::uint32_t>(DictRoot()), searched, 0, 0);
    // French back to accented letters. Only spellings of the word's own
    // length stay: a mark dropped from the word is a deletion where the mark
    // is a character of its own (an apostrophe in English).
    std::size_t kept = first;
    for (std::size_t k = first; k < list.size(); ++k) {
        std::string spelling = french ? RecomposeAccents(list[k]) : std::move(list[k]);
        if (spelling.size() == word.size()) list[kept++] = std::move(spelling);
    }
    list.resize(kept);
    return static_cast<int>(list.size());
}

}  // namespace lyr
