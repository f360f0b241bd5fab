#pragma once
// The words of a page that are music rather than text: tempo words, dynamics,
// repeat words and expression words, with the palette symbol each stands for,
// and the measure by which a word read on the page is matched to them.

#include <cstdint>
#include <span>
#include <string_view>

namespace lyr {

enum class ScoreWordKind : std::uint8_t { Tempo = 1, Dynamics = 2, Repeat = 3, Expression = 4 };

struct ScoreWord {
    const char* text;
    std::uint16_t code;  // palette symbol code
    ScoreWordKind kind;
};

// The 35 words in the order they are searched.
std::span<const ScoreWord> ScoreWordTable();

// A word that opens a phrase of several words ("d.c." "al" "fine").
struct PhrasePrefix {
    const char* text;
    int words;
};
std::span<const PhrasePrefix> PhrasePrefixes();

// Upper case of a Windows-1252 byte, the accented letters included.
unsigned char UpperCase1252(unsigned char c);

// How far apart two words are: the longer length less the length of their
// longest common subsequence (letter case ignored); above `limit` whenever
// the lengths differ by more than it, and limit + 1 for a word of 16 bytes
// or more.
int WordSimilarity(std::string_view a, std::string_view b, int limit);

// The limit a phrase is matched with: one for every five bytes, rounded.
inline int SimilarityLimit(std::string_view phrase) { return (static_cast<int>(phrase.size()) + 3) / 5; }

}  // namespace lyr
