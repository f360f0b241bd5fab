#pragma once
// What an area's components lose before their lines are read: frames around
// a paragraph, rules (an underline is taken out of the letters it touches and
// remembered for the line's underline test), stray thin lines, objects far
// bigger than the lettering (set aside as pictures), dust, and the pieces of
// one character (an i's dot, a broken letter) fused back together.

#include <vector>

#include "ocr/engine/LineOutput.h"
#include "ocr/engine/Shapes.h"

namespace lyr {

// Rules an area remembers; those found past this many are still removed.
inline constexpr int kMostAreaRules = 100;

// Sparse components with no ink inside their box shrunk by 5 pixels.
void RemoveFrames(ShapeList* shapes);

// Rules at least minWidth wide, thickness unit `unit`: each component holding
// one is replaced by what is left of it without the rule, at the end of the
// list. Answers the number of rules stored in `rules` (at most 100).
int RemoveRules(ShapeList* shapes, std::vector<DetectedRule>& rules, int minWidth, int unit);

// A rule along the bottom of the component, its ink one stroke over the
// share of the width a rule needs (letters joined at their serifs make no
// rule): true with the rule and the pieces left without it (a new list,
// maybe empty; the caller frees it).
bool FindRuleInShape(Shapestruct* shape, int minWidth, int unit, DetectedRule* rule, ShapeList** pieces);

// Lines more than 32 times longer than thick and at most 5 pixels thick.
void RemoveSingleLines(ShapeList* shapes);

// Components whose box exceeds 9 · w · h, or taller than 4 · h, go to `big`.
void MoveBigObjects(ShapeList* shapes, ShapeList* big, int w, int h);

// Dust beside lettering of mean height `height` and spacing `spacing`: a
// component whose box holds at most (height / 8) · (spacing / 7) pixels.
bool IsDust(const Shapestruct* shape, int height, int spacing);

// The area's dust by its mean character size w × h: a scan's specks, taken
// out before they can be fused into a letter as its dot or start and measure
// a line of their own: a component of at most (h / 8) · (w / 7) pixels.
void RemoveDust(ShapeList* shapes, int w, int h);

// Unites the pieces of one character, w and h the mean character size.
void FuseShapes(ShapeList* shapes, int w, int h);

}  // namespace lyr
