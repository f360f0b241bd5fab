#pragma once
// Character classification: a score for each of the 97 symbols of a shape
// from the network of its aspect class in the selected set, corrected by the
// shape's size and place in its text line, the best symbol stored in the
// shape, and the line's top and bottom estimates nudged by a confident read.

#include <array>

#include "ocr/engine/CharNets.h"
#include "ocr/engine/CharResult.h"
#include "ocr/engine/Shapes.h"

namespace lyr {

using CharScores = std::array<double, kOcrSymbolCount>;

// The network set: 0 upright (at start), 1 italic.
void SetClassifierSet(int set);
int GetClassifierSet();

// The networks' scores of a shape, every symbol its class's network does not
// output 0. −1 with all scores 0 when the shape's image or a work buffer
// cannot be made.
int EvalCharNetsUpright(Shapestruct* shape, double top, double bottom, CharScores& scores);
int EvalCharNetsItalic(Shapestruct* shape, double top, double bottom, CharScores& scores);

// Where the scores come from: the selected set's networks, or a table of the
// caller's (the word-level tests script what the shapes read as). Answers the
// scorer installed before; null puts the networks back.
using CharScorer = int(Shapestruct* shape, double top, double bottom, CharScores& scores);
CharScorer* SetCharScorer(CharScorer* scorer);

// Classifies the shape in the band top … bottom (page rows, bottom > top)
// and writes back the adapted band. pitch is the character pitch of a
// fixed-pitch line, else the line's mean character width. A shape whose
// scores cannot be computed gets a result with every score 0.
void ClassifyCharacter(Shapestruct* shape, double* top, double* bottom, int fixedPitch, double pitch);

}  // namespace lyr
