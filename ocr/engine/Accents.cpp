/*
 * Converts accented letters between one byte and a base letter followed by a mark, using a single
 * table searched in both directions. Each base and mark pair stands in it once, so splitting a
 * letter and joining the result gives the same letter back. Capitals are not in the table and pass
 * through unchanged.
 */
#include "ocr/engine/Accents.h"

namespace lyr {

namespace {

struct Split {
    std::uint8_t letter;
    std::uint8_t base;
    std::uint8_t mark;
};

constexpr Split kSplits[] = {
    {0xE0, 'a', '`'}, {0xE8, 'e', '`'}, {0xF9, 'u', '`'},
    {0xE9, 'e', '\''},
    {0xE2, 'a', '^'}, {0xEA, 'e', '^'}, {0xEE, 'i', '^'}, {0xF4, 'o', '^'}, {0xFB, 'u', '^'},
    {0xE4, 'a', '"'}, {0xEB, 'e', '"'}, {0xEF, 'i', '"'}, {0xF6, 'o', '"'}, {0xFC, 'u', '"'},
    {0xE7, 'c', ','},
};

}  // namespace

bool IsAccentMark(std::uint8_t c) { return c == '"' || c == '\'' || c == ',' || c == '^' || c == '`'; }

// The outputs are written only when the letter is found.
bool SplitAccent(std::uint8_t letter, std::uint8_t* base, std::uint8_t* mark) {
    for (const Split& split : kSplits) {
        if (split.letter != letter) continue;
        *base = split.base;
        *mark = split.mark;
        return true;
    }
    return false;
}

// Zero can mean "no pair" because no letter in the table has that code.
std::uint8_t JoinAccent(std::uint8_t base, std::uint8_t mark) {
    for (const Split& split : kSplits) {
        if (split.base == base && split.mark == mark) return split.letter;
    }
    return 0;
}

bool IsAccentableLetter(std::uint8_t c) { return c == 'a' || c == 'c' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

std::string DecomposeAccents(std::string_view word) {
    std::string out;
    out.reserve(word.size() * 2);
    for (const char c : word) {
        std::uint8_t base = 0;
        std::uint8_t mark = 0;
        if (SplitAccent(static_cast<std::uint8_t>(c), &base, &mark)) {
            out += static_cast<char>(base);
            out += static_cast<char>(mark);
        } else {
            out += c;
        }
    }
    return out;
}

// A pair is joined wherever it stands, so "c," becomes one letter even if the comma was
// punctuation. The last character has no follower and is copied.
std::string RecomposeAccents(std::string_view word) {
    std::string out;
    out.reserve(word.size());
    for (std::size_t k = 0; k < word.size(); ++k) {
        const std::uint8_t joined = k + 1 < word.size()
            ? JoinAccent(static_cast<std::uint8_t>(word[k]), static_cast<std::uint8_t>(word[k + 1]))
            : 0;
        if (joined) {
            out += static_cast<char>(joined);
            ++k;
        } else {
            out += word[k];
        }
    }
    return out;
}

}  // namespace lyr
