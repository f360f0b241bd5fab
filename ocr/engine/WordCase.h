#pragma once
// What kind of word a reading is (capitals, lower case, digits, an
// abbreviation) voted from its characters' raw scores, and each character
// decided again under that kind: single characters are ambiguous (l I 1 |,
// O o 0, S s 5 $), the word around them is not. Also the slant test of a word
// image and the hyphenated word carried to the next line.

#include <cstdint>
#include <string>

#include "imaging/library/ImageObject.h"
#include "ocr/engine/Shapes.h"

namespace lyr {

enum WordCase : int { kCaseMajus = 0, kCaseMinus = 1, kCaseDigit = 2, kCaseAbbrev = 3, kCaseOther = 4 };

// Character classes of the recognised alphabet (Windows-1252).
bool IsCapitalLetter(std::uint8_t code);
// a–z or one of à â æ ç è é ê ë î ï ô ö ù û ü œ.
bool IsSmallLetter(std::uint8_t code);
bool IsDigitChar(std::uint8_t code);
// The character a shape reads as (0 when it has not been classified), and its score.
std::uint8_t ShapeChar(const Shapestruct* shape);
double ShapeScore(const Shapestruct* shape);
double ShapeRawScore(const Shapestruct* shape);
// The shape's table score of a character (0 for a code outside the alphabet).
double ShapeTableScore(const Shapestruct* shape, std::uint8_t code);
// The characters a list reads as.
std::string ShapeListText(const ShapeList* word);

WordCase VoteWordCase(const ShapeList* word);
void ApplyWordCase(ShapeList* word, WordCase wordCase);
// Re-decides the shape's character and score under the word's case; its raw
// score stays. position counts from 0 in a word of `length` characters.
void RecaseCharacter(Shapestruct* shape, const Shapestruct* next, int position, const Shapestruct* previous,
                     WordCase wordCase, int length);
// The first letter of a lower-case word, when only size tells it from its
// capital (C O S U V W X Z), takes the case its height gives next to the
// word's other small letters without ascenders or descenders (at least two
// of them); its score stays.
void SizeWordInitial(ShapeList* word);
// 1 when the word has no letter but l I O o, and a digit or one of them.
int IsDigitWord(const ShapeList* word);

// The column peaks of the image's black pixels with row y shifted right by
// ⌊k·y + 0.5⌋: how well its strokes line up at that slant.
int ShearScore(const ImageObject* image, double k);
// Non-zero when the word image's strokes line up better slanted than upright
// (also when its point image cannot be made).
int IsItalic(const ImageObject* image);

// The letters of a line's last word when it ended with '-', waiting for the
// next line's first word.
void SaveHyphenPrefix(const ShapeList* word);
bool HyphenPrefixPending();
const std::string& HyphenPrefix();
void ClearHyphenPrefix();

}  // namespace lyr
