#pragma once
// The best reading of one word: the classified shapes of the word, retried
// with the italic networks when the word leans, its case voted, then a
// depth-first search over ways to read it: each shape kept, split into
// pieces, or merged with one or two right neighbours. Complete readings are
// scored against the dictionary, and unknown ones offered a correction.

#include "ocr/engine/Shapes.h"

namespace lyr {

// The longest word searched; longer ones keep their characters as read.
inline constexpr int kMostWordShapes = 26;

// Where a word stands in its line.
inline constexpr int kWordFirstOfLine = 0;
inline constexpr int kWordLastOfLine = 1;
inline constexpr int kWordInLine = 2;

// Dictionary status of a complete reading.
inline constexpr int kWordUnknown = 0;
inline constexpr int kWordInDictionary = 1;
inline constexpr int kWordNotSearched = 2;

struct WordOcrRecord {
    ShapeList* word = nullptr;  // in/out: its shapes become the chosen reading's
    int pitch = 0;              // pitch of a fixed-pitch line, else its mean character width
    int height = 0;             // the line's mean character height
    int fixedPitch = 0;
    int position = kWordInLine;
    int gap = 0;                // the line's word gap (carried, unused by the search)
    int dpi = 300;              // of the page: below 300 a letter's hairlines may be lost
    int* italicOut = nullptr;   // 1 when read with the italic networks
    int* unknownOut = nullptr;  // 1 when the reading is neither digits nor a dictionary word
};

// The chosen reading's score in 0..1, or 0: stop emitting the line. Leaves
// the split and merge memories empty on every path.
double WordOcr(WordOcrRecord record);

// One search's context: the line's measures and where the word stands, the
// complete readings scored so far (from 1) and the flag that ends the search.
struct HypoContext {
    int pitch = 0;
    int height = 0;
    int fixedPitch = 0;
    int position = kWordInLine;
    int gap = 0;
    int dpi = 300;
    int evaluations = 1;
    int steps = 0;  // search steps taken
    bool stop = false;
};

// The most search steps a word may take: past them the search ends as after
// its 100th complete reading. Pruning and that stop bound the complete
// readings but not the partial ones a wide word of poorly read shapes offers.
inline constexpr int kMostSearchSteps = 3000;

// The best score of the readings of the word from shape depth on; *reading
// is the word itself (changed 0) or a new list the caller frees (changed 1).
double BestHypo(ShapeList* word, ShapeList** reading, int* changed, int depth, int wordCase, HypoContext& context);

// The score and dictionary status of a complete reading.
double ProbaWord(const ShapeList* word, int position, int wordCase, int* status, double* mean, double* minimum);

double MinCharScore(const ShapeList* word);         // 1 for an empty word
double MeanCharScore(const ShapeList* word);
double MeanConfidentScore(const ShapeList* word);   // scores above 0.25 over the count

// Forgets what carries from word to word: the italic flag and the hyphen prefix.
void ResetWordOcr();

}  // namespace lyr
