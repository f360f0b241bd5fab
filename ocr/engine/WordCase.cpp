/*
 * Decides what kind of word a recognised shape list is, then re-decides its characters to suit.
 * VoteWordCase adds up shares weighted by raw score; ApplyWordCase hands the shapes to
 * RecaseCharacter, which raises the table scores of look-alikes, divides each table score by a
 * penalty for the kind and the position, and takes the highest quotient. In lower-case words the
 * initial is then settled by its height. The slant test works apart from this, on a point image of
 * the word. The hyphen prefix is state kept between calls: its text counts only while the pending
 * flag is set.
 */
#include "ocr/engine/WordCase.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include "imaging/library/PointImage.h"
#include "ocr/engine/Dictionary.h"
#include "ocr/engine/OcrAlphabet.h"

namespace lyr {

namespace {

constexpr int kMostPrefixChars = 26;

// Zero, the code of a shape without a result, belongs to no set.
bool In(std::string_view set, std::uint8_t code) { return code != 0 && set.find(static_cast<char>(code)) != std::string_view::npos; }

// Per symbol of the alphabet: the score a character's table gives it.
double& TableScore(CharResult& result, char symbol) {
    // The index is used without a range check, unlike in ShapeTableScore, so the symbol has to be
    // in the alphabet.
    return result.scores[static_cast<std::size_t>(OcrSymbolIndex(static_cast<std::uint8_t>(symbol)))];
}

// s(to) ← (s(to) + r) / 2.
void Boost(CharResult& result, char to) { TableScore(result, to) = (TableScore(result, to) + result.rawScore) / 2; }

// Where a character stands in its word, for the divisors. A neighbour that is missing or
// unclassified stays a space, which matches none of the sets or letters the divisors compare with.
struct Place {
    int position = 0;
    int length = 0;
    std::uint8_t previous = ' ';
    std::uint8_t next = ' ';
    WordCase wordCase = kCaseOther;
    int language = kLanguageNone;

    bool Last() const { return position == length - 1; }
    bool NextToLast() const { return position == length - 2; }
    bool ThirdFromLast() const { return position == length - 3; }
};

constexpr std::string_view kStops = "!,.:;?";

// An apostrophe costs nothing near either end of the word: o'clock (position 1), qu'il in French
// (position 2), don't (next to last), dogs' (last). Elsewhere it is divided by 20.
double ApostropheDivisor(const Place& at) {
    const bool allowed = at.position <= 1 || (at.position == 2 && at.language == kLanguageFrench) || at.NextToLast() || at.Last();
    return allowed ? 1.0 : 20.0;
}

// Divisors of ( ) - / in a word of capitals or of small letters.
double BracketDivisor(std::uint8_t code, const Place& at) {
    if (code == '(') return at.position == 0 ? 1.5 : 20.0;
    if (code == ')') {
        if (at.Last()) return 1.5;
        // A closing bracket may be followed by one stop, as in "(word)."; anywhere further inside
        // it is as good as ruled out.
        if (at.NextToLast()) return In(kStops, at.next) ? 1.5 : 20.0;
        return 20.0;
    }
    return at.position == 0 ? 20.0 : 1.1;  // - /
}

// A divisor of 1 means the character fits, 20 that it wins only if the others score next to
// nothing: 0.9 / 20 = 0.045 loses to a capital at 0.1.
double CapitalsDivisor(std::uint8_t code, const Place& at) {
    if (IsCapitalLetter(code)) return 1.0;
    if (code == '.') {
        if (at.wordCase == kCaseAbbrev || at.Last()) return 1.0;
        // Lets an ellipsis end the word. In "WAIT..." (length 7) the stops at positions 4 and 5
        // get 1.2 and the last one, handled above, gets 1.
        return at.next == '.' && at.position >= at.length - 3 ? 1.2 : 20.0;
    }
    if (In(kStops, code)) return at.Last() ? 1.0 : 20.0;
    if (code == '\'') return ApostropheDivisor(at);
    if (In("()-/", code)) return BracketDivisor(code, at);
    return 20.0;
}

double SmallDivisor(std::uint8_t code, const Place& at) {
    if (IsSmallLetter(code)) return 1.0;
    if (IsCapitalLetter(code)) {
        // A capital is free at the start, after an opening bracket or quote, and after an
        // apostrophe at position 2, as in l'Europe or O'Neill. Elsewhere it is divided by 5, not
        // 20, so a strong capital can still stand inside a small-letter word.
        const bool initial = at.position == 0 || (at.position == 1 && In("(['", at.previous)) ||
                             (at.position == 2 && at.previous == '\'');
        return initial ? 1.0 : 5.0;
    }
    if (code == '.') {
        if (at.Last()) return 1.0;
        return at.next == '.' && at.position >= at.length - 3 ? 1.2 : 20.0;
    }
    if (In(kStops, code)) return at.Last() ? 1.0 : 20.0;
    if (code == '\'') return ApostropheDivisor(at);
    if (In("()-/", code)) return BracketDivisor(code, at);
    return 20.0;
}

std::uint8_t Lower(std::uint8_t code) { return code >= 'A' && code <= 'Z' ? static_cast<std::uint8_t>(code + 32) : code; }

// Digits are free and number punctuation is nearly so; $ and ( must come first, % and ) last.
// Letters pass only as a French F at the end or as part of an English ordinal, judged by the
// neighbours.
double DigitsDivisor(std::uint8_t code, const Place& at) {
    if (IsDigitChar(code)) return 1.0;
    if (In("*+,-./:", code)) return 1.1;
    if (In("$(", code)) return at.position == 0 ? 1.1 : 20.0;
    if (In("%)", code)) return at.Last() ? 1.1 : 20.0;
    if (code == 'F') return at.Last() && at.language == kLanguageFrench ? 1.1 : 20.0;
    if (at.language != kLanguageEnglish) return 20.0;
    // The letters of ordinals: 1st 2nd 3rd 4th, in either case.
    const bool small = code >= 'a' && code <= 'z';
    // The neighbour must have the case of the candidate itself: a small h asks for a small t
    // before it, a capital H for a capital T.
    const auto same = [small](std::uint8_t neighbour, char letter) {
        return neighbour == static_cast<std::uint8_t>(small ? letter : letter - 32);
    };
    // The one place of slack leaves room for a stop after the ordinal: in "4th" the h is last, in
    // "4th." next to last.
    const bool endOrBefore = at.Last() || at.NextToLast();
    const bool beforeOrTwoBefore = at.NextToLast() || at.ThirdFromLast();
    switch (Lower(code)) {
    case 'd':
        return endOrBefore && (small ? (same(at.previous, 'n') || same(at.previous, 'r'))
                                     : (same(at.previous, 'n') || same(at.previous, 'd')))
                   ? 1.0
                   : 20.0;
    case 'h': return endOrBefore && same(at.previous, 't') ? 1.0 : 20.0;
    case 'n': return beforeOrTwoBefore && same(at.next, 'd') ? 1.0 : 20.0;
    case 's': return beforeOrTwoBefore && same(at.next, 't') ? 1.0 : 20.0;
    case 't':
        // A t serves two suffixes: before h as in 4th, after s as in 1st.
        return (beforeOrTwoBefore && same(at.next, 'h')) || (endOrBefore && same(at.previous, 's')) ? 1.0 : 20.0;
    default: return 20.0;
    }
}

// Raises the capitals that a non-capital reading resembles. A '0' with raw score 0.9 and a table
// score of 0.3 for O lifts O to 0.6. The new values stay in the result's score table, and the
// symbol is left for RecaseCharacter to choose.
void CapitalsBoosts(CharResult& result) {
    const std::uint8_t code = result.symbol;
    const double r = result.rawScore;
    if (In("!()1]l{}", code)) Boost(result, 'I');
    if (In("$5s", code)) Boost(result, 'S');
    if (In("0o", code)) Boost(result, 'O');
    if (In("2z", code)) Boost(result, 'Z');
    if (code == 'c') Boost(result, 'C');
    if (code == 'p') Boost(result, 'P');
    if (code == 'u') Boost(result, 'U');
    if (code == 'v') Boost(result, 'V');
    if (code == 'x') Boost(result, 'X');
    if (code == '[') {
        Boost(result, 'I');
        // E is pulled two thirds of the way to the raw score, further than the half of a Boost:
        // with r = 0.9 and E at 0.3 it becomes (1.8 + 0.3) / 3 = 0.7.
        TableScore(result, 'E') = (2 * r + TableScore(result, 'E')) / 3;
    }
}

void SmallBoosts(CharResult& result, int position) {
    const std::uint8_t code = result.symbol;
    const double r = result.rawScore;
    if (In("!)1I]}", code)) {
        Boost(result, 'l');
        // The less likely look-alike gets a weaker pull, a quarter of the way: with r = 0.8 and t
        // at 0.2 it becomes (0.8 + 0.6) / 4 = 0.35, while l moves half way.
        TableScore(result, 't') = (r + 3 * TableScore(result, 't')) / 4;
    }
    if (In("([{", code)) {
        Boost(result, 'l');
        Boost(result, 't');
    }
    if (code == '$') {
        Boost(result, 's');
        if (position == 0) Boost(result, 'S');
    }
    if (In("0OQ", code)) Boost(result, 'o');
    if (In("2Z", code)) Boost(result, 'z');
    if (In("5S", code)) Boost(result, 's');
    if (code == '9') Boost(result, 'g');
    if (code == ';') TableScore(result, 'i') = (r + 2 * TableScore(result, 'i')) / 3;
    if (code == 'C') Boost(result, 'c');
    if (code == 'J') TableScore(result, 'l') = (r + 3 * TableScore(result, 'l')) / 4;
    if (code == 'P') Boost(result, 'p');
    if (code == 'U') Boost(result, 'u');
    if (code == 'V') Boost(result, 'v');
    if (code == 'X') Boost(result, 'x');
}

void DigitsBoosts(CharResult& result) {
    const std::uint8_t code = result.symbol;
    if (code == 'B') Boost(result, '8');
    if (In("I]il", code)) Boost(result, '1');
    if (In("Oo", code)) Boost(result, '0');
    if (code == 'S') Boost(result, '5');
}

// The vote's four shares.
struct Shares {
    double upper = 0;
    double lower = 0;
    double digit = 0;
    double other = 0;
    double total = 0;
    // A plain count, not weighted by score; the abbreviation test compares it with the number of
    // characters.
    int periods = 0;
};

// Adds one character's weight r to the shares, split where its shape fits several kinds. The total
// is left to the caller, which must add r itself before the shares are divided by it.
void VoteCharacter(Shares& v, std::uint8_t c, double r, int position, int n) {
    const bool first = position == 0;
    const bool last = position == n - 1;
    const auto add = [&v, r](double upper, double lower, double digit, double other) {
        v.upper += upper * r;
        v.lower += lower * r;
        v.digit += digit * r;
        v.other += other * r;
    };
    // Counted before the switch, because its cases return.
    if (c == '.') ++v.periods;
    switch (c) {
    case '0': add(0.4, 0.1, 0.5, 0); return;
    case '1': add(0.3, 0.35, 0.35, 0); return;
    case 'I': add(0.5, 0.35, 0.15, 0); return;
    case 'O': add(0.5, 0.1, 0.4, 0); return;
    case 'l': add(0.2, 0.45, 0.35, 0); return;
    case '$': first ? add(0, 0, 1, 0) : add(0, 0, 0, 1); return;
    case '%': last ? add(0, 0, 1, 0) : add(0, 0, 0, 1); return;
    case '\'':
        (position <= 1 || position >= n - 2) ? add(1.0 / 3, 1.0 / 3, 0, 1.0 / 3) : add(0, 0, 0, 1);
        return;
    case '-':
    case '/': (first || last) ? add(0, 0, 0, 0.25) : add(0.25, 0.25, 0.25, 0.25); return;
    case '!':
    case '[':
    case ']': add(0.25, 0.25, 0.25, 0.25); return;
    case '.':
    case ',':
        if (last) add(1.0 / 3, 1.0 / 3, 0, 1.0 / 3);
        else if (first) add(0, 0, 0, 1);
        else add(0, 0, 0.5, 0.5);
        return;
    case ';':
    case '?': last ? add(1.0 / 3, 1.0 / 3, 0, 1.0 / 3) : add(0, 0, 0, 1); return;
    default: break;
    }
    // A leading capital says little, since small-letter words start with one too, so it counts
    // half for each kind. Further in, a capital speaks for capitals alone.
    if (IsCapitalLetter(c)) first ? add(0.5, 0.5, 0, 0) : add(1, 0, 0, 0);
    else if (IsSmallLetter(c)) add(0, 1, 0, 0);
    else if (IsDigitChar(c)) add(0, 0, 1, 0);
    else add(0, 0, 0, 1);
}

// English ordinals (1st, 2nd, 3rd, 4th, 21st.): the characters before the
// suffix are counted into the total and the digit share first; true when
// they decide the word is a number.
bool OrdinalVote(const ShapeList* word, Shares& v) {
    // For "21st." n is 5 and the stop moves end to 4, so x, y, z are 1, s, t and the loop below
    // sums the 2 and the 1. x may also be a look-alike, so "lst" passes as 1st.
    const int n = ShapeListCount(word);
    if (n < 3) return false;
    int end = n;  // one past z
    if (n > 3 && In(kStops, ShapeChar(ShapeListGet(word, n - 1)))) end = n - 1;
    const std::uint8_t x = ShapeChar(ShapeListGet(word, end - 3));
    const std::uint8_t y = ShapeChar(ShapeListGet(word, end - 2));
    const std::uint8_t z = ShapeChar(ShapeListGet(word, end - 1));
    const auto suffix = [y, z](const char* two) { return y == static_cast<std::uint8_t>(two[0]) && z == static_cast<std::uint8_t>(two[1]); };
    const bool ordinal = (In("1l[]!I", x) && suffix("st")) || (In("2Zz", x) && suffix("nd")) || (x == '3' && suffix("rd")) ||
                         (In("1234567890Oo1l[]!I2zS$", x) && suffix("th"));
    if (!ordinal) return false;
    for (int k = 0; k < end - 2; ++k) {
        const Shapestruct* shape = ShapeListGet(word, k);
        const double r = ShapeRawScore(shape);
        v.total += r;
        const std::uint8_t c = ShapeChar(shape);
        if (IsDigitChar(c) || In("Oo1l[]!I2zS$", c)) v.digit += r;
    }
    // At least half the raw score before the suffix must come from digits or their look-alikes.
    // The sums stay in v even when the answer is false, and the main vote then adds to them.
    return v.total > 0 && v.digit / v.total >= 0.5;
}

std::string g_prefix;
// Tells whether g_prefix is current; clearing resets this flag and leaves the old text in place.
bool g_prefixPending = false;

}  // namespace

// Only A to Z: an accented capital belongs to neither letter class.
bool IsCapitalLetter(std::uint8_t code) { return code >= 'A' && code <= 'Z'; }

bool IsSmallLetter(std::uint8_t code) {
    return (code >= 'a' && code <= 'z') || In("\xE0\xE2\xE6\xE7\xE8\xE9\xEA\xEB\xEE\xEF\xF4\xF6\xF9\xFB\xFC\x9C", code);
}

bool IsDigitChar(std::uint8_t code) { return code >= '0' && code <= '9'; }

// Accepts a null shape, which the recasing relies on for the neighbours at a word's ends. The
// score readers below pass the shape on untested.
std::uint8_t ShapeChar(const Shapestruct* shape) {
    const CharResult* result = shape ? ShapeResult(shape) : nullptr;
    return result ? result->symbol : 0;
}

double ShapeScore(const Shapestruct* shape) {
    const CharResult* result = ShapeResult(shape);
    return result ? result->score : 0.0;
}

double ShapeRawScore(const Shapestruct* shape) {
    const CharResult* result = ShapeResult(shape);
    return result ? result->rawScore : 0.0;
}

double ShapeTableScore(const Shapestruct* shape, std::uint8_t code) {
    const CharResult* result = ShapeResult(shape);
    const int index = OcrSymbolIndex(code);
    if (!result || index >= kOcrSymbolCount) return 0.0;
    return result->scores[static_cast<std::size_t>(index)];
}

// Gives one character per shape, so position k in the text is shape k; the dictionary correction
// maps a spelling back onto the shapes that way. An unclassified shape contributes a zero
// character.
std::string ShapeListText(const ShapeList* word) {
    std::string text;
    for (const Shapestruct* shape : word->items) text += static_cast<char>(ShapeChar(shape));
    return text;
}

// The special cases come first, then the weighted vote, whose tests run in a fixed order. A single
// character has no word around it to judge by and stays kCaseOther.
WordCase VoteWordCase(const ShapeList* word) {
    const int n = ShapeListCount(word);
    if (n <= 1) return kCaseOther;
    const int language = OcrGetLanguage();
    Shares v;
    if (language == kLanguageEnglish && OrdinalVote(word, v)) return kCaseDigit;
    if (language == kLanguageFrench && n == 2) {
        const Shapestruct* s0 = ShapeListGet(word, 0);
        const Shapestruct* s1 = ShapeListGet(word, 1);
        if (In("iI1![]l", ShapeChar(s0)) && In("iI1![]l", ShapeChar(s1))) {
            // Two upright strokes can be "il" or "11", so the table scores decide: ones at 0.4 +
            // 0.5 = 0.9 lose to letters at 0.6 + 0.5 = 1.1, and a tie goes to the digits.
            const double ones = ShapeTableScore(s1, '1') + ShapeTableScore(s0, '1');
            const double letters = std::max(ShapeTableScore(s0, 'i'), ShapeTableScore(s0, 'I')) + ShapeTableScore(s1, 'l');
            return ones < letters ? kCaseMinus : kCaseDigit;
        }
    }
    for (int k = 0; k < n; ++k) {
        const Shapestruct* shape = ShapeListGet(word, k);
        const double r = ShapeRawScore(shape);
        v.total += r;
        VoteCharacter(v, ShapeChar(shape), r, k, n);
    }
    // With no raw score at all the shares stay 0 and no share test below passes, so IsDigitWord
    // has the last word.
    if (v.total != 0) {
        v.upper /= v.total;
        v.lower /= v.total;
        v.digit /= v.total;
        v.other /= v.total;
    }
    if (v.lower > 0.5) return kCaseMinus;
    // Tested before plain capitals, with a lower bar, because the periods dilute the share:
    // "U.S.A." with equal scores has 3 periods in 6 characters and an upper share of 2.83 / 6 =
    // 0.47.
    if (v.periods > 1 && static_cast<double>(v.periods) / n > 0.3 && v.upper > 0.3) return kCaseAbbrev;
    if (v.upper > 0.5) return kCaseMajus;
    if (v.digit > 0.5) return kCaseDigit;
    // Catches numbers made of ambiguous digits: "10" with equal scores has a digit share of (0.35
    // + 0.5) / 2 = 0.425, short of the bar above.
    if (IsDigitWord(word)) return kCaseDigit;
    return kCaseOther;
}

// A character that already fits the kind returns early, with its table and score untouched.
// Otherwise the look-alikes are boosted first, then the whole alphabet competes on table score
// divided by divisor. The winner may be the old symbol again, and its score becomes the quotient,
// penalty included.
void RecaseCharacter(Shapestruct* shape, const Shapestruct* next, int position, const Shapestruct* previous,
                     WordCase wordCase, int length) {
    CharResult* result = ShapeResult(shape);
    if (!result || wordCase == kCaseOther) return;
    const std::uint8_t code = result->symbol;
    double (*divisor)(std::uint8_t, const Place&) = nullptr;
    switch (wordCase) {
    case kCaseMajus:
    case kCaseAbbrev:
        if (IsCapitalLetter(code)) return;
        CapitalsBoosts(*result);
        divisor = CapitalsDivisor;
        break;
    case kCaseMinus:
        if (IsSmallLetter(code)) return;
        SmallBoosts(*result, position);
        divisor = SmallDivisor;
        break;
    case kCaseDigit:
        if (IsDigitChar(code) || In("$%,.", code)) return;
        DigitsBoosts(*result);
        divisor = DigitsDivisor;
        break;
    default: return;
    }
    Place at;
    at.position = position;
    at.length = length;
    if (previous && ShapeChar(previous)) at.previous = ShapeChar(previous);
    if (next && ShapeChar(next)) at.next = ShapeChar(next);
    at.wordCase = wordCase;
    at.language = OcrGetLanguage();
    const std::string_view alphabet = OcrAlphabet();
    int best = 0;
    // Starting below zero makes even a table of zeros choose a symbol, the alphabet's first, with
    // score 0. On equal quotients the earlier symbol stays.
    double bestQuotient = -1.0;
    for (int k = 0; k < kOcrSymbolCount; ++k) {
        const double quotient = result->scores[static_cast<std::size_t>(k)] /
                                divisor(static_cast<std::uint8_t>(alphabet[static_cast<std::size_t>(k)]), at);
        if (quotient > bestQuotient) {
            bestQuotient = quotient;
            best = k;
        }
    }
    result->symbol = static_cast<std::uint8_t>(alphabet[static_cast<std::size_t>(best)]);
    result->score = bestQuotient;
}

namespace {

// Letters whose capital is the small one drawn larger: only the size tells
// them apart, and the networks see the size only through the line's band,
// which a page's skew or speckle can blur.
constexpr std::string_view kSizeOnlyCapitals = "COSUVWXZ";
// Must keep the order of kSizeOnlyCapitals: an index found in one string is used to read the
// other.
constexpr std::string_view kSizeOnlySmall = "cosuvwxz";
constexpr std::string_view kXHeightLetters = "acemnorsuvwxz";

}  // namespace

void SizeWordInitial(ShapeList* word) {
    const int n = ShapeListCount(word);
    CharResult* first = ShapeResult(ShapeListGet(word, 0));
    if (!first) return;
    const std::size_t capital = kSizeOnlyCapitals.find(static_cast<char>(first->symbol));
    const std::size_t small = kSizeOnlySmall.find(static_cast<char>(first->symbol));
    if (capital == std::string_view::npos && small == std::string_view::npos) return;
    std::vector<int> heights;
    for (int k = 1; k < n; ++k) {
        const Shapestruct* shape = ShapeListGet(word, k);
        if (In(kXHeightLetters, ShapeChar(shape))) heights.push_back(ShapeHeight(shape));
    }
    if (heights.size() < 2) return;
    // The median resists a single badly cut letter. With heights 20, 21 and 22 it is 21: a small
    // initial of 26 (at least 25.2) becomes a capital, a capital of 23 (at most 23.1) becomes
    // small, and anything between the two limits keeps its case.
    std::nth_element(heights.begin(), heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2), heights.end());
    const double xHeight = heights[heights.size() / 2];
    const int height = ShapeHeight(ShapeListGet(word, 0));
    if (small != std::string_view::npos && height >= 1.2 * xHeight) first->symbol = static_cast<std::uint8_t>(kSizeOnlyCapitals[small]);
    if (capital != std::string_view::npos && height <= 1.1 * xHeight) first->symbol = static_cast<std::uint8_t>(kSizeOnlySmall[capital]);
}

// Works from left to right, so a character sees its previous neighbour already re-decided and its
// next one as first read. The sizing comes after the loop because it looks for small letters the
// loop may have just restored.
void ApplyWordCase(ShapeList* word, WordCase wordCase) {
    const int n = ShapeListCount(word);
    for (int k = 0; k < n; ++k) {
        RecaseCharacter(ShapeListGet(word, k), ShapeListGet(word, k + 1), k, ShapeListGet(word, k - 1), wordCase, n);
    }
    if (wordCase == kCaseMinus && n > 2) SizeWordInitial(word);
    // French elision read with a tall first stroke: l'.
    if (OcrGetLanguage() == kLanguageFrench && wordCase == kCaseMinus && n > 2 && ShapeChar(ShapeListGet(word, 1)) == '\'') {
        CharResult* first = ShapeResult(ShapeListGet(word, 0));
        if (first && In("I1i!", first->symbol)) first->symbol = 'l';
    }
}

// One letter outside the look-alikes refuses the word, wherever it stands, so the scan runs to the
// end before accepting. "1O0" gives 1, "10h" gives 0, and marks alone or an empty list give 0.
int IsDigitWord(const ShapeList* word) {
    bool evidence = false;
    for (const Shapestruct* shape : word->items) {
        const std::uint8_t c = ShapeChar(shape);
        const bool lookAlike = In("lIOo", c);
        if ((IsCapitalLetter(c) || IsSmallLetter(c)) && !lookAlike) return 0;
        if (IsDigitChar(c) || lookAlike) evidence = true;
    }
    return evidence ? 1 : 0;
}

namespace {

// Counts black pixels per column after the shear and averages the fullest columns, times 1000.
// Strokes that line up at slant k pile into few columns and score high; strokes that do not are
// spread thin.
int ShearScoreOf(const PointImage& points, double k) {
    const int width = points.m_nWidth;
    const int columns = static_cast<int>(std::floor((points.m_nHeight - 1) * k + width + 0.5));
    std::vector<int> counts(static_cast<std::size_t>(std::max(columns, 1)), 0);
    for (int y = 0; y < points.m_nHeight; ++y) {
        const int shift = static_cast<int>(std::floor(k * y + 0.5));
        const PointRow& row = points.m_pRows[y];
        for (int i = 0; i < row.m_nCount; ++i) {
            const int x = row.m_pPositions[i] + shift;
            if (x >= 0 && x < static_cast<int>(counts.size())) ++counts[static_cast<std::size_t>(x)];
        }
    }
    // Half the unsheared width, so for the slants tried on one image the average runs over the
    // same number of columns and the scores can be compared.
    const int m = std::min(width / 2, static_cast<int>(counts.size()));
    std::partial_sort(counts.begin(), counts.begin() + m, counts.end(), std::greater<>());
    double sum = 0;
    for (int i = 0; i < m; ++i) sum += counts[static_cast<std::size_t>(i)];
    // The 0.1 terms keep the division defined when m is 0, for an image less than two pixels wide.
    return static_cast<int>(std::floor((1000 * sum + 0.1) / (m + 0.1)));
}

}  // namespace

int ShearScore(const ImageObject* image, double k) {
    PointImage points;
    if (img2ptimg(&points, image) < 0) return 0;
    const int score = ShearScoreOf(points, k);
    FreePointImage(&points);
    return score;
}

// Makes the point image once and scores it upright and at three slants; a tie counts as upright.
// The answer 1 on failure only lets WordOcr try the italic networks, whose reading must still
// score higher to be kept.
int IsItalic(const ImageObject* image) {
    PointImage points;
    if (!image || img2ptimg(&points, image) < 0) return 1;
    const int upright = ShearScoreOf(points, 0.0);
    const bool italic = upright < ShearScoreOf(points, 0.2) || upright < ShearScoreOf(points, 0.25) ||
                        upright < ShearScoreOf(points, 1.0 / 3);
    FreePointImage(&points);
    return italic ? 1 : 0;
}

// The text keeps its final '-', which ProbaWord takes off for its second lookup. A word over the
// limit also cancels a prefix saved earlier, so a stale one is not joined to the next line.
void SaveHyphenPrefix(const ShapeList* word) {
    if (ShapeListCount(word) > kMostPrefixChars) {
        g_prefixPending = false;
        return;
    }
    g_prefix = ShapeListText(word);
    g_prefixPending = true;
}

bool HyphenPrefixPending() { return g_prefixPending; }

const std::string& HyphenPrefix() { return g_prefix; }

void ClearHyphenPrefix() { g_prefixPending = false; }

}  // namespace lyr
