// Whether a recognised word counts as known: the language rules around the
// trie lookups (French elisions and accents, English possessives, hyphens at
// line ends, punctuation, compounds, capitals).

#include <cstring>

#include "ocr/engine/Accents.h"
#include "ocr/engine/Dictionary.h"

namespace lyr {

namespace {

bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }
char Lower(char c) { return IsCapital(c) ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithIgnoringCase(std::string_view word, std::string_view start) {
    if (word.size() < start.size()) return false;
    for (std::size_t k = 0; k < start.size(); ++k) {
        if (Lower(word[k]) != start[k]) return false;
    }
    return true;
}

// The French word without its elided article or pronoun (l', qu', jusqu'...).
std::string_view WithoutElision(std::string_view word) {
    if (word.size() > 2 && word[1] == '\'' && std::strchr("cjsmdltn", Lower(word[0])) && word[0] != '\0') {
        return word.substr(2);
    }
    if (word.size() >= 4 && word[2] == '\'' && Lower(word[0]) == 'q' && Lower(word[1]) == 'u') return word.substr(3);
    if (word.size() >= 8 && StartsWithIgnoringCase(word, "lorsqu'")) return word.substr(7);
    if (word.size() >= 7 && StartsWithIgnoringCase(word, "jusqu'")) return word.substr(6);
    return word;
}

bool Found(std::string_view word, bool prefixOK) { return DictHasWord(word, prefixOK); }

bool EndsWithPossessive(std::string_view word) {
    return word.size() > 2 && word[word.size() - 2] == '\'' && Lower(word.back()) == 's';
}

// Capitals: a word in capitals with its first letter kept, then all in small
// letters (in French, where print drops the accents of capitals, any accents).
bool KnownInSmallLetters(const std::string& word, bool prefixOK, bool french) {
    if (word.empty() || !IsCapital(word[0])) return false;
    std::string lower = word;
    if (word.size() > 1 && IsCapital(word[1])) {
        for (std::size_t k = 1; k < lower.size(); ++k) lower[k] = Lower(lower[k]);
        if (Found(lower, prefixOK)) return true;
    }
    lower[0] = Lower(lower[0]);
    for (std::size_t k = 1; k < lower.size(); ++k) lower[k] = Lower(lower[k]);
    if (!french) return Found(lower, prefixOK);
    return prefixOK ? DictPrefixUnaccented(lower) : DictFindUnaccented(lower);
}

}  // namespace

int IsInDict(std::string_view word, int atLineEnd) {
    const int language = OcrGetLanguage();
    if (language == kLanguageNone) return 0;
    const bool french = language == kLanguageFrench;
    bool prefixOK = false;
    std::string working;
    if (french) {
        working = DecomposeAccents(WithoutElision(word));
        if (atLineEnd == 1 && working.size() > 1 && working.back() == '-') {
            working.pop_back();
            prefixOK = true;
        }
        if (Found(working, prefixOK)) return 1;
    } else if (atLineEnd == 1 && word.size() > 1 && word.back() == '-') {
        working = word.substr(0, word.size() - 1);
        prefixOK = true;
        if (Found(working, true)) return 1;
    } else {
        working = word;
        if (Found(working, false)) return 1;
    }

    // Punctuation at the end, then at the start. The shorter word's own test
    // drops the next character and goes on with the rest of the rules, so
    // trying every shorter word here again would only repeat it, in time
    // exponential in a run of dots. Only a hyphen's prefix allowance is this
    // test's own: with it, the rules below still see the stripped word.
    const auto isClosing = [](char c) { return c != '\0' && std::strchr("!'),.:;?]}", c); };
    const auto isOpening = [](char c) { return c != '\0' && std::strchr("'([{", c); };
    if (working.size() > 1 && (isClosing(working.back()) || isOpening(working.front()))) {
        std::string shorter = working;
        if (isClosing(shorter.back())) {
            shorter.pop_back();
        } else {
            shorter.erase(0, 1);
        }
        if (IsInDict(shorter, atLineEnd)) return 1;
        if (!prefixOK) return 0;
        while (working.size() > 1 && isClosing(working.back())) working.pop_back();
        while (working.size() > 1 && isOpening(working.front())) working.erase(0, 1);
    }

    // English possessive: the word without "'s", in print or in small letters.
    if (language == kLanguageEnglish && EndsWithPossessive(working)) {
        const std::string stem = working.substr(0, working.size() - 2);
        if (Found(stem, prefixOK)) return 1;
        if (IsCapital(stem[0])) {
            std::string lower = stem;
            for (char& c : lower) c = Lower(c);
            if (Found(lower, prefixOK)) return 1;
        }
    }

    // Compounds: split at the first '-' or '/' that is neither first nor last.
    if (working.size() > 2) {
        const std::size_t split = working.find_first_of("-/", 1);
        if (split != std::string::npos && split < working.size() - 1) {
            if (IsInDict(std::string_view(working).substr(0, split), 0) &&
                IsInDict(std::string_view(working).substr(split + 1), 0)) {
                return 1;
            }
        }
    }

    return KnownInSmallLetters(working, prefixOK, french) ? 1 : 0;
}

}  // namespace lyr
