/*
 * Holds the score words and phrase openers as constant tables, with the distance measure that
 * compares a read word to them. The measure folds case through its own Windows-1252 mapping, so
 * the result does not depend on the locale.
 */
#include "ocr/placement/ScoreWordTable.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace lyr {
namespace {

using enum ScoreWordKind;

// Order decides ties, since the search keeps the first of equally near entries: "Sfx" is 1 away
// from "Sf", "Sfp" and "Sfz" and becomes "Sf". The tempo codes must stay consecutive, because the
// tempo index is computed from them. Spellings of one symbol share its code, as "Rit." and
// "Ritenuto" do.
constexpr std::array<ScoreWord, 35> kScoreWords = {{
    {"Lento", 0x4086, Tempo},
    {"Largo", 0x4087, Tempo},
    {"Adagio", 0x4088, Tempo},
    {"Andante", 0x4089, Tempo},
    {"Allegro", 0x408A, Tempo},
    {"Allegretto", 0x408B, Tempo},
    {"Presto", 0x408C, Tempo},
    {"Prestissimo", 0x408D, Tempo},
    {"pppp", 0x40AA, Dynamics},
    {"ppp", 0x407C, Dynamics},
    {"pp", 0x407D, Dynamics},
    {"p", 0x407E, Dynamics},
    {"mf", 0x4080, Dynamics},
    {"mp", 0x407F, Dynamics},
    {"f", 0x4081, Dynamics},
    {"ff", 0x4082, Dynamics},
    {"fff", 0x4083, Dynamics},
    {"ffff", 0x40AB, Dynamics},
    {"Sf", 0x4084, Dynamics},
    {"Sfp", 0x4084, Dynamics},
    {"Sfz", 0x4085, Dynamics},
    {"d.c. al coda", 0x404E, Repeat},
    {"d.s. al coda", 0x4050, Repeat},
    {"d.c. al fine", 0x404F, Repeat},
    {"d.c. al segno", 0x4051, Repeat},
    {"Fine", 0x4052, Repeat},
    {"d.s. al fine", 0x4056, Repeat},
    {"To Coda", 0x4058, Repeat},
    {"Rit.", 0x408E, Expression},
    {"Ritenuto", 0x408E, Expression},
    {"Accel.", 0x408F, Expression},
    {"Accelerando", 0x408F, Expression},
    {"Decel.", 0x40A8, Expression},
    {"crescendo", 0x407A, Expression},
    {"decrescendo", 0x407B, Expression},
}};

// The count includes the opening word, so "d.c." takes at most two more.
constexpr std::array<PhrasePrefix, 3> kPrefixes = {{{"d.c.", 3}, {"d.s.", 3}, {"To", 2}}};

constexpr int kMaxLength = 16;

}  // namespace

std::span<const ScoreWord> ScoreWordTable() { return kScoreWords; }

std::span<const PhrasePrefix> PhrasePrefixes() { return kPrefixes; }

unsigned char UpperCase1252(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
    // 0xF7 is the division sign, not a letter, and must stay as it is.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
    switch (c) {
        case 0x9A: return 0x8A;  // s caron
        case 0x9C: return 0x8C;  // oe
        case 0x9E: return 0x8E;  // z caron
        // Needs its own case: subtracting 0x20 would give 0xDF, the sharp s.
        case 0xFF: return 0x9F;  // y diaeresis
        default: return c;
    }
}

int WordSimilarity(std::string_view a, std::string_view b, int limit) {
    const int la = static_cast<int>(a.size());
    const int lb = static_cast<int>(b.size());
    if (std::abs(la - lb) > limit) return std::abs(la - lb);
    // The table has a zero row and column besides the letters, so 15 bytes is the longest word it
    // can hold.
    if (la >= kMaxLength || lb >= kMaxLength) return limit + 1;
    std::array<std::array<int, kMaxLength>, kMaxLength> m{};
    for (int i = 1; i <= lb; ++i) {
        for (int j = 1; j <= la; ++j) {
            const int left = m[i][j - 1];
            const int up = m[i - 1][j];
            if (left != up) {
                m[i][j] = std::max(left, up);
            } else {
                const bool same = UpperCase1252(static_cast<unsigned char>(a[j - 1])) ==
                                  UpperCase1252(static_cast<unsigned char>(b[i - 1]));
                m[i][j] = same ? up + 1 : up;
            }
        }
    }
    // "Lenta" against "Lento" ends with 4 in the last cell, giving 5 - 4 = 1.
    return std::max(la, lb) - m[lb][la];
}

}  // namespace lyr
