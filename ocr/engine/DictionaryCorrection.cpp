/*
 * Looks for a better spelling of a recognised word, backed by a dictionary or a short-word list
 * and by the scores of the word's shapes. Two-letter words are matched against fixed lists; longer
 * ones lose their elision, possessive or punctuation and go through the near-spelling search, or
 * have one character replaced. Candidates compete by their mean score per shape, and one is
 * accepted only if it beats the best score of the current word search. The caller's spelling and
 * score are written only when the answer is 1.
 */
#include "ocr/engine/DictionaryCorrection.h"

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "ocr/engine/Dictionary.h"
#include "ocr/engine/WordCase.h"
#include "ocr/engine/WordSearchState.h"

namespace lyr {

namespace {

// Entries in these three lists must have exactly two bytes: MatchShortWord changes the case of
// both positions, and a word's length has to equal its number of shapes.
constexpr std::string_view kEnglishShortWords[] = {"an", "am", "as", "at", "be", "do", "go", "if", "in", "is", "it",
                                                   "of", "on", "or", "my", "me", "no", "so", "to", "up", "we"};
constexpr std::string_view kDutchShortWords[] = {"al", "de", "en", "er", "in", "is", "ja", "je",
                                                 "nu", "of", "om", "op", "te", "ze", "zo"};
// The literal for "ça" is in two parts because the letter a is a hexadecimal digit and would
// otherwise be read as part of the escape.
constexpr std::string_view kFrenchShortWords[] = {
    "au", "ai", "an", "as", "\xE7" "a", "ce", "ci", "de", "du", "en", "es", "et", "il", "je", "l'", "la", "l\xE0",
    "le", "me", "ma", "ne", "ni", "on", "or", "ou", "o\xF9", "sa", "se", "si", "ta", "te", "tu", "un"};

constexpr std::string_view kCapitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ,.:;!?'-/()";
constexpr std::string_view kEnglishSmall = "abcdefghijklmnopqrstuvwxyz,.:;!?'-/()";
constexpr std::string_view kOtherSmall =
    "abcdefghijklmnopqrstuvwxyz\xE0\xE2\xE7\xE8\xE9\xEA\xEB\xF4\xF6\xF9\xFB\xEE\xEF\x9C,.:;!?'-/()";

// Candidate characters and the characters they may replace regardless of scores.
constexpr std::pair<std::string_view, std::string_view> kConfusions[] = {
    {"!()1IT[]flt", "!()1IT[]filt\xEE\xEF"},
    {"i\xEE\xEF", "!()1I[]ijlt\xEE\xEF"},
    {"j", "i"},
    {"$5S", "$Ss"},
    {"s", "$Sas8"},
    {"8", "B8Ss"},
    {"B", "B8"},
    {"a", "es"},
    {"e", "asconu"},
    {"cnu", "ecoun"},
    {"o", "OceonuD"},
    {"0O", "0GOQoD"},
    {"G", "0GOQoC"},
    {"Q", "0OQoG"},
    {"D", "O0o"},
    {"AR", "AR"},
    {"E", "F"},
    {"F", "PE"},
    {"P", "Fp"},
    {"p", "P"},
    {"9gqy", "9gqy"},
    {"Kk", "Kk"},
    {"Vv", "Vv"},
    {"Ww", "Ww"},
    {"Xx", "Xx"},
    {"Zz", "Z"},
    {"bh", "bh"},
    {"\xE0\xE2", "\xE0\xE2"},
    {"\xE8\xE9\xEA\xEB", "\xE8\xE9\xEA\xEB"},
    {"\xF4\xF6", "\xF4\xF6"},
    {"\xF9\xFB\xFC", "\xF9\xFB\xFC"},
};

bool Among(std::string_view set, char c) { return c != '\0' && set.find(c) != std::string_view::npos; }

char Capital(char c) {
    const auto code = static_cast<std::uint8_t>(c);
    if (code >= 'a' && code <= 'z') return static_cast<char>(code - 32);
    if (code == 0x9C) return static_cast<char>(0x8C);
    // Accented small letters lie 0x20 above their capitals, so 0xE9 becomes 0xC9. The division
    // sign 0xF7 is left alone, as it would turn into the multiplication sign.
    if (code >= 0xE0 && code != 0xF7) return static_cast<char>(code - 0x20);
    return c;
}

char Small(char c) {
    const auto code = static_cast<std::uint8_t>(c);
    return code >= 'A' && code <= 'Z' ? static_cast<char>(code + 32) : c;
}

double BestSoFar() { return CurrentWordSearch().best; }

// Keeps the best candidate offered. The found flag lets the first one in whatever its score, and
// later ones must score strictly higher, so a tie keeps the earlier.
struct Choice {
    std::string spelling;
    double score = 0.0;
    bool found = false;

    void Offer(const std::string& candidate, double candidateScore) {
        if (!found || candidateScore > score) {
            spelling = candidate;
            score = candidateScore;
            found = true;
        }
    }
};

// The dictionary's spellings of the core, each rebuilt around it and scored
// against the shapes; capitals as the reading had them. A changed first
// letter is scored in both cases, the one the reading did not have kept only
// when it scores better: a capital misread as another capital ("Bvening")
// keeps its capital, a small letter misread as a capital loses it.
Choice ScoreSuggestions(const std::string& core, const std::string& prefix, const std::string& suffix, bool capitalised,
                        char firstOfReading, const ShapeList* word) {
    Choice choice;
    std::vector<std::string> suggestions;
    SuggestApprox(core, suggestions);
    for (const std::string& suggestion : suggestions) {
        std::string candidate = prefix + suggestion + suffix;
        // Every character needs a shape of its own; StringScore would give a candidate of another
        // length 0, and the first such offer would still count as found.
        if (candidate.size() != static_cast<std::size_t>(ShapeListCount(word))) continue;
        std::string upper = candidate;
        upper[0] = Capital(upper[0]);
        const std::string& asRead = capitalised ? upper : candidate;
        const std::string& otherCase = capitalised ? candidate : upper;
        choice.Offer(asRead, StringScore(asRead, word));
        // The first letter passed in is already small, as the suggestions are. For "Bvening", b
        // differs from the e of "evening", so both "Evening" and "evening" are scored; when the
        // letters agree, only the case as read is.
        if (candidate[0] != firstOfReading) choice.Offer(otherCase, StringScore(otherCase, word));
    }
    return choice;
}

}  // namespace

double StringScore(const std::string& spelling, const ShapeList* word) {
    const int n = ShapeListCount(word);
    if (n == 0 || spelling.size() != static_cast<std::size_t>(n)) return 0.0;
    double sum = 0.0;
    for (int k = 0; k < n; ++k) {
        const Shapestruct* shape = ShapeListGet(word, k);
        const auto c = static_cast<std::uint8_t>(spelling[static_cast<std::size_t>(k)]);
        // The shape's own reading counts with its score, any other character with its score in the
        // shape's table. Shapes giving 0.9, 0.8 and 0.4 make a mean of 0.7.
        sum += ShapeChar(shape) == c ? ShapeScore(shape) : ShapeTableScore(shape, c);
    }
    return sum / n;
}

int AreConfusable(std::uint8_t current, std::uint8_t candidate) {
    for (const auto& [candidates, currents] : kConfusions) {
        // The first row listing the candidate decides, and rows work one way: s may become e,
        // since the row of e lists s, but e may not become s on this ground alone.
        if (Among(candidates, static_cast<char>(candidate))) return Among(currents, static_cast<char>(current)) ? 1 : 0;
    }
    return 0;
}

// Refuses capitals and the listed punctuation only, so digits and the empty string pass.
int IsPlainLowercase(const std::string& spelling) {
    for (const char c : spelling) {
        if (IsCapitalLetter(static_cast<std::uint8_t>(c)) || Among("!',-.:;?", c)) return 0;
    }
    return 1;
}

int MatchShortWord(const ShapeList* word, std::string* spelling, double* score) {
    std::vector<std::string_view> words;
    switch (OcrGetLanguage()) {
    case kLanguageEnglish: words.assign(std::begin(kEnglishShortWords), std::end(kEnglishShortWords)); break;
    case kLanguageDutch: words.assign(std::begin(kDutchShortWords), std::end(kDutchShortWords)); break;
    // Any language other than English and Dutch, including none, uses the French list.
    default: words.assign(std::begin(kFrenchShortWords), std::end(kFrenchShortWords)); break;
    }
    Choice choice;
    for (const std::string_view listed : words) {
        std::string candidate(listed);
        choice.Offer(candidate, StringScore(candidate, word));
        // The same string is changed step by step, giving "an", "An" and "AN" in turn. When the
        // word does not have two shapes, all of them score 0.
        candidate[0] = Capital(candidate[0]);
        choice.Offer(candidate, StringScore(candidate, word));
        candidate[1] = Capital(candidate[1]);
        choice.Offer(candidate, StringScore(candidate, word));
    }
    if (!choice.found || choice.score <= BestSoFar()) return 0;
    *spelling = choice.spelling;
    *score = choice.score;
    return 1;
}

int BestApprox(int wordCase, std::string* spelling, const ShapeList* word, double* score) {
    const std::size_t n = spelling->size();
    const int language = OcrGetLanguage();
    // Short words, other cases and words with a hyphen, slash or opening bracket skip the
    // near-spelling search and get at most one changed character. The case is passed on as the
    // choice of alphabet, where 0 means capitals.
    if (wordCase != kCaseMinus || n <= 4 || spelling->find_first_of("-/(") != std::string::npos) {
        return TrySingleSubstitution(spelling, word, wordCase, score);
    }
    std::string reading = *spelling;
    const bool capitalised = IsCapitalLetter(static_cast<std::uint8_t>(reading[0]));
    // The elisions and the core are compared in small letters; the capital is remembered and
    // restored on the candidates.
    if (capitalised) reading[0] = Small(reading[0]);

    // Elisions in front, the possessive or punctuation behind.
    std::string prefix;
    if (language == kLanguageFrench) {
        const auto startsWith = [&reading](std::string_view start) { return reading.rfind(start, 0) == 0; };
        for (const std::string_view elision : {"lorsqu'", "jusqu'"}) {
            // At least eight characters leave a letter or mark after the seven of "lorsqu'". The
            // empty test in each step lets only one elision be taken.
            if (prefix.empty() && n >= 8 && startsWith(elision)) prefix = elision;
        }
        if (prefix.empty() && startsWith("qu'")) prefix = "qu'";
        for (const std::string_view elision : {"l'", "j'", "s'", "d'", "c'", "t'"}) {
            if (prefix.empty() && n >= 3 && startsWith(elision)) prefix = elision;
        }
    }
    std::string suffix;
    // The possessive is removed because the dictionary builder refuses English words ending in it.
    // In "dog's." the second test takes the last three characters, leaving "dog" as the core, and
    // the ending is put back on each suggestion before scoring.
    if (language == kLanguageEnglish && n >= 2 && reading.compare(n - 2, 2, "'s") == 0) {
        suffix = "'s";
    } else if (language == kLanguageEnglish && n >= 3 && reading.compare(n - 3, 2, "'s") == 0 && Among(".,?!;:", reading[n - 1])) {
        suffix = reading.substr(n - 3);
    } else if (Among(".,?!;:)", reading[n - 1])) {
        suffix = reading.substr(n - 1);
    }
    // Nothing may remain between the two ends: French "lorsqu'." has a prefix of seven and a
    // suffix of one, all its eight characters.
    if (prefix.size() + suffix.size() >= n) return TrySingleSubstitution(spelling, word, 1, score);
    const std::string core = reading.substr(prefix.size(), n - prefix.size() - suffix.size());
    // A capital or punctuation inside the core, such as a second apostrophe, leaves the
    // near-spelling search out; the reading still gets the one-character attempt.
    if (!IsPlainLowercase(core)) return TrySingleSubstitution(spelling, word, 1, score);

    const char first = reading[0];
    const Choice plain = ScoreSuggestions(core, prefix, suffix, capitalised, first, word);
    bool taken = false;
    if (plain.found && plain.score > BestSoFar()) {
        *spelling = plain.spelling;
        *score = plain.score;
        taken = true;
    }
    if (suffix == "!") {
        // The '!' may be an l.
        const Choice withL = ScoreSuggestions(core + 'l', prefix, "", capitalised, first, word);
        // This result replaces the one above only if it beats that as well as the best so far.
        if (withL.found && withL.score > BestSoFar() && (!plain.found || withL.score > plain.score)) {
            *spelling = withL.spelling;
            *score = withL.score;
            taken = true;
        }
    }
    return taken ? 1 : 0;
}

int TrySingleSubstitution(std::string* spelling, const ShapeList* word, int useLowerCase, double* score) {
    const std::size_t n = spelling->size();
    if (n == 0 || n != static_cast<std::size_t>(ShapeListCount(word))) return 0;
    const std::string_view alphabet = useLowerCase == 0                          ? kCapitals
                                      : OcrGetLanguage() == kLanguageEnglish ? kEnglishSmall
                                                                               : kOtherSmall;
    // The changed spellings are looked up as at a line's end, where a final
    // hyphen may close any prefix of a word: a reading that passes that look-up
    // itself (a syllable such as "twin-" inside a line) is not corrected.
    if (IsInDict(*spelling, 1)) return 0;
    // The mean of the unchanged reading is the base from which each substitution's score is worked
    // out.
    const double a = StringScore(*spelling, word);
    Choice choice;
    std::string changed = *spelling;
    for (std::size_t i = 0; i < n; ++i) {
        const Shapestruct* shape = ShapeListGet(word, static_cast<int>(i));
        const auto current = static_cast<std::uint8_t>((*spelling)[i]);
        const bool last = i == n - 1;
        for (const char c : alphabet) {
            const auto code = static_cast<std::uint8_t>(c);
            if (code == current) continue;
            // Marks are tried only where they can stand: sentence punctuation and a closing
            // bracket at the end, an opening bracket at the start, hyphen and slash strictly
            // inside. The apostrophe may go anywhere.
            if (Among("!,.:;?", c) && !last) continue;
            if (Among("-/", c) && (i == 0 || last)) continue;
            if (c == '(' && i != 0) continue;
            if (c == ')' && !last) continue;
            // A character is tried only with some ground for it: a table score above 0.025, the
            // same for its capital at the start of a small-letter word, a poorly read shape, or a
            // known confusion with the present character.
            const bool evidence = ShapeTableScore(shape, code) > 0.025 ||
                                  (i == 0 && useLowerCase == 1 && ShapeTableScore(shape, static_cast<std::uint8_t>(Capital(c))) > 0.025) ||
                                  ShapeRawScore(shape) < 0.05 || AreConfusable(current, code);
            if (!evidence) continue;
            // Only one term of the sum changes, so the word is not scored again. With a mean of
            // 0.8 over five shapes, replacing a character worth 0.5 by one worth 0.75 gives (4 −
            // 0.5 + 0.75) / 5 = 0.85.
            const double candidate =
                (a * static_cast<double>(n) - ShapeTableScore(shape, current) + ShapeTableScore(shape, code)) / static_cast<double>(n);
            // Candidates that cannot win are dropped before the dictionary look-up, so each one
            // that passes it becomes the new choice.
            if ((choice.found && candidate <= choice.score) || candidate <= BestSoFar()) continue;
            changed[i] = c;
            if (IsInDict(changed, 1)) choice.Offer(changed, candidate);
            // The character is put back before the next trial; otherwise changes would pile up and
            // more than one position would differ from the reading.
            changed[i] = static_cast<char>(current);
        }
    }
    if (!choice.found) return 0;
    *spelling = choice.spelling;
    *score = choice.score;
    return 1;
}

}  // namespace lyr
