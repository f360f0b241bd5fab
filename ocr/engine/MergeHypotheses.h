#pragma once
// Broken characters (a split e, a u in two strokes, rn for m) arrive as two
// or three shapes. The word search offers their union in their place when it
// reads better than its parts. Each tested union is remembered, keyed by the
// page x of its ends, until the word is done: the search meets the same
// neighbours on many paths and classifies each union once.

#include "ocr/engine/Shapes.h"

namespace lyr {

// The most unions each memory (pairs, triples) keeps for one word.
inline constexpr int kMostMergeRecords = 100;

// A new list sharing the word's shapes, with shapes index and index + 1
// (index + 2) replaced by their union; null when the union is refused.
// pitch, height and fixedPitch are those of the word's line; wordCase its
// WordCase; dpi the page's: below 300 dpi a pair of narrow pieces may stand
// farther apart (a letter whose hairlines were lost). Three pieces never
// do: "ill" would read as an m.
ShapeList* TestFusion2(const ShapeList* word, int index, int pitch, int height, int fixedPitch, int wordCase,
                       int dpi = 300);
ShapeList* TestFusion3(const ShapeList* word, int index, int pitch, int height, int fixedPitch, int wordCase);

// Max of the right edges − min of the left edges + 1.
int UnionWidth(const Shapestruct* a, const Shapestruct* b);

// Empty the memories, releasing the unions they hold.
void ClearFusion2Cache();
void ClearFusion3Cache();
// How many unions are remembered (tests see that a word leaves none).
int Fusion2CacheSize();
int Fusion3CacheSize();

}  // namespace lyr
