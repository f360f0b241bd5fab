#pragma once
// Corrections of a word reading that is not in the dictionary: a dictionary
// word of the same length whose letters the word's shapes also support. A
// correction is only taken when it scores above the best reading found so
// far for the word (WordSearchState.h).

#include <cstdint>
#include <string>

#include "ocr/engine/Shapes.h"

namespace lyr {

// Mean over the spelling's characters of the shape's score when it reads that
// character, else of the shape's table score for it. The spelling has the
// word's length.
double StringScore(const std::string& spelling, const ShapeList* word);

// 1 when the candidate may replace the current character whatever the scores
// say (the two look alike in print).
int AreConfusable(std::uint8_t current, std::uint8_t candidate);

// 1 when the spelling has no capital and none of ! ' , - . : ; ?.
int IsPlainLowercase(const std::string& spelling);

// A two-letter word of the language (as written, or with one or two capitals)
// scoring above the best reading so far: 1 and the spelling and score.
int MatchShortWord(const ShapeList* word, std::string* spelling, double* score);

// Dictionary suggestions for a lower-case word (with French elisions and
// trailing punctuation set aside), else the best single-character change:
// 1 when the spelling was corrected in place.
int BestApprox(int wordCase, std::string* spelling, const ShapeList* word, double* score);

// The best single change of a character that makes a dictionary word; the
// alphabet is the capitals when useLowerCase is 0.
int TrySingleSubstitution(std::string* spelling, const ShapeList* word, int useLowerCase, double* score);

}  // namespace lyr
