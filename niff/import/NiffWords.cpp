/*
 * Turns short texts into numbers and parts. The ending, tempo and chord functions keep no state,
 * and their word tests ignore case. The chord parser eats one view from the front, so its steps
 * depend on their order. The lyric table does keep state: what is left of a text waits under its
 * key for the next call.
 */
#include "niff/import/NiffWords.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace lyr {
namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

bool SameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool StartsWithWord(std::string_view text, std::string_view word) {
    return text.size() >= word.size() && SameWord(text.substr(0, word.size()), word);
}

// Takes a root off the front of `text`: its letter, then a "#" or "b".
int TakeRoot(std::string_view& text) {
    // Without a root letter the result is 0 and `text` stays whole, so the caller parses on from
    // the same character.
    if (text.empty()) return 0;
    static constexpr std::string_view kLetters = "CDEFGAB";
    const auto at = kLetters.find(static_cast<char>(std::toupper(static_cast<unsigned char>(text.front()))));
    if (at == std::string_view::npos) return 0;
    int root = static_cast<int>(at) + 1;
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '#') {
        root += 0x40;
        text.remove_prefix(1);
    } else if (!text.empty() && text.front() == 'b') {
        root += 0x80;
        text.remove_prefix(1);
    }
    return root;
}

}  // namespace

NiffEnding NiffEndingNumbers(std::string_view text) {
    int first = 0, last = 0;
    for (char c : text) {
        // Digits count one by one and 0 is skipped, so "1.2.3." gives first 1 and last 3, a count
        // of 3.
        if (c < '1' || c > '9') continue;
        if (first == 0) first = c - '0';
        last = c - '0';
    }
    if (first == 0) first = 1;
    // A falling text such as "3.-1." counts as the single ending 3, which keeps the count at 1 or
    // more.
    if (last < first) last = first;
    return {first, last - first + 1};
}

int NiffTempoWord(std::string_view text) {
    static constexpr std::array<std::string_view, 8> kWords{"Lento",   "Largo",      "Adagio", "Andante",
                                                           "Allegro", "Allegretto", "Presto", "Prestissimo"};
    text = Trim(text);
    for (std::size_t i = 0; i < kWords.size(); ++i)
        if (SameWord(text, kWords[i])) return static_cast<int>(i) + 1;
    return 0;
}

NiffTempoSpanner NiffTempoSpannerWord(std::string_view text) {
    text = Trim(text);
    // The whole trimmed text must match, so the abbreviations need their full stop.
    if (SameWord(text, "Rit.") || SameWord(text, "Ritenuto")) return {"ritt", 16};
    if (SameWord(text, "Accel.") || SameWord(text, "Accelerando")) return {"acct", 4};
    if (SameWord(text, "Decel.")) return {"acct", 8};
    return {};
}

NiffChordParts NiffChordName(std::string_view text) {
    std::string name(Trim(text));
    // Must come before the root is taken, as TakeRoot knows a flat only as "b".
    std::replace(name.begin(), name.end(), '@', 'b');
    std::string_view rest = name;
    NiffChordParts parts;
    parts.root = TakeRoot(rest);
    // Longer spellings stand before their own beginnings; with "m" first, "maj7" would leave "aj7"
    // behind. The part is cut from the text, so it keeps the case it was written in.
    for (std::string_view quality : {"maj", "ma", "min", "mi", "m", "dim", "aug"}) {
        if (StartsWithWord(rest, quality)) {
            parts.quality = std::string(rest.substr(0, quality.size()));
            rest.remove_prefix(quality.size());
            break;
        }
    }
    if (StartsWithWord(rest, "sus")) {
        parts.extension = std::string(rest.substr(0, 3));
        rest.remove_prefix(3);
    } else {
        std::size_t digits = 0;
        while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits]))) ++digits;
        parts.extension = std::string(rest.substr(0, digits));
        rest.remove_prefix(digits);
    }
    const auto slash = rest.find('/');
    // "F#m7b5/A" gives root 4 + 0x40, quality "m", extension "7", alteration "b5" and bass 6.
    // Without a slash the alteration takes all that is left.
    parts.alteration = std::string(rest.substr(0, slash));
    if (slash != std::string_view::npos) {
        rest.remove_prefix(slash + 1);
        parts.bass = TakeRoot(rest);
    }
    return parts;
}

std::string NiffLyricTable::TakeSyllable(int key, std::string_view text, bool& last) {
    // A new text replaces what was still waiting under the key; an empty one goes on with it.
    if (!text.empty()) m_rest[key] = std::string(text);
    const auto entry = m_rest.find(key);
    last = true;
    if (entry == m_rest.end()) return {};
    std::string& stored = entry->second;
    const auto join = stored.find("\\-");
    if (join == std::string::npos) {
        // Moved out before the erase, which destroys the string `stored` refers to.
        std::string syllable = std::move(stored);
        m_rest.erase(entry);
        return syllable;
    }
    std::string syllable = stored.substr(0, join);
    stored.erase(0, join + 2);
    // A text ending in the joiner, such as "la\-", leaves nothing behind, so "la" already counts
    // as last.
    last = stored.empty();
    if (last) m_rest.erase(entry);
    return syllable;
}

}  // namespace lyr
